// ppt95 convert ...: runs ppt95-convert, found beside this program, with the
// same arguments. The drawing libraries are many; loading them only for
// convert keeps every other command's start-up short.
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

std::filesystem::path ConvertProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path() : self.parent_path()) / PPT95_CONVERT_PROGRAM;
}

}  // namespace

int RunConvertProgram(const std::vector<std::string> &arguments) {
    const std::string program = ConvertProgram().string();
    std::vector<char *> argv;
    std::string name = PPT95_CONVERT_PROGRAM;
    argv.push_back(name.data());
    std::vector<std::string> copies = arguments;
    for (std::string &argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    std::fprintf(stderr, "ppt95: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return kExitFailed;
}

void AddConvertLauncher(CLI::App &program, int &exitCode) {
    CLI::App *command = program.add_subcommand("convert", kConvertSummary);
    // Everything after "convert", --help included, is the convert program's.
    command->prefix_command();
    command->set_help_flag();
    command->callback([command, &exitCode] { exitCode = RunConvertProgram(command->remaining()); });
}

}  // namespace ppt95::cli
