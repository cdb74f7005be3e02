// The program's own surface: help, version, and command lines it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/opener.h"
#include "tests/cli/program_runner.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;

// MatchesRegex has to match the whole output, not a part of it, so "ppt95 1.2.3" with one newline
// passes, and a suffix after the third number or a second line fails.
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
    // What a user looks up: interruption, every failure by its name, the environment.
    EXPECT_THAT(run.out, HasSubstr("  128+N  interrupted by signal N (130: SIGINT, 143: SIGTERM, 129: SIGHUP)"));
    for (const host::FailureFacts &facts : host::FailureTable()) {
        if (facts.failure == host::Failure::None) continue;
        EXPECT_THAT(run.out, HasSubstr(std::string("\n  ") + facts.name + "  ")) << facts.name;
    }
    EXPECT_THAT(run.out, HasSubstr("Environment:\n  PPT95_MEMORY_LIMIT  "));
    EXPECT_THAT(run.out, HasSubstr("  TMPDIR  "));
}

// Each command's own figures: the ranges and defaults a user would otherwise guess.
TEST(Program, HelpGivesRangesAndDefaults) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> said;
        std::vector<std::string> notSaid;
    };
    const std::vector<Case> cases = {
        {{"trace", "--help"}, {"  FILE                  The presentation"}, {"TEXT", "REQUIRED"}},
#ifdef PPT95_WITH_RENDER
        {{"convert", "--help"}, {"web page thumbnails (10 to 1200, default 96)", "--force"}, {}},
        {{"extract", "--help"}, {"bitmaps in SVG (10 to 1200, default 96)"}, {}},
        {{"serve", "--help"},
         {"(default 127.0.0.1:9995;", "(default 0: one per core)", "(default 256M)", "(default 120;", "  204  ",
          "  404  ", "  413  ", "  415  ", "  422  ", "  500  ", "  501  ", "  503  ",
          "  0      stopped by SIGTERM or SIGINT", "  128+N  ended at once by a second signal"},
         {"every file done"}},
#endif
    };
    for (const Case &entry : cases) {
        const ProgramRun run = RunPpt95(entry.arguments);
        EXPECT_EQ(run.exitCode, kExitDone) << entry.arguments.front();
        for (const std::string &text : entry.said) EXPECT_THAT(run.out, HasSubstr(text)) << entry.arguments.front();
        for (const std::string &text : entry.notSaid) {
            EXPECT_THAT(run.out, ::testing::Not(HasSubstr(text))) << entry.arguments.front();
        }
    }
}

TEST(Program, EveryCommandAnswersVersion) {
    const std::string version = RunPpt95({"--version"}).out;
    std::vector<std::string> commands{"text", "info", "extract", "identify", "trace"};
#ifdef PPT95_WITH_RENDER
    commands.insert(commands.end(), {"convert", "serve"});
#endif
    for (const std::string &command : commands) {
        const ProgramRun run = RunPpt95({command, "--version"});
        EXPECT_EQ(run.exitCode, kExitDone) << command << ": " << run.err;
        EXPECT_EQ(run.out, version) << command;
    }
}

