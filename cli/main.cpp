// ppt95: text, Markdown, properties, pictures, identification and drawings
// of PowerPoint 95 presentations, over one file or many.
#include <CLI/CLI.hpp>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/program_setup.h"

namespace {

constexpr const char *kDescription =
    "ppt95 reads presentations saved by PowerPoint for Windows 95 (PowerPoint 7), in either byte order. "
    "Each command takes files (\"-\": standard input), folders to search by content (-r) or --files-from, "
    "reads them -j N at a time (default: one per core) and prints the results in the order given. Every file "
    "ends as done, done with warnings or failed; a failure or warning is one line on standard error naming "
    "the file (-q: failures only; -v: every file). Run \"ppt95 COMMAND --help\" for a command's options.";

constexpr const char *kBatchHelp =
    "Examples:\n"
    "  $ cat deck.ppt | ppt95 text -                      the text of a presentation on standard input\n"
    "  $ ppt95 convert --to pdf -o - deck.ppt | pdfinfo -  a PDF to standard output\n"
    "  $ ppt95 convert --to png --slides 40- deck.ppt      deck-40.png ... deck-42.png, here\n"
    "  $ ppt95 info --json -r decks                        every presentation under decks/, by content\n"
    "Many files, many machines: --report jsonl prints one JSON line per file (schemaVersion, file,\n"
    "identification, status, failure and reason, slideCount, words, warnings, outputs) instead of the\n"
    "output, which goes to -o DIR when given. Every JSON follows share/ppt95/schema/ppt95.schema.json\n"
    "(grep --json excepted: its messages are ripgrep's):\n"
    "  $ ppt95 text --files-from list.txt -o out --report jsonl > report.jsonl\n"
    "  $ find decks -name '*.ppt' -print0 | ppt95 info --files-from - -0 --json";

// The server's own statuses are in ppt95 serve --help; the page lists them once.
constexpr const char *kServeExitHelp =
    "ppt95 serve: 0 when stopped by SIGTERM or SIGINT, 1 when it cannot start, 2 for a wrong command line,\n"
    "128+N when a second signal N ends it at once.";

}  // namespace

int main(int argc, char **argv) {
#ifdef PPT95_CONVERT_PROGRAM
    // A drawing command's program starts before this one builds its command table.
    if (const std::optional<int> failed = ppt95::cli::RunLaunchedCommand(argc, argv)) return *failed;
#endif
    ppt95::cli::PrepareLibraries();
    CLI::App program{ppt95::cli::Wrap(kDescription), "ppt95"};
    ppt95::cli::FormatHelp(program);
    program.set_version_flag("--version", "ppt95 " PPT95_VERSION);
    program.require_subcommand(1);
    program.footer(std::string(kBatchHelp) + "\n\n" + ppt95::cli::FailuresHelp() + "\n\n" +
                   ppt95::cli::EnvironmentHelp() + "\n\n" + ppt95::cli::kExitCodesHelp + "\n" + kServeExitHelp);
    int exitCode = ppt95::cli::kExitDone;
    ppt95::cli::AddTextCommand(program, exitCode);
    ppt95::cli::AddGrepCommand(program, exitCode);
#ifdef PPT95_CONVERT_PROGRAM
    ppt95::cli::AddConvertLauncher(program, exitCode);
#endif
    ppt95::cli::AddInfoCommand(program, exitCode);
#ifdef PPT95_CONVERT_PROGRAM
    // Converting pictures draws them: such a run is ppt95-convert's, whole.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ppt95::cli::AddExtractCommand(program, exitCode, {{}, [arguments] { return ppt95::cli::RunConvertProgram(arguments); }});
#else
    ppt95::cli::AddExtractCommand(program, exitCode);
#endif
#ifdef PPT95_CONVERT_PROGRAM
    ppt95::cli::AddThumbnailLauncher(program, exitCode);
#endif
    ppt95::cli::AddIdentifyCommand(program, exitCode);
    ppt95::cli::AddTraceCommand(program, exitCode);
#ifdef PPT95_SERVE_PROGRAM
    ppt95::cli::AddServeLauncher(program, exitCode);
#endif
    ppt95::cli::AddVersionFlags(program, "ppt95 " PPT95_VERSION);
    return ppt95::cli::ParseAndRun(program, argc, argv, exitCode);
}
