// ppt95 convert FILE... [-o DIR] [--to pdf|png|svg|html] [--html-folder] [--slides LIST] [--dpi N] [--verbose]
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "render/convert.h"
#include "render/resolution.h"

namespace ppt95::cli {
namespace {

struct ConvertOptions {
    BatchOptions batch;
    std::string target = "pdf";
    double dpi = render::kDefaultDpi;
    bool htmlFolder = false;
    bool verbose = false;
};


constexpr const char *kConvertHelp =
    "Draws the slides: pdf gives DIR/NAME.pdf with one page per slide; png and svg one file per slide, "
    "DIR/NAME-N.png or .svg; html a viewer in one self-contained page, DIR/NAME.html, that works copied "
    "alone or mailed (with --html-folder DIR/NAME/index.html beside its slides and thumbnails). What the drawing leaves "
    "out (kinds of object it does not draw, pictures it cannot decode or place) makes the file done with "
    "warnings; --verbose lists them with their counts. Every file is written under a temporary name and "
    "renamed when complete.";

// A number the renderer can use; CLI11 itself reads "nan" and "inf" as numbers.
std::string CheckDpi(std::string &value) {
    char *end = nullptr;
    const double dpi = std::strtod(value.c_str(), &end);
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

int RunConvert(const ConvertOptions &options) {
    BatchOptions batch = options.batch;
    if (batch.outputFolder.empty()) batch.outputFolder = ".";
    int exitCode = 0;
    const std::optional<RunStart> start = StartRun(batch, exitCode);
    if (!start) return exitCode;
    render::ConvertOptions convertOptions;
    convertOptions.target = render::TargetNamed(options.target).value_or(render::Target::Pdf);
    convertOptions.dpi = options.dpi;
    convertOptions.htmlFolder = options.htmlFolder;
    auto work = [&](size_t index, const std::string &path) {
        output::ReadFile read = output::ReadPresentation(path, start->slides, true);
        Outcome outcome{std::move(read.result), {}, {}};
        if (outcome.result.failed()) return outcome;
        const render::ConvertResult converted =
            render::Convert(read.document, batch.outputFolder, start->stems[index], convertOptions);
        for (const std::filesystem::path &file : converted.files) outcome.result.outputs.push_back(file.string());
        outcome.result.notDrawn = converted.skipped;
        outcome.result.picturesNotDrawn = converted.picturesFailed;
        outcome.result.drawing = converted.warnings;
        if (!converted.error.empty()) {
            FailWrite(outcome.result, converted.error);
            return outcome;
        }
        outcome.result.Grade();
        if (options.verbose) {
            outcome.notes = NotDrawnNotes(outcome.result);
        } else if (!outcome.result.notDrawn.empty()) {
            outcome.notes.push_back("warning: some objects were not drawn; --verbose lists them");
        }
        if (!batch.reportJsonl()) {
            for (const std::string &file : outcome.result.outputs) outcome.out += file + "\n";
        }
        return outcome;
    };
    return RunBatch(start->paths, batch, work);
}

}  // namespace

void SetUpConvertCommand(CLI::App &command, int &exitCode) {
    auto options = std::make_shared<ConvertOptions>();
    AddBatchOptions(command, options->batch, OutputFolderOption::Optional, true,
                    "Write into folder DIR (made when missing); the current folder when not given");
    std::vector<std::string> targets;
    for (const render::TargetInfo &target : render::kTargets) targets.emplace_back(target.name);
    command.add_option("--to", options->target, render::TargetNames())
        ->check(CLI::IsMember(targets))
        ->default_val("pdf")
        ->option_text("KIND");
    command.add_option("--dpi", options->dpi, "Resolution of PNG pictures and web page thumbnails")
        ->check(CLI::Validator(CheckDpi, "N"))
        ->default_val(render::kDefaultDpi)
        ->option_text("N");
    command.add_flag("--html-folder", options->htmlFolder,
                     "html: write the viewer as a folder, NAME/index.html with the slides and thumbnails as files");
    command.add_flag("--verbose", options->verbose, "List what was not drawn, with counts");
    command.footer(HelpFooter(kConvertHelp));
    command.callback([options, &exitCode] { exitCode = RunConvert(*options); });
}

}  // namespace ppt95::cli