TEST(Program, EveryCommandAnswersHelpWithItsOptionsAndTheExitCodes) {
    // Options are spelled as the help prints them, short and long form joined by a comma without a
    // space. Each is looked for on its own, so their order is free and an option missing from this
    // table fails nothing.
    struct Case {
        const char *command;
        std::vector<const char *> options;
    };
    const Case cases[] = {
        {"text", {"--format", "--json", "-r,--recursive", "-q,--quiet", "-v,--verbose", "--no-progress", "--slides", "-j,--jobs", "--files-from", "-0", "--report", "-o,--output"}},
        {"info", {"--json", "--format", "-j,--jobs", "--files-from", "--report", "-o,--output"}},
        {"extract", {"-o,--output", "-j,--jobs", "--files-from", "--report"}},
        {"identify", {"--json", "--format", "-j,--jobs", "--files-from", "--report"}},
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

// The phrase is matched as one piece, so wrapping the help text differently inside it fails here
// even if the words stay the same.
TEST(Program, TextHelpSaysTheMastersTextIsLeftOut) {
    const ProgramRun run = RunPpt95({"text", "--help"});
    EXPECT_THAT(run.out, HasSubstr("footer, date, slide number) is left out"));
}

// The rows cover a missing command or file, an unknown command or option, values out of range or
// of the wrong kind, and standard input claimed twice, once as two files and once as both the list
// and a file. No x.ppt is made here: the refusal has to come from the arguments alone.
TEST(Program, ACommandLineItCannotUseIsAUsageErrorThatReadsNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nonsense"},
        {"text"},
        {"text", "--format", "html", "x.ppt"},
        {"text", "--slides", "two", "x.ppt"},
        {"text", "--slides", "0", "x.ppt"},
        {"text", "-j", "-1", "x.ppt"},
        {"text", "-", "-"},
        {"text", "--report", "csv", "x.ppt"},
        {"text", "--no-such-option", "x.ppt"},
        {"extract", "--files-from", "-", "-"},
        {"trace"},
    };
    for (const std::vector<std::string> &arguments : cases) {
        const ProgramRun run = RunPpt95(arguments);
        // The arguments joined again, to tell the rows apart in a failure message; for the row
        // without arguments it is empty.
        std::string line;
        for (const std::string &argument : arguments) line += argument + " ";
        EXPECT_EQ(run.exitCode, kExitUsage) << line << "\n" << run.err;
        EXPECT_FALSE(run.err.empty()) << line;
        EXPECT_TRUE(run.out.empty()) << line;
    }
}

// The command line itself is well formed here, so the exit code is the one for a failed run and
// not the one for wrong usage, and the message has to name the list.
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
    // Each list once, as a section of its own, not repeated under every command.
    for (const char *section : {".SH \"EXIT STATUS\"\n", ".SH FAILURES\n", ".SH ENVIRONMENT\n", ".SH EXAMPLES\n"}) {
        const size_t first = text.find(section);
        EXPECT_NE(first, std::string::npos) << section;
        EXPECT_EQ(text.find(section, first + 1), std::string::npos) << section;
    }
    EXPECT_EQ(text.find("Exit status"), std::string::npos) << "a command's help repeats the exit statuses";
    EXPECT_THAT(text, HasSubstr(".TP\n.B 128+N\n"));
    EXPECT_THAT(text, HasSubstr(".TP\n.B PPT95_MEMORY_LIMIT\n"));
#endif
}

// Each "$ COMMAND  WHAT" line of the help is an entry of EXAMPLES: the
// command on a line of its own in a fixed-width font, what it does below.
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
        if (line.rfind("  $ ", 0) != 0) continue;
        // As roff writes them: the command apart from what it does, minus signs escaped.
        std::string command = line.substr(2);
        command = command.substr(0, command.find("  "));
        std::string escaped;
        for (char c : command) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        examples.push_back(escaped);
    }
    ASSERT_THAT(examples, ::testing::Not(::testing::IsEmpty())) << run.out;
    for (const std::string &example : examples) {
        EXPECT_THAT(page, HasSubstr(".TP\n\\f(CW" + example + "\\fR\n")) << example;
    }
#endif
}

}  // namespace
}  // namespace ppt95::testing

