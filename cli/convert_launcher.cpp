// ppt95 convert ..., ppt95 thumbnail ... and ppt95 serve ...: run ppt95-convert
// and ppt95-serve, found beside this program, with the same arguments. The
// drawing libraries are many; loading them only for the commands that draw
// keeps every other command's start-up short.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/program_setup.h"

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

// A command of ppt95 that is another program's, whole.
struct Launch {
    const char *command;
    const char *summary;
    const char *programName;
    const char *leading;  // given to the program before the command's own arguments, or null
};
constexpr std::array kLaunches{
    Launch{"convert", kConvertSummary, PPT95_CONVERT_PROGRAM, nullptr},
    Launch{"thumbnail", kThumbnailSummary, PPT95_CONVERT_PROGRAM, "thumbnail"},
#ifdef PPT95_SERVE_PROGRAM
    Launch{"serve", kServeSummary, PPT95_SERVE_PROGRAM, nullptr},
#endif
};

const Launch *LaunchNamed(const char *command) {
    const auto found = std::find_if(kLaunches.begin(), kLaunches.end(),
                                    [command](const Launch &launch) { return std::strcmp(launch.command, command) == 0; });
    return found == kLaunches.end() ? nullptr : &*found;
}

std::vector<std::string> LeadingArguments(const Launch &launch) {
    return launch.leading ? std::vector<std::string>{launch.leading} : std::vector<std::string>{};
}

void AddLauncher(CLI::App &program, const char *name, int &exitCode) {
    const Launch &launch = *LaunchNamed(name);
    CLI::App *command = program.add_subcommand(launch.command, launch.summary);
    // Everything after the command's name, --help included, is the program's.
    command->prefix_command();
    command->set_help_flag();
    command->callback([command, &launch, &exitCode] {
        std::vector<std::string> arguments = LeadingArguments(launch);
        for (std::string &argument : command->remaining()) arguments.push_back(std::move(argument));
        exitCode = RunProgram(launch.programName, arguments);
    });
}

}  // namespace

std::optional<int> RunLaunchedCommand(int argc, char **argv) {
    const Launch *launch = argc > 1 ? LaunchNamed(argv[1]) : nullptr;
    if (!launch) return std::nullopt;
    // The command table's parser makes "--" its own, so such a line goes through it as before.
    const auto isSeparator = [](const char *argument) { return std::strcmp(argument, "--") == 0; };
    if (std::any_of(argv + 2, argv + argc, isSeparator)) return std::nullopt;
    std::vector<std::string> arguments = LeadingArguments(*launch);
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    // The program inherits the signals blocked, as it did when this one had set itself up first.
    BlockInterruptions();
    return RunProgram(launch->programName, arguments);
}

int RunConvertProgram(const std::vector<std::string> &arguments) {
    return RunProgram(PPT95_CONVERT_PROGRAM, arguments);
}

void AddConvertLauncher(CLI::App &program, int &exitCode) {
    AddLauncher(program, "convert", exitCode);
}

void AddThumbnailLauncher(CLI::App &program, int &exitCode) {
    AddLauncher(program, "thumbnail", exitCode);
}

#ifdef PPT95_SERVE_PROGRAM
void AddServeLauncher(CLI::App &program, int &exitCode) {
    AddLauncher(program, "serve", exitCode);
}
#endif

}  // namespace ppt95::cli
