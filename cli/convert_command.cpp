// ppt95 convert FILE... [-o DIR|-] [--to pdf|pdfa|png|svg|html|pptx|odp] [--pdf-a] [--html-folder] [--slides LIST] [--dpi N]
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/draw_workers.h"
#include "cli/exit_codes.h"
#include "cli/output_kinds.h"
#include "convert/conversion.h"
#include "host/sink/sink.h"
#include "render/resolution.h"

namespace ppt95::cli {
namespace {

struct ConvertOptions {
    BatchOptions batch;
    std::string target = "pdf";
    double dpi = render::kDefaultDpi;
    bool htmlFolder = false;
    bool archival = false;   // --pdf-a: the PDF as PDF/A, as --to pdfa
    bool force = false;      // --force: replace a PDF of the other kind
};


constexpr const char *kConvertHelp =
    "Draws the slides: pdf gives DIR/NAME.pdf with one page per slide; png and svg one file per slide, "
    "DIR/NAME-N.png or .svg (N zero-padded to the deck's width, so that names sort); pdfa (or pdf with --pdf-a) "
    "the PDF as PDF/A-2b for archives, every font embedded, with an sRGB output intent and XMP metadata from the "
    "document's properties; html a viewer in one self-contained page, DIR/NAME.html, that works copied "
    "alone or mailed (with --html-folder DIR/NAME/index.html beside its slides and thumbnails); pptx and odp an "
    "editable presentation, DIR/NAME.pptx (Office Open XML) or DIR/NAME.odp (OpenDocument), its shapes, text, pictures and "
    "properties as the file has them. What the drawing leaves "
    "out (kinds of object it does not draw, pictures it cannot decode or place) makes the file done with "
    "warnings; --verbose lists them with their counts. A pdf, pdfa, pptx or odp of a damaged presentation names "
    "what the reading lost in its PartialCopy document property. --slides naming no slide the presentation has, "
    "or none that can be read, fails and writes nothing. Every file is written under a temporary name and "
    "renamed when complete. A presentation that takes longer than --timeout to read and convert fails, naming "
    "the slide it had reached; a conversion that fails leaves nothing of it in DIR, and the run goes on with "
    "the next. -o - writes the "
    "one file of one presentation to standard output (made in memory, with no temporary file): pdf, pdfa, html, "
    "pptx, odp, or png and svg of one slide (--slides N).";

// A number the renderer can use; CLI11 itself reads "nan" and "inf" as numbers.
std::string CheckDpi(std::string &value) {
    // The returned text is the complaint CLI11 shows; an empty string accepts the value.
    char *end = nullptr;
    const double dpi = std::strtod(value.c_str(), &end);
    // strtod leaves `end` at the start when it finds no number, and at the first character it
    // cannot use otherwise: "300" ends at the terminator and passes, "300x" stops at the x and is
    // refused.
    if (end == value.c_str() || *end != '\0') return "must be a number";
    return render::ResolutionProblem(dpi);
}

std::vector<std::string> NotDrawnNotes(const output::FileResult &result) {
    std::vector<std::string> notes;
    for (const auto &[kind, count] : result.notDrawn) {
        notes.push_back("not drawn: " + kind + " (" + std::to_string(count) + ")");
    }
    return notes;
}


// What keeps -o - from giving one file; empty when nothing does.
std::string StandardOutputProblem(const ConvertOptions &options, const RunStart &start) {
    // These checks need only the command line and the list of inputs. Whether the conversion
    // really gives one file shows only after drawing, and TakeSingleFile tests that.
    if (start.paths.size() != 1) return "-o - takes one presentation";
    if (options.htmlFolder) return "-o - cannot take --html-folder, which writes a folder";
    if (options.batch.reportJsonl()) return "-o - cannot take --report, which also writes to standard output";
    return {};
}

// Why -o - cannot take what converting these slides gives, or nothing.
std::string SingleFileProblem(const convert::Options &options, size_t slides) {
    const size_t files = convert::FilesFor(options, slides);
    if (files == 1) return {};
    return "-o - needs one file, and this conversion gives " + std::to_string(files) +
           " (png and svg give one per slide: choose one with --slides N)";
}

int RunConvert(const ConvertOptions &options) {
    BatchOptions batch = options.batch;
    const bool toStandardOutput = batch.outputFolder == kStandardStream;
    if (toStandardOutput) batch.outputFolder.clear();
    if (!toStandardOutput && batch.outputFolder.empty()) batch.outputFolder = ".";
    int exitCode = 0;
    std::optional<RunStart> start = StartRun(batch, exitCode);
    if (!start) return exitCode;
    if (toStandardOutput) {
        start->stems = UniqueStems(start->paths);
        if (const std::string problem = StandardOutputProblem(options, *start); !problem.empty()) {
            std::fprintf(stderr, "ppt95: %s\n", problem.c_str());
            return kExitUsage;
        }
    }
    batch.listsOutputs = !toStandardOutput;
    convert::Options convertOptions;
    convertOptions.target = convert::TargetNamed(options.target).value_or(convert::Target::Pdf);
    convertOptions.dpi = options.dpi;
    convertOptions.htmlFolder = options.htmlFolder;
    auto work = [&](size_t index, const std::string &path) {
        // One budget for reading and drawing the file.
        if (!toStandardOutput && !options.force) {
            const std::string inTheWay = AnotherKindInTheWay(batch.outputFolder, start->stems[index], convertOptions.target);
            if (!inTheWay.empty()) {
                Outcome refused;
                refused.result.path = path;
                FailWrite(refused.result, inTheWay);
                return refused;
            }
        }
        convert::Options fileOptions = convertOptions;
        fileOptions.deadline = batch.FileDeadline();
        const host::OpenedFile opened = OpenInput(*start, path);
        const int lastSlide = opened.identification.slides.value_or(model::kMaxSlideNumber);
        output::ReadFile read =
            output::ReadOpened(path, opened, SlidesFor(*start, lastSlide), true, fileOptions.deadline);
        Outcome outcome{std::move(read.result), {}, {}};
        if (outcome.result.failed()) return outcome;
        fileOptions.deckSlides = opened.identification.slides.value_or(0);
        if (toStandardOutput) {
            if (const std::string problem = SingleFileProblem(fileOptions, read.document.slides.size()); !problem.empty()) {
                FailWrite(outcome.result, problem);
                return outcome;
            }
        }
        // A sink of the file's own, so that a failure takes back only its files.
        sink::MemorySink memory;
        sink::FolderSink folder(batch.outputFolder);
        sink::Sink &sink = toStandardOutput ? static_cast<sink::Sink &>(memory) : folder;
        const convert::Result converted = convert::Convert(read.document, sink, start->stems[index], fileOptions);
        outcome.result.notDrawn = converted.skipped;
        outcome.result.picturesNotDrawn = converted.picturesFailed;
        outcome.result.drawing = converted.warnings;
        if (converted.failed()) {
            outcome.result.outputs.clear();
            outcome.result.Fail(converted.failure, converted.reason);
            return outcome;
        }
        if (toStandardOutput) {
            if (!memory.files().empty()) outcome.out = std::move(memory.files().front().bytes);
            outcome.result.outputs = {kStandardStream};
        } else {
            for (const std::filesystem::path &file : converted.files) outcome.result.outputs.push_back(file.string());
        }
        outcome.result.Grade();
        if (batch.verbose) {
            outcome.notes = NotDrawnNotes(outcome.result);
        } else if (!outcome.result.notDrawn.empty()) {
            outcome.notes.push_back("warning: some objects were not drawn; --verbose lists them");
        }
        return outcome;
    };
    const int jobs = JobCount(batch, start->paths.size());
    if (jobs <= 1) return RunBatch(start->paths, batch, work);
    DrawWorkers workers(size_t(jobs), work, start->paths);
    return RunBatch(start->paths, batch, [&](size_t index, const std::string &path) { return workers.Run(index, path); });
}

}  // namespace

void SetUpConvertCommand(CLI::App &command, int &exitCode) {
    auto options = std::make_shared<ConvertOptions>();
    AddBatchOptions(command, options->batch, OutputFolderOption::Optional, true,
                    "Write into folder DIR (made when missing; \"-\": standard output); the current folder when not given");
    std::vector<std::string> targets;
    for (const convert::TargetInfo &target : convert::kTargets) targets.emplace_back(target.name);
    command.add_option("--to", options->target, convert::TargetNames())
        ->check(CLI::IsMember(targets))
        ->default_val("pdf")
        ->option_text("KIND");
    command.add_option("--dpi", options->dpi, "Resolution of PNG pictures and web page thumbnails" + DpiRangeHelp())
        ->check(CLI::Validator(CheckDpi, "N"))
        ->default_val(render::kDefaultDpi)
        ->option_text("N");
    command.add_flag("--pdf-a", options->archival, "pdf: write PDF/A-2b for archives, the same as --to pdfa");
    command.add_flag("--force", options->force,
                     "pdf, pdfa: replace a file of the same name that is a PDF of the other kind (or no PDF)");
    command.add_flag("--html-folder", options->htmlFolder,
                     "html: write the viewer as a folder, NAME/index.html with the slides and thumbnails as files");
    AddTimeoutOption(command, options->batch, kConvertTimeout, "read and draw");
    command.footer(HelpFooter(kConvertHelp));
    command.callback([options, &exitCode] {
        if (options->archival) {
            if (options->target != "pdf" && options->target != "pdfa")
                throw CLI::ValidationError("--pdf-a", "applies to --to pdf only, not --to " + options->target);
            options->target = "pdfa";
        }
        exitCode = RunConvert(*options);
    });
}

}  // namespace ppt95::cli
