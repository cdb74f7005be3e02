// ppt95 identify FILE... [--format text|json | --json]
#include <memory>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "host/opener.h"
#include "host/output/identification_report.h"

namespace ppt95::cli {
namespace {

struct IdentifyOptions {
    BatchOptions batch;
    std::string format = "text";
};

constexpr const char *kIdentifyHelp =
    "What each file is by its content, never its name: PowerPoint 95 (PRONOM fmt/125), PowerPoint 97-2003, "
    "PowerPoint 2007 or later, a file that holds both PowerPoint 95 and 97 (its PowerPoint 95 part is the one read), an older PowerPoint, an encrypted "
    "presentation, another compound file, or not a compound file; with byte order, slide count and code page "
    "where they apply. Telling what a file is counts as done; only a file that is missing or cannot be read "
    "fails.";

// Opens each file just far enough to identify it, without the ReadInput step that info and extract
// use, so there is no read deadline here.
int RunIdentify(const IdentifyOptions &options) {
    int exitCode = 0;
    const std::optional<RunStart> start = StartRun(options.batch, exitCode);
    if (!start) return exitCode;
    auto work = [&](size_t, const std::string &path) {
        Outcome outcome;
        outcome.result.path = path;
        const host::OpenedFile opened = OpenInput(*start, path);
        const identify::Identification &identification = opened.identification;
        // Stored before the failure check, so a failed result carries its identification as well.
        outcome.result.identification = identification;
        // The count is the identification's; identify reads no text, so it has no words.
        outcome.result.slides = identification.slides;
        // Telling what a file is counts as done; only a file that cannot be looked into fails.
        if (opened.failure == host::Failure::Missing || opened.failure == host::Failure::Unreadable) {
            // Missing and Unreadable are the only failures passed on. With any other value the
            // file still gets its identification line and the result is not marked failed.
            outcome.result.Fail(opened.failure, opened.reason);
            return outcome;
        }
        // Under --report jsonl the output stays empty, since the report line takes its place.
        if (!options.batch.reportJsonl()) {
            // Either form gets its newline here, which keeps the output at one line per file when
            // RunBatch prints it.
            outcome.out = (options.format == "json" ? output::IdentificationJsonLine(identification, path)
                                        : output::IdentificationLine(identification, path)) +
                          "\n";
        }
        return outcome;
    };
    return RunBatch(start->paths, options.batch, work);
}

}  // namespace

// The callback shares ownership of the options, which the parser fills after this function has
// returned. This command offers no output folder, so the work ignores the index it is given.
void AddIdentifyCommand(CLI::App &program, int &exitCode) {
    auto options = std::make_shared<IdentifyOptions>();
    CLI::App *command = program.add_subcommand("identify", "What each file is, by its content");
    AddBatchOptions(*command, options->batch, OutputFolderOption::None, false);
    AddFormatOption(*command, options->format, {"text", "json"}, "text, or json (one line per file)");
    command->footer(HelpFooter(kIdentifyHelp));
    command->callback([options, &exitCode] { exitCode = RunIdentify(*options); });
}

}  // namespace ppt95::cli
