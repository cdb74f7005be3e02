// The subcommands of ppt95, each in its own file. Each adds itself to the
// program and, when chosen, runs and leaves the exit code in `exitCode`.
#pragma once

#include <CLI/CLI.hpp>

namespace ppt95::cli {

void AddTextCommand(CLI::App &program, int &exitCode);
void AddInfoCommand(CLI::App &program, int &exitCode);
void AddExtractCommand(CLI::App &program, int &exitCode);
void AddIdentifyCommand(CLI::App &program, int &exitCode);
void AddTraceCommand(CLI::App &program, int &exitCode);
// `ppt95 convert` runs the ppt95-convert program beside this one, so that
// the drawing libraries load only for it.
void AddConvertLauncher(CLI::App &program, int &exitCode);
// The convert command itself, set up on `command`.
void SetUpConvertCommand(CLI::App &command, int &exitCode);
// `ppt95 serve` runs the ppt95-serve program, which draws too.
void AddServeLauncher(CLI::App &program, int &exitCode);
// The serve command itself, set up on `command`.
void SetUpServeCommand(CLI::App &command, int &exitCode);

}  // namespace ppt95::cli
