// The program's own surface: help, version, and command lines it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/program_runner.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;

TEST(Program, VersionIsOneLine) {
    const ProgramRun run = RunPpt95({"--version"});
    EXPECT_EQ(run.exitCode, kExitDone);
    EXPECT_THAT(run.out, ::testing::MatchesRegex("ppt95 [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST(Program, HelpListsTheCommandsAndTheExitCodes) {
    const ProgramRun run = RunPpt95({"--help"});
    EXPECT_EQ(run.exitCode, kExitDone);
    for (const char *command : {"text", "info", "extract", "identify", "trace"}) {
        EXPECT_THAT(run.out, HasSubstr(std::string("  ") + command + " ")) << command;
    }
#ifdef PPT95_WITH_RENDER
    EXPECT_THAT(run.out, HasSubstr("  convert "));
#endif
    EXPECT_THAT(run.out, HasSubstr("Exit status:"));
    EXPECT_THAT(run.out, HasSubstr("--report jsonl"));
}

TEST(Program, EveryCommandAnswersHelpWithItsOptionsAndTheExitCodes) {
    struct Case {
        const char *command;
        std::vector<const char *> options;
    };
    const Case cases[] = {
        {"text", {"--format", "--slides", "-j,--jobs", "--files-from", "-0", "--report", "-o,--output"}},
        {"info", {"--json", "-j,--jobs", "--files-from", "--report", "-o,--output"}},
        {"extract", {"-o,--output", "-j,--jobs", "--files-from", "--report"}},
        {"identify", {"--json", "-j,--jobs", "--files-from", "--report"}},
        {"trace", {"FILE"}},
#ifdef PPT95_WITH_RENDER
        {"convert", {"--to", "--dpi", "--slides", "--verbose", "-j,--jobs", "--report", "-o,--output"}},
#endif
    };
    for (const Case &entry : cases) {
        const ProgramRun run = RunPpt95({entry.command, "--help"});
        EXPECT_EQ(run.exitCode, kExitDone) << entry.command;
        for (const char *option : entry.options) EXPECT_THAT(run.out, HasSubstr(option)) << entry.command;
        EXPECT_THAT(run.out, HasSubstr("Exit status:")) << entry.command;
    }
}

TEST(Program, TextHelpSaysTheMastersTextIsLeftOut) {
    const ProgramRun run = RunPpt95({"text", "--help"});
    EXPECT_THAT(run.out, HasSubstr("footer, date, slide number) is left out"));
}

TEST(Program, ACommandLineItCannotUseIsAUsageErrorThatReadsNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nonsense"},
        {"text"},
        {"text", "--format", "html", "x.ppt"},
        {"text", "--slides", "two", "x.ppt"},
        {"text", "--slides", "0", "x.ppt"},
        {"text", "-j", "0", "x.ppt"},
        {"text", "--report", "csv", "x.ppt"},
        {"text", "--no-such-option", "x.ppt"},
        {"extract", "x.ppt"},
        {"trace"},
    };
    for (const std::vector<std::string> &arguments : cases) {
        const ProgramRun run = RunPpt95(arguments);
        std::string line;
        for (const std::string &argument : arguments) line += argument + " ";
        EXPECT_EQ(run.exitCode, kExitUsage) << line << "\n" << run.err;
        EXPECT_FALSE(run.err.empty()) << line;
        EXPECT_TRUE(run.out.empty()) << line;
    }
}

TEST(Program, AListOfFilesThatCannotBeReadFailsTheRun) {
    const ProgramRun run = RunPpt95({"text", "--files-from", "/nonexistent/list"});
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_THAT(run.err, HasSubstr("/nonexistent/list"));
}

TEST(Program, TheManualPageIsMadeFromTheHelp) {
#ifndef PPT95_MAN_PAGE
    GTEST_SKIP() << "help2man was not found when the build was configured";
#else
    std::ifstream in(PPT95_MAN_PAGE);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_THAT(text, HasSubstr(".TH PPT95 \"1\""));
    EXPECT_THAT(text, HasSubstr("ppt95 text"));
    EXPECT_THAT(text, HasSubstr("ppt95 extract"));
    EXPECT_THAT(text, HasSubstr("Exit status"));
#endif
}

// help2man sets a help line indented with "$ " as an example line of its own
// in a fixed-width font, verbatim; any other line it fills into a paragraph.
TEST(Program, TheManualPageHasEachExampleOfTheHelpOnALineOfItsOwn) {
#ifndef PPT95_MAN_PAGE
    GTEST_SKIP() << "help2man was not found when the build was configured";
#else
    std::ifstream in(PPT95_MAN_PAGE);
    const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ProgramRun run = RunPpt95({"--help"});
    std::istringstream help(run.out);
    std::vector<std::string> examples;
    for (std::string line; std::getline(help, line);) {
        if (line.rfind("  $ ", 0) == 0) examples.push_back(line.substr(2));
    }
    ASSERT_THAT(examples, ::testing::Not(::testing::IsEmpty())) << run.out;
    for (const std::string &example : examples) {
        EXPECT_THAT(page, HasSubstr("\n\\f(CW" + example + "\\fR\n")) << example;
    }
#endif
}

}  // namespace
}  // namespace ppt95::testing

namespace ppt95::testing {
namespace {

TEST(Program, OutputThatCannotBeWrittenFailsTheRun) {
    std::string command = kProgramPath;
    command.append(" identify ").append(PPT95_SHARED_DATA_DIR).append("/PPT95.ppt > /dev/full");
    const ProgramRun run = RunCommand("/bin/sh", {"-c", command});
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_THAT(run.err, ::testing::HasSubstr("cannot write to standard output"));
}

}  // namespace
}  // namespace ppt95::testing

namespace ppt95::testing {
namespace {

using Progress = ProgramTest;

TEST_F(Progress, ALineOnATerminalThatIsClearedAtTheEnd) {
    const std::string file = WriteFile("notes.ppt", "text");
    const std::string typescript = PathOf("typescript");
    std::string command = kProgramPath;
    command.append(" identify -j 2 ").append(file).append(" ").append(file).append(" ").append(file);
    command.append(" > ").append(PathOf("out.txt"));
    // script gives the program a terminal for standard error.
    const ProgramRun run = RunCommand("script", {"-qec", command, typescript});
    ASSERT_NE(run.exitCode, 127) << "script is not installed";
    const std::string seen = ReadFile(typescript);
    EXPECT_THAT(seen, ::testing::HasSubstr("ppt95: 0 of 3 files"));
    EXPECT_THAT(seen, ::testing::HasSubstr("\r\033[K"));
    const std::string out = ReadFile(PathOf("out.txt"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

TEST_F(Progress, NoneWhenStandardErrorIsNoTerminal) {
    const std::string file = WriteFile("notes.ppt", "text");
    const ProgramRun run = RunPpt95({"identify", "-j", "2", file, file, file});
    EXPECT_EQ(run.exitCode, kExitDone);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

}  // namespace
}  // namespace ppt95::testing
