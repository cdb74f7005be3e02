// ppt95 thumbnail -s SIZE INPUT OUTPUT: the first slide as a PNG, as the
// desktop's thumbnailer entry (ppt95.thumbnailer) runs it for file managers.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "convert/conversion.h"
#include "host/sink/sink.h"
#include "render/resolution.h"

namespace ppt95::cli {
namespace {

// The size file managers ask for most (freedesktop.org's "large" thumbnails).
constexpr int kDefaultThumbnailSide = 256;
// A file manager gives up on a thumbnailer long before a conversion's budget.
constexpr double kThumbnailTimeout = 30;
constexpr const char *kFirstSlide = "1";

struct ThumbnailOptions {
    BatchOptions batch;
    int size = kDefaultThumbnailSide;
    std::string input;
    std::string output;
};

constexpr const char *kThumbnailHelp =
    "Draws the first slide of INPUT (\"-\": standard input) into OUTPUT (\"-\": standard output) as a PNG whose longest side is SIZE pixels, "
    "the other in proportion. OUTPUT is written under a temporary name and renamed when complete; a file that cannot "
    "be read or drawn leaves no OUTPUT and is named on standard error. Installed with the program, "
    "share/thumbnailers/ppt95.thumbnailer runs this command for file managers that follow freedesktop.org's "
    "thumbnailer convention (GNOME Files, Nemo, Caja, Thunar's tumbler), so that they show PowerPoint 95 files by their "
    "first slide. A thumbnail written is a success (0) even when the file is damaged elsewhere, since file "
    "managers take any other status as failure; its warnings still go to standard error.";

constexpr const char *kThumbnailExitHelp =
    "Exit status:\n"
    "  0  the thumbnail was written (warnings, if any, on standard error)\n"
    "  1  it was not: the file could not be read or drawn, or OUTPUT not written (why is on standard error)\n"
    "  2  the command line is wrong";

// What keeps INPUT and OUTPUT from making one thumbnail; empty when nothing does.
std::string UsageProblem(const ThumbnailOptions &options) {
    std::error_code error;
    if (options.input != kStandardStream && std::filesystem::is_directory(options.input, error)) {
        return "INPUT " + options.input + " is a folder; thumbnail draws one presentation";
    }
    if (options.output != kStandardStream && std::filesystem::equivalent(options.input, options.output, error)) {
        return "OUTPUT " + options.output + " is INPUT itself, which the picture would replace";
    }
    return {};
}

int RunThumbnail(const ThumbnailOptions &options) {
    if (const std::string problem = UsageProblem(options); !problem.empty()) {
        std::fprintf(stderr, "ppt95: %s\n", problem.c_str());
        return kExitUsage;
    }
    BatchOptions batch = options.batch;
    batch.files = {options.input};
    batch.slides = kFirstSlide;
    batch.noProgress = true;
    int exitCode = kExitDone;
    const std::optional<RunStart> start = StartRun(batch, exitCode);
    if (!start) return exitCode;
    const bool toStandardOutput = options.output == kStandardStream;
    const std::filesystem::path target(options.output);
    auto work = [&](size_t, const std::string &path) {
        const host::Deadline deadline = batch.FileDeadline();
        output::ReadFile read = ReadInput(*start, path, true, deadline);
        Outcome outcome{std::move(read.result), {}, {}};
        if (outcome.result.failed()) return outcome;
        // Standard output's picture is made in memory, a file's beside it under a temporary name.
        sink::MemorySink memory;
        sink::FolderSink folder(target.parent_path());
        sink::Sink &sink = toStandardOutput ? static_cast<sink::Sink &>(memory) : folder;
        const std::string name = toStandardOutput ? std::string("thumbnail.png") : target.filename().string();
        const convert::Result drawn = convert::Thumbnail(read.document, sink, name, options.size, deadline);
        outcome.result.notDrawn = drawn.skipped;
        outcome.result.picturesNotDrawn = drawn.picturesFailed;
        outcome.result.drawing = drawn.warnings;
        if (drawn.failed()) {
            outcome.result.Fail(drawn.failure, drawn.reason);
            return outcome;
        }
        if (toStandardOutput) {
            if (!memory.files().empty()) outcome.out = std::move(memory.files().front().bytes);
            outcome.result.outputs = {kStandardStream};
        } else {
            for (const std::filesystem::path &file : drawn.files) outcome.result.outputs.push_back(file.string());
        }
        outcome.result.Grade();
        return outcome;
    };
    const int code = RunBatch(start->paths, batch, work);
    return code == kExitWarnings ? kExitDone : code;
}

}  // namespace

void SetUpThumbnailCommand(CLI::App &command, int &exitCode) {
    auto options = std::make_shared<ThumbnailOptions>();
    command.add_option("-s,--size", options->size,
                       "The longest side of the picture, in pixels: " + std::to_string(render::kMinThumbnailSide) +
                           " to " + std::to_string(render::kMaxThumbnailSide) + " (default " +
                           std::to_string(kDefaultThumbnailSide) + ")")
        ->check(CLI::Range(render::kMinThumbnailSide, render::kMaxThumbnailSide))
        ->default_val(kDefaultThumbnailSide)
        ->option_text("SIZE");
    command.add_option("INPUT", options->input, "The presentation (\"-\": standard input)")->required()->type_name("");
    command.add_option("OUTPUT", options->output, "The PNG file to write (\"-\": standard output)")->required()->type_name("");
    AddTimeoutOption(command, options->batch, kThumbnailTimeout, "read and draw");
    CLI::Option *quiet = command.add_flag("-q,--quiet", options->batch.quiet, "Print only failures on standard error");
    command.add_flag("-v,--verbose", options->batch.verbose, "Also say how the file ended and what it wrote")
        ->excludes(quiet);
    command.footer(Wrap(kThumbnailHelp) + "\n\n" + kThumbnailExitHelp);
    command.callback([options, &exitCode] { exitCode = RunThumbnail(*options); });
}

}  // namespace ppt95::cli
