#include "cli/program_setup.h"

#include <glib.h>

#include <cstdio>
#include <exception>

#include "cli/command_support.h"
#include "cli/exit_codes.h"
#include "host/compound_file.h"

namespace ppt95::cli {
namespace {

// The libraries under the host report damage they meet in a file on
// standard error; the program's own one-line reason says it for them.
void DropLibraryMessage(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

}  // namespace

void PrepareLibraries() {
    g_log_set_default_handler(DropLibraryMessage, nullptr);
    host::PrepareCompoundFiles();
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
