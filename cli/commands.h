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
#ifdef PPT95_WITH_RENDER
void AddConvertCommand(CLI::App &program, int &exitCode);
#endif

}  // namespace ppt95::cli
