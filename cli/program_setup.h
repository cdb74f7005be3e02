// What every ppt95 executable does before and around its command line: the
// libraries made ready for files read in parallel, and the parse with the
// program's exit codes.
#pragma once

#include <CLI/CLI.hpp>

namespace ppt95::cli {

// Keeps the libraries' own messages off standard error and registers
// libgsf's types before any worker starts.
void PrepareLibraries();

// Help and command-line width shared by the executables.
void FormatHelp(CLI::App &program);

// Parses (running the chosen command) and returns the exit code: the
// command's, 0 for --help and --version, kExitUsage for a command line it
// cannot use.
int ParseAndRun(CLI::App &program, int argc, char **argv, const int &exitCode);

}  // namespace ppt95::cli
