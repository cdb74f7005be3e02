// ppt95 info FILE... [--format text|json | --json]
#include <memory>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "host/output/info_report.h"

namespace ppt95::cli {
namespace {

struct InfoOptions {
    BatchOptions batch;
    std::string format = "text";
};

constexpr const char *kInfoHelp =
    "The properties (summary, document summary and user-defined, with typed values; dates in ISO 8601), "
    "slide count, word count, fonts, masters and pictures (kind, size, where in the stream, which slides "
    "show them). With -o DIR each report goes to DIR/NAME-info.txt or NAME-info.json.";

int RunInfo(const InfoOptions &options) {
    int exitCode = 0;
    const std::optional<RunStart> start = StartRun(options.batch, exitCode);
    if (!start) return exitCode;
    const bool toFolder = !options.batch.outputFolder.empty();
    const bool json = options.format == "json";
    auto work = [&](size_t index, const std::string &path) {
        output::ReadFile read = ReadInput(*start, path, false, options.batch.FileDeadline());
        Outcome outcome{std::move(read.result), {}, {}};
        if (outcome.result.failed()) return outcome;
        std::string report = json ? output::InfoJson(read.document, path) + "\n"
                                          : output::InfoText(read.document, path);
        if (toFolder) {
            WriteOutput(outcome.result, options.batch.outputFolder,
                        start->stems[index] + (json ? "-info.json" : "-info.txt"), report);
        } else if (!options.batch.reportJsonl()) {
            outcome.out = std::move(report);
        }
        return outcome;
    };
    // The reports go to the folder, so nothing on standard output is theirs to part.
    if (toFolder) return RunBatch(start->paths, options.batch, work);
    auto separator = [json](size_t index, const std::string &) { return json || index == 0 ? "" : "\n"; };
    return RunBatch(start->paths, options.batch, work, separator);
}

}  // namespace

// The callback keeps the options alive until the parse has filled them and RunInfo has used them.
void AddInfoCommand(CLI::App &program, int &exitCode) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App *command = program.add_subcommand("info", "Properties, slides, words, fonts, masters and pictures");
    AddBatchOptions(*command, options->batch, OutputFolderOption::Optional, false);
    AddTimeoutOption(*command, options->batch, kNoTimeout, "read");
    AddFormatOption(*command, options->format, {"text", "json"}, "text, or json (one line per file)");
    command->footer(HelpFooter(kInfoHelp));
    command->callback([options, &exitCode] { exitCode = RunInfo(*options); });
}

}  // namespace ppt95::cli