namespace ppt95::testing {
namespace {

// Every write to /dev/full fails as on a full disk, so the program has to notice that its output
// was lost. A shell is needed for the redirection; it ends with the status of its last command, so
// the exit code seen here is the program's.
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

// The exit code stays -1 when the terminal could not be set up, and is -1 too when a signal ended
// the program; no real exit status is negative.
struct TerminalRun {
    int exitCode = -1;
    std::string seen;  // what standard error showed on the terminal
};

// Runs the program with standard error on a pseudo-terminal made here and
// standard output into `outPath`. `watch` is shown what the terminal has
// shown so far, again and again while the program runs.
TerminalRun RunOnTerminal(const std::vector<std::string> &arguments, const std::string &outPath,
                          const std::function<void(const std::string &)> &watch) {
    TerminalRun run;
    // The other end can be opened only after grantpt and unlockpt. O_NOCTTY keeps the terminal
    // from becoming the controlling terminal of the test process.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return run;
    }
    // Held open here too, so that what the program wrote stays readable after it is gone.
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard input is at its end from the start, so the program cannot sit waiting for someone
    // to type.
    const int none = ::open("/dev/null", O_RDONLY);
    if (terminal < 0 || out < 0 || none < 0) {
        ADD_FAILURE() << "cannot open the terminal or the output: " << std::strerror(errno);
        return run;
    }
    // The list holds pointers into the caller's strings, not copies, so they must stay unchanged
    // until the exec. It is built before the fork to leave the child nothing but system calls.
    // execv takes pointers to non-const characters, hence the casts, and needs the null at the
    // end.
    std::vector<char *> argv{const_cast<char *>(kProgramPath)};
    for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    // The child leaves the test's session, puts its three standard streams in place and then
    // closes the descriptors they came from. If the exec fails, _exit ends it at once with 127,
    // without running the test process's exit handlers or flushing its copied buffers.
    if (child == 0) {
        ::setsid();
        ::dup2(none, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(terminal, STDERR_FILENO);
        for (int descriptor : {none, out, terminal, master}) ::close(descriptor);
        ::execv(kProgramPath, argv.data());
        ::_exit(127);
    }
    for (int descriptor : {none, out}) ::close(descriptor);
    int status = 0;
    for (bool running = child > 0; running;) {
        // The wait for output is cut off after 20 milliseconds, so `watch` gets its turn even
        // while the program is silent.
        pollfd ready{master, POLLIN, 0};
        ::poll(&ready, 1, 20);
        // Asked before the terminal is read, so that the last read has all the program wrote.
        running = ::waitpid(child, &status, WNOHANG) == 0;
        char buffer[4096];
        // Polling with no wait before each read takes what is there and stops. A plain read would
        // block once the terminal is empty, because this process holds its other end open.
        while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            if (count <= 0) break;
            run.seen.append(buffer, static_cast<size_t>(count));
        }
        // The whole text so far is handed over, not just the new part, so a phrase split between
        // two reads is still found. The last call comes after the program has ended.
        watch(run.seen);
    }
    for (int descriptor : {terminal, master}) ::close(descriptor);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The line is drawn while the run waits for a file: files done, their rate,
// the time left and the file waited for. With one job it shows before each
// file, the last one too; with several, the first files are named pipes that hold
// every worker until the line has been seen (opening one for writing lets
// its reader go on, to fail as no plain file), so that the line must show.
TEST_F(Progress, ALineOnATerminalThatIsClearedAtTheEnd) {
    struct Case {
        const char *jobs;
        int held;  // files that are named pipes
        long lines;  // on standard output: the plain files'
        int exitCode;
    };
    for (const Case &entry : {Case{"1", 0, 3, kExitDone}, Case{"2", 2, 1, kExitFailed}}) {
        SCOPED_TRACE(std::string("-j ") + entry.jobs);
        std::vector<std::string> arguments{"identify", "-j", entry.jobs};
        std::vector<std::string> pipes;
        for (int file = 0; file < 3; ++file) {
            const std::string name = "notes-" + std::string(entry.jobs) + "-" + std::to_string(file) + ".ppt";
            if (file < entry.held) {
                pipes.push_back(PathOf(name));
                ASSERT_EQ(::mkfifo(pipes.back().c_str(), 0600), 0) << std::strerror(errno);
                arguments.push_back(pipes.back());
            } else {
                arguments.push_back(WriteFile(name, "text"));
            }
        }
        std::vector<bool> released(pipes.size(), false);
        auto release = [&](const std::string &seen) {
            if (seen.find(" of 3 files") == std::string::npos) return;
            for (size_t at = 0; at < pipes.size(); ++at) {
                if (released[at]) continue;
                // Fails until the program has the pipe open for reading.
                const int writer = ::open(pipes[at].c_str(), O_WRONLY | O_NONBLOCK);
                if (writer < 0) continue;
                ::close(writer);
                released[at] = true;
            }
        };
        const std::string outPath = PathOf(std::string("out-") + entry.jobs + ".txt");
        const TerminalRun run = RunOnTerminal(arguments, outPath, release);
        EXPECT_EQ(run.exitCode, entry.exitCode) << run.seen;
        const std::string first = "notes-" + std::string(entry.jobs) + "-0.ppt";
        EXPECT_THAT(run.seen, ::testing::HasSubstr("\r\033[Kppt95: 0 of 3 files: " + first));
        if (entry.held == 0) {
            EXPECT_THAT(run.seen, ::testing::ContainsRegex("2 of 3 files, [0-9.]+ files/s, [0-9]+ s left: notes-1-2\\.ppt"));
        }
        const size_t last = run.seen.rfind(" of 3 files");
        ASSERT_NE(last, std::string::npos) << run.seen;
        EXPECT_NE(run.seen.find("\r\033[K", last), std::string::npos) << "the last line is not cleared: " << run.seen;
        const std::string out = ReadFile(outPath);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), entry.lines) << out;
        EXPECT_EQ(out.find("files"), std::string::npos) << out;
    }
}

// Three files and two jobs would be enough for a progress line on a terminal. Here standard error
// is captured, and it has to stay empty.
TEST_F(Progress, NoneWhenStandardErrorIsNoTerminal) {
    const std::string file = WriteFile("notes.ppt", "text");
    const ProgramRun run = RunPpt95({"identify", "-j", "2", file, file, file});
    EXPECT_EQ(run.exitCode, kExitDone);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

}  // namespace
}  // namespace ppt95::testing
