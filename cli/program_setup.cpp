#include "cli/program_setup.h"

#include <glib.h>
#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-timestamp.h>
#include <gsf/gsf-utils.h>

#include <cstdio>
#include <exception>

#include "cli/command_support.h"
#include "cli/exit_codes.h"

namespace ppt95::cli {
namespace {

// The libraries under the host report damage they meet in a file on
// standard error; the program's own one-line reason says it for them.
void DropLibraryMessage(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

}  // namespace

void PrepareLibraries() {
    g_log_set_default_handler(DropLibraryMessage, nullptr);
    // libgsf registers its object types on first use without a lock; files
    // read in parallel would race to do it (and crash), so it is done here,
    // before any worker starts: gsf_init's list, and the types it leaves to
    // first use.
    gsf_init();
    g_type_ensure(gsf_timestamp_get_type());
    g_type_ensure(gsf_doc_prop_get_type());
    g_type_ensure(gsf_msole_sorting_key_get_type());
}

void FormatHelp(CLI::App &program) { program.get_formatter()->column_width(kHelpColumn); }

int ParseAndRun(CLI::App &program, int argc, char **argv, const int &exitCode) {
    try {
        program.parse(argc, argv);
    } catch (const CLI::Success &done) {
        return program.exit(done);
    } catch (const CLI::ParseError &error) {
        program.exit(error);
        return kExitUsage;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ppt95: %s\n", error.what());
        return kExitFailed;
    }
    return exitCode;
}

}  // namespace ppt95::cli
