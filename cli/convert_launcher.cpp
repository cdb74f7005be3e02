// ppt95 convert ... and ppt95 serve ...: run ppt95-convert and ppt95-serve,
// found beside this program, with the same arguments. The drawing libraries
// are many; loading them only for the commands that draw keeps every other
// command's start-up short.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"

namespace ppt95::cli {
namespace {

std::filesystem::path ProgramBeside(const char *name) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path() : self.parent_path()) / name;
}

int RunProgram(const char *programName, const std::vector<std::string> &arguments) {
    const std::string program = ProgramBeside(programName).string();
    std::vector<char *> argv;
    std::string name = programName;
    argv.push_back(name.data());
    std::vector<std::string> copies = arguments;
    for (std::string &argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    std::fprintf(stderr, "ppt95: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return kExitFailed;
}

// `leading`: what the program is to be given before the command's own arguments.
void AddLauncher(CLI::App &program, const char *name, const char *summary, const char *programName, int &exitCode,
                 const std::vector<std::string> &leading = {}) {
    CLI::App *command = program.add_subcommand(name, summary);
    // Everything after the command's name, --help included, is the program's.
    command->prefix_command();
    command->set_help_flag();
    command->callback([command, programName, leading, &exitCode] {
        std::vector<std::string> arguments = leading;
        for (std::string &argument : command->remaining()) arguments.push_back(std::move(argument));
        exitCode = RunProgram(programName, arguments);
    });
}

}  // namespace

int RunConvertProgram(const std::vector<std::string> &arguments) {
    return RunProgram(PPT95_CONVERT_PROGRAM, arguments);
}

void AddConvertLauncher(CLI::App &program, int &exitCode) {
    AddLauncher(program, "convert", kConvertSummary, PPT95_CONVERT_PROGRAM, exitCode);
}

void AddThumbnailLauncher(CLI::App &program, int &exitCode) {
    AddLauncher(program, "thumbnail", kThumbnailSummary, PPT95_CONVERT_PROGRAM, exitCode, {"thumbnail"});
}

#ifdef PPT95_SERVE_PROGRAM
void AddServeLauncher(CLI::App &program, int &exitCode) {
    AddLauncher(program, "serve", kServeSummary, PPT95_SERVE_PROGRAM, exitCode);
}
#endif

}  // namespace ppt95::cli
