// ppt95: text, Markdown, properties, pictures, identification and drawings
// of PowerPoint 95 presentations, over one file or many.
#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>
#include <glib.h>
#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-timestamp.h>
#include <gsf/gsf-utils.h>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"

namespace {

constexpr const char *kDescription =
    "ppt95 reads presentations saved by PowerPoint for Windows 95 (PowerPoint 7), in either byte order. "
    "Each command takes one file or many (arguments, --files-from), reads them -j N at a time and prints "
    "the results in the order given. Every file ends as done, done with warnings or failed; a failure "
    "or warning is one line on standard error naming the file. Run \"ppt95 COMMAND --help\" for a command's "
    "options.";

constexpr const char *kBatchHelp =
    "Many files, many machines: --report jsonl prints one JSON line per file on standard output\n"
    "(path, identification, status, failure and reason, slides, words, warnings, outputs) instead of\n"
    "the output, which goes to -o DIR when given:\n"
    "  ppt95 text --files-from list.txt -j 8 -o out --report jsonl > report.jsonl\n"
    "  find decks -name '*.ppt' -print0 | ppt95 info --files-from - -0 --json\n"
    "  parallel --sshlogin ... ppt95 text -o out --report jsonl {} ::: decks/*.ppt > report.jsonl";

// The libraries under the host report damage they meet in a file on
// standard error; the program's own one-line reason says it for them.
void DropLibraryMessage(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

// libgsf registers its object types on first use without a lock; files read
// in parallel would race to do it (and crash), so it is done here, before any
// worker starts: gsf_init's list, and the types it leaves to first use.
void RegisterLibraryTypes() {
    gsf_init();
    g_type_ensure(gsf_timestamp_get_type());
    g_type_ensure(gsf_doc_prop_get_type());
    g_type_ensure(gsf_msole_sorting_key_get_type());
}

}  // namespace

int main(int argc, char **argv) {
    g_log_set_default_handler(DropLibraryMessage, nullptr);
    RegisterLibraryTypes();
    CLI::App program{ppt95::cli::Wrap(kDescription), "ppt95"};
    program.get_formatter()->column_width(ppt95::cli::kHelpColumn);
    program.set_version_flag("--version", "ppt95 " PPT95_VERSION);
    program.require_subcommand(1);
    program.footer(std::string(kBatchHelp) + "\n\n" + ppt95::cli::kExitCodesHelp);
    int exitCode = ppt95::cli::kExitDone;
    ppt95::cli::AddTextCommand(program, exitCode);
#ifdef PPT95_WITH_RENDER
    ppt95::cli::AddConvertCommand(program, exitCode);
#endif
    ppt95::cli::AddInfoCommand(program, exitCode);
    ppt95::cli::AddExtractCommand(program, exitCode);
    ppt95::cli::AddIdentifyCommand(program, exitCode);
    ppt95::cli::AddTraceCommand(program, exitCode);
    try {
        program.parse(argc, argv);
    } catch (const CLI::Success &done) {
        return program.exit(done);
    } catch (const CLI::ParseError &error) {
        program.exit(error);
        return ppt95::cli::kExitUsage;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ppt95: %s\n", error.what());
        return ppt95::cli::kExitFailed;
    }
    return exitCode;
}
