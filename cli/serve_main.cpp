// ppt95-serve: the serve command of ppt95 as a program of its own, which
// `ppt95 serve` runs, so that only the commands that draw load the drawing
// libraries.
#include <CLI/CLI.hpp>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/program_setup.h"

int main(int argc, char **argv) {
    // The server takes SIGTERM and SIGINT itself, to finish what it accepted.
    ppt95::cli::PrepareLibraries(ppt95::cli::Interruption::LeftToTheProgram);
    CLI::App program{ppt95::cli::kServeSummary, "ppt95 serve"};
    ppt95::cli::FormatHelp(program);
    program.set_version_flag("--version", "ppt95 " PPT95_VERSION);
    int exitCode = ppt95::cli::kExitDone;
    ppt95::cli::SetUpServeCommand(program, exitCode);
    return ppt95::cli::ParseAndRun(program, argc, argv, exitCode);
}
