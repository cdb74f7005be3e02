// ppt95-convert: the convert command of ppt95 as a program of its own, which
// `ppt95 convert` runs, so that only drawing loads the drawing libraries.
#include <CLI/CLI.hpp>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/program_setup.h"

int main(int argc, char **argv) {
    ppt95::cli::PrepareLibraries();
    CLI::App program{ppt95::cli::kConvertSummary, "ppt95 convert"};
    ppt95::cli::FormatHelp(program);
    program.set_version_flag("--version", "ppt95 " PPT95_VERSION);
    int exitCode = ppt95::cli::kExitDone;
    ppt95::cli::SetUpConvertCommand(program, exitCode);
    return ppt95::cli::ParseAndRun(program, argc, argv, exitCode);
}
