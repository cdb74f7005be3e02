// ppt95 text FILE... [--format text|markdown|json | --json]
#include <memory>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "host/output/text_formats.h"

namespace ppt95::cli {
namespace {

// Runs the text command: the callback set up at registration calls RunText, which prepares the run
// and hands RunBatch one function that does the work for a file and one that makes the line
// between files. Each file is read, formatted and then either written to the output folder or
// returned as output text. The options struct is shared by the parser and the callback, and the
// exit code goes back through a reference owned by the caller.
struct TextOptions {
    BatchOptions batch;
    std::string format = "text";
};

constexpr const char *kTextHelp =
    "Every slide's text in slide order, in UTF-8: one block per slide under a heading, paragraphs and line "
    "breaks kept, tabs as tabs, slide-number and date fields filled in. Only a slide's own text is given: what "
    "the master puts on every slide (footer, date, slide number) is left out.";

constexpr const char *kFormatsHelp =
    "Formats:\n"
    "  text      a \"=== Slide N ===\" line above each slide's text\n"
    "  markdown  a \"## Slide N: TITLE\" heading per slide, bullets as list items indented by level,\n"
    "            other paragraphs as paragraphs, bold as **bold** and italic as *italic*\n"
    "  json      {\"schemaVersion\", \"file\", \"slideCount\", \"words\", \"slides\": [{\"number\", \"title\",\n"
    "            \"text\", \"words\", \"paragraphs\", \"shapes\", \"pictures\", ...}]}, one line per file\n"
    "Of several files, each one's text follows a \"==> FILE <==\" line (Markdown: a \"# FILE\" heading;\n"
    "JSON: one line per file). With -o DIR each presentation's text goes to DIR/NAME.txt, .md or .json.";

std::string SeparatorFor(output::TextFormat format, size_t index, const std::string &path) {
    switch (format) {
        // The first file gets no blank line above its heading: index 0 gives "==> a.ppt <==",
        // later ones a line feed before it.
        case output::TextFormat::Plain: return (index == 0 ? "" : "\n") + std::string("==> ") + path + " <==\n";
        case output::TextFormat::Markdown: return (index == 0 ? "" : "\n") + std::string("# ") + path + "\n\n";
        case output::TextFormat::Json: break;
    }
    return {};
}

int RunText(const TextOptions &options) {
    int exitCode = 0;
    const std::optional<RunStart> start = StartRun(options.batch, exitCode);
    if (!start) return exitCode;
    const output::TextFormat format = output::ParseTextFormat(options.format).value_or(output::TextFormat::Plain);
    const bool toFolder = !options.batch.outputFolder.empty();
    auto work = [&](size_t index, const std::string &path) {
        output::ReadFile read = ReadInput(*start, path, false, options.batch.FileDeadline());
        Outcome outcome{std::move(read.result), {}, {}};
        if (outcome.result.failed()) return outcome;
        std::string text = output::FormatText(read.document, path, format);
        if (toFolder) {
            WriteOutput(outcome.result, options.batch.outputFolder,
                        start->stems[index] + "." + output::FileExtensionOf(format), text);
        } else if (!options.batch.reportJsonl()) {
            outcome.out = std::move(text);
        }
        return outcome;
    };
    // The texts go to the folder, so nothing on standard output is theirs to head.
    if (toFolder) return RunBatch(start->paths, options.batch, work);
    auto separator = [format](size_t index, const std::string &path) { return SeparatorFor(format, index, path); };
    return RunBatch(start->paths, options.batch, work, separator);
}

}  // namespace

void AddTextCommand(CLI::App &program, int &exitCode) {
    auto options = std::make_shared<TextOptions>();
    CLI::App *command = program.add_subcommand("text", "The text of every slide (plain, Markdown or JSON)");
    AddBatchOptions(*command, options->batch, OutputFolderOption::Optional, true);
    AddTimeoutOption(*command, options->batch, kNoTimeout, "read");
    AddFormatOption(*command, options->format, {"text", "markdown", "json"}, "text, markdown or json");
    command->footer(HelpFooter(kTextHelp, kFormatsHelp));
    // CLI11 calls this while parsing, after AddTextCommand has returned. The captured shared_ptr
    // keeps the options alive until then; exitCode must outlive the parse.
    command->callback([options, &exitCode] { exitCode = RunText(*options); });
}

}  // namespace ppt95::cli
