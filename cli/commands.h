// The subcommands of ppt95, each in its own file. Each adds itself to the
// program and, when chosen, runs and leaves the exit code in `exitCode`.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ppt95::model {
struct Document;
}

namespace ppt95::cli {

// How `extract --to png|svg` makes its files: ppt95-convert, which draws,
// converts each picture; ppt95 hands such a run over to it whole.
struct PictureFile {
    std::string bytes;    // empty when the picture cannot be converted
    std::string failure;  // then why
};
struct PictureConversion {
    std::function<PictureFile(const model::Document &, size_t index, const std::string &format, double dpi)> convert;
    std::function<int()> handOver;
};

void AddTextCommand(CLI::App &program, int &exitCode);
void AddInfoCommand(CLI::App &program, int &exitCode);
void AddExtractCommand(CLI::App &program, int &exitCode, PictureConversion conversion = {});
void AddIdentifyCommand(CLI::App &program, int &exitCode);
void AddTraceCommand(CLI::App &program, int &exitCode);
void AddGrepCommand(CLI::App &program, int &exitCode);
// `ppt95 convert` runs the ppt95-convert program beside this one, so that
// the drawing libraries load only for it.
void AddConvertLauncher(CLI::App &program, int &exitCode);
// When the first argument names a command that is another program's
// (convert, thumbnail, serve), runs that program with the rest before
// anything of this one is set up; returns the exit code when it cannot be
// run, nothing for every other command.
std::optional<int> RunLaunchedCommand(int argc, char **argv);
// Runs ppt95-convert with `arguments`; returns only when it cannot be run.
int RunConvertProgram(const std::vector<std::string> &arguments);
// The convert command itself, set up on `command`.
void SetUpConvertCommand(CLI::App &command, int &exitCode);
// `ppt95 thumbnail` runs ppt95-convert too, with "thumbnail" first.
void AddThumbnailLauncher(CLI::App &program, int &exitCode);
// The thumbnail command itself, set up on `command`.
void SetUpThumbnailCommand(CLI::App &command, int &exitCode);
// `ppt95 serve` runs the ppt95-serve program, which draws too.
void AddServeLauncher(CLI::App &program, int &exitCode);
// The serve command itself, set up on `command`.
void SetUpServeCommand(CLI::App &command, int &exitCode);

}  // namespace ppt95::cli
