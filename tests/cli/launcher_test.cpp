// ppt95 hands convert, thumbnail and serve to the program beside it: every
// argument as given, its exit code, and the signals blocked that the batch
// commands' set-up blocks (ppt95-serve relies on SIGHUP staying blocked).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/cli/program_runner.h"

namespace ppt95::testing {
namespace {

namespace fs = std::filesystem;

// Stands in for the program run: prints its arguments, each in brackets,
// then its blocked signals as /proc shows them.
constexpr const char *kStandIn = "#!/bin/sh\nprintf '[%s]' \"$@\"\necho\nexec grep SigBlk: /proc/self/status\n";

bool Blocked(const std::string &out, int signal) {
    const size_t mask = out.find("SigBlk:");
    if (mask == std::string::npos) return false;
    const unsigned long long bits = std::stoull(out.substr(mask + std::string("SigBlk:").size()), nullptr, 16);
    return (bits >> (signal - 1) & 1) != 0;
}

class Launcher : public ProgramTest {
protected:
    // A copy of ppt95 with the stand-in beside it as `programName`.
    std::string LauncherBeside(const std::string &programName) {
        const fs::path folder = PathOf("bin");
        fs::create_directories(folder);
        fs::copy_file(kProgramPath, folder / "ppt95");
        const fs::path standIn = folder / programName;
        std::ofstream(standIn) << kStandIn;
        fs::permissions(standIn, fs::perms::owner_all);
        return (folder / "ppt95").string();
    }
};

struct LaunchCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *programName;
    const char *argumentsSeen;
};

class LaunchedCommand : public Launcher, public ::testing::WithParamInterface<LaunchCase> {};

#ifdef PPT95_WITH_RENDER
TEST_P(LaunchedCommand, GetsEveryArgumentAndTheInterruptionsBlocked) {
    const LaunchCase &launch = GetParam();
    const ProgramRun run = RunCommand(LauncherBeside(launch.programName), launch.arguments);
    EXPECT_EQ(run.exitCode, kExitDone) << run.err;
    EXPECT_THAT(run.out, ::testing::StartsWith(std::string(launch.argumentsSeen) + "\n"));
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) EXPECT_TRUE(Blocked(run.out, signal)) << strsignal(signal);
}

const LaunchCase kLaunchCases[] = {
    {"Convert", {"convert", "--to", "pdf", "", "a b.ppt"}, "ppt95-convert", "[--to][pdf][][a b.ppt]"},
    {"ConvertHelp", {"convert", "--help"}, "ppt95-convert", "[--help]"},
    {"Thumbnail", {"thumbnail", "-s", "64", "in.ppt", "-"}, "ppt95-convert", "[thumbnail][-s][64][in.ppt][-]"},
    {"Serve", {"serve", "--listen", "127.0.0.1:0"}, "ppt95-serve", "[--listen][127.0.0.1:0]"},
};
INSTANTIATE_TEST_SUITE_P(Cli, LaunchedCommand, ::testing::ValuesIn(kLaunchCases),
                         [](const ::testing::TestParamInfo<LaunchCase> &entry) { return std::string(entry.param.name); });

TEST_F(Launcher, NamesTheProgramItCannotRun) {
    const std::string launcher = LauncherBeside("ppt95-serve");
    const ProgramRun run = RunCommand(launcher, {"convert", "deck.ppt"});
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_EQ(run.err, "ppt95: cannot run " + PathOf("bin/ppt95-convert") + ": No such file or directory\n");
}
#endif

}  // namespace
}  // namespace ppt95::testing
