// ppt95 extract FILE... [-o DIR] [--to stored|png|svg] [--dpi N]
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "host/output/info_report.h"
#include "host/sink/atomic_files.h"
#include "render/resolution.h"

namespace ppt95::cli {
namespace {

constexpr const char *kExtractHelp =
    "The pictures as stored, one file each, named by number (picture-1.wmf, picture-2.wmf, ...), with the "
    "extension of what they hold: WMF for PowerPoint 95's pictures, other common kinds recognised by their "
    "signature (.bin when none fits), into DIR or the current folder. With several presentations each one's "
    "pictures go into DIR/NAME/. "
    "Every file is written under a temporary name and renamed when complete; when one cannot be written, "
    "those written before it for the same presentation are removed again. "
    "--to png or --to svg converts each picture instead (picture-1.png, ...), at its natural size: a WMF at the "
    "size its header or its frame on the slide gives, at --dpi (96 when not given), a bitmap at its own pixels. "
    "A picture that cannot be converted is a warning naming it, and no file is written for it.";

// The default of --to, one of the words its check allows, and the word converts() compares with.
// Anything else that passes the check means a conversion.
constexpr const char *kAsStored = "stored";

// What the command line filled in. The text in to serves twice: it names the format handed to the
// converter and becomes the extension of the files written.
struct ExtractOptions {
    BatchOptions batch;
    std::string to = kAsStored;
    double dpi = render::kDefaultDpi;
    bool converts() const { return to != kAsStored; }
};

// A validator for the option parser, which runs it on the text before turning it into a number: an
// empty return accepts the value, and any other text is the error shown. The value itself is left
// unchanged.
std::string CheckDpi(std::string &value) {
    char *end = nullptr;
    const double dpi = std::strtod(value.c_str(), &end);
    // Two ways of not being a number: nothing was consumed ("" or "abc"), or something was left
    // over ("96dpi" stops at the d).
    if (end == value.c_str() || *end != '\0') return "must be a number";
    // Written so that NaN fails too; the renderer's own check is not linked here.
    if (std::isfinite(dpi) && dpi >= render::kMinDpi && dpi <= render::kMaxDpi) return {};
    // The casts to int keep out the six decimals that std::to_string gives a double.
    return "must be a number from " + std::to_string(int(render::kMinDpi)) + " to " + std::to_string(int(render::kMaxDpi)) +
           " (dots per inch)";
}

// Takes back what one presentation has written so far. Errors are dropped because the caller
// reports the failed write that led here, and a file that is already gone is no error to remove.
void RemoveFiles(const std::vector<std::string> &files) {
    std::error_code ignored;
    for (const std::string &file : files) std::filesystem::remove(file, ignored);
}

// The picture's bytes as stored, or converted; empty with a warning in
// `result` when it cannot be converted.
std::string PictureBytes(const model::Document &document, size_t index, const ExtractOptions &options,
                         const PictureConversion &conversion, output::FileResult &result) {
    const model::Picture &picture = document.pictures[index];
    // Stored bytes are copied as they are, so the converter is not called on this path and may be
    // unset.
    if (!options.converts()) return std::string(reinterpret_cast<const char *>(picture.data.data()), picture.data.size());
    PictureFile file = conversion.convert(document, index, options.to, options.dpi);
    // Empty bytes are the only sign of failure looked at here, and failure then gives the reason.
    // The picture is counted and described in the result, and the empty string returned tells the
    // caller to write no file.
    if (file.bytes.empty()) {
        ++result.picturesNotDrawn;
        // Indexes start at 0 and the numbers people see at 1, so index 0 is reported as picture 1.
        // The name in brackets is the stored one, not that of the file that would have been
        // written.
        result.drawing.push_back("picture " + std::to_string(index + 1) + " (" + output::PictureFileName(document, index) +
                                 ") could not be converted to " + options.to + ": " + file.failure);
    }
    // The move has to be spelled out: bytes is a member of a local, and returning a member by name
    // would copy it.
    return std::move(file.bytes);
}

// The name of the picture's file inside its folder. A conversion changes only the extension, and
// replace_extension adds the missing dot: picture-1.wmf with "png" becomes picture-1.png.
std::filesystem::path PictureTarget(const model::Document &document, size_t index, const ExtractOptions &options) {
    std::filesystem::path name = output::PictureFileName(document, index);
    if (options.converts()) name.replace_extension(options.to);
    return name;
}

Outcome ExtractPictures(const RunStart &start, const std::string &path, const std::filesystem::path &folder,
                        bool makeFolder, const ExtractOptions &options, const PictureConversion &conversion) {
    const host::Deadline deadline = options.batch.FileDeadline();
    output::ReadFile read = ReadInput(start, path, true, deadline);
    Outcome outcome{std::move(read.result), {}, {}};
    if (outcome.result.failed()) return outcome;
    std::string error;
    if (makeFolder && !sink::PrepareOutputFolder(folder, error)) {
        FailWrite(outcome.result, error);
        return outcome;
    }
    std::vector<std::string> written;
    for (size_t index = 0; index < read.document.pictures.size(); ++index) {
        const model::Picture &picture = read.document.pictures[index];
        // A picture that could not be read is counted among the warnings.
        if (picture.data.empty()) continue;
        const std::string bytes = PictureBytes(read.document, index, options, conversion, outcome.result);
        if (bytes.empty()) continue;
        const std::filesystem::path target = folder / PictureTarget(read.document, index, options);
        if (!sink::WriteFileAtomically(target, bytes, error)) {
            RemoveFiles(written);
            FailWrite(outcome.result, error);
            return outcome;
        }
        written.push_back(target.string());
    }
    outcome.result.outputs = std::move(written);
    outcome.result.Grade();
    return outcome;
}

// Takes the options by value because it fills in the folder and listsOutputs before the run. Both
// must be set before StartRun, which is given the same options.
int RunExtract(ExtractOptions extract, const PictureConversion &conversion) {
    BatchOptions &options = extract.batch;
    if (options.outputFolder.empty()) options.outputFolder = ".";
    options.listsOutputs = true;
    int exitCode = 0;
    const std::optional<RunStart> start = StartRun(options, exitCode);
    // No start means there is nothing to run, and StartRun's exit code is passed on.
    if (!start) return exitCode;
    const bool several = start->paths.size() > 1;
    // Called with a position in start->paths, which also picks the matching stem. With -o out, two
    // presentations with stems a and b write to out/a and out/b, while a single one writes
    // straight into out. The references captured here belong to this frame, so the work must not
    // be called after RunBatch returns.
    auto work = [&](size_t index, const std::string &path) {
        const std::filesystem::path folder =
            several ? std::filesystem::path(options.outputFolder) / start->stems[index]
                    : std::filesystem::path(options.outputFolder);
        return ExtractPictures(*start, path, folder, several, extract, conversion);
    };
    return RunBatch(start->paths, options, work);
}

}  // namespace

void AddExtractCommand(CLI::App &program, int &exitCode, PictureConversion conversion) {
    auto options = std::make_shared<ExtractOptions>();
    CLI::App *command = program.add_subcommand("extract", "The pictures, one file each, into a folder");
    AddBatchOptions(*command, options->batch, OutputFolderOption::Optional, false,
                    "Write into folder DIR (made when missing); the current folder when not given");
    command->add_option("--to", options->to, "The pictures as stored (the default), or converted to PNG or SVG")
        ->check(CLI::IsMember({kAsStored, "png", "svg"}))
        ->default_val(kAsStored)
        ->option_text("stored|png|svg");
    command->add_option("--dpi", options->dpi, "Resolution of converted metafiles and of bitmaps in SVG" + DpiRangeHelp())
        ->check(CLI::Validator(CheckDpi, "N"))
        ->default_val(render::kDefaultDpi)
        ->option_text("N");
    AddTimeoutOption(*command, options->batch, kNoTimeout, "read");
    command->footer(HelpFooter(kExtractHelp));
    command->callback([options, conversion = std::move(conversion), &exitCode] {
        if (options->converts() && !conversion.convert) {
            if (conversion.handOver) {
                exitCode = conversion.handOver();
                return;
            }
            throw CLI::ValidationError("--to", options->to + " needs the drawing part, which this build of ppt95 leaves out");
        }
        exitCode = RunExtract(*options, conversion);
    });
}

}  // namespace ppt95::cli
