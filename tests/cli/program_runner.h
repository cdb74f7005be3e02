// Running the ppt95 program as a process, the way a person or a pipeline
// does, and the folders and files its tests work in.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ppt95::testing {

// Starts a program as a child process joined by three pipes, feeds its input, collects both output
// streams and returns them with the exit code and peak memory. The build must define PPT95_PROGRAM
// as a string literal, the path of the program under test. ProgramTest supplies the folder whose
// paths the tests pass as arguments; it is made before the test body and deleted after it.
inline constexpr const char *kProgramPath = PPT95_PROGRAM;

// The defaults also stand for a run that did not start: when a pipe cannot be made, they come back
// unchanged, with exit code -1.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    long peakKilobytes = 0;  // the largest resident size of the program and the processes it waited for
};

namespace detail {

// Does a single read, so the caller polls again for the rest. End of file or an error clears
// `open`; an interrupted read leaves it set, and the next round tries again.
inline void Drain(int descriptor, std::string &into, bool &open) {
    char buffer[65536];
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count > 0) {
        into.append(buffer, static_cast<size_t>(count));
    } else if (count == 0 || errno != EINTR) {
        open = false;
    }
}

}  // namespace detail

// Runs `program` with `arguments`, feeding `input` on its standard input,
// and collects both output streams and the exit code (-1 if a signal ended it).
inline ProgramRun RunCommand(const std::string &program, const std::vector<std::string> &arguments,
                             const std::string &input = {}, const std::string &folder = {}) {
    int in[2];
    int out[2];
    int err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        // The originals must go once they are duplicated. If the child kept its copy of in[1], its
        // standard input would never reach the end.
        for (int descriptor : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(descriptor);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    size_t written = 0;
    while (written < input.size()) {
        // A write may take fewer bytes than offered, so the loop goes on from where the last one
        // stopped.
        const ssize_t count = ::write(in[1], input.data() + written, input.size() - written);
        if (count <= 0) break;
        written += static_cast<size_t>(count);
    }
    ::close(in[1]);
    ProgramRun run;
    bool outOpen = true;
    bool errOpen = true;
    // Both streams are watched together: reading one to its end first could block for ever while
    // the child waits on a full pipe for the other.
    while (outOpen || errOpen) {
        pollfd waits[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
        // A closed pipe may report POLLHUP without POLLIN; the read then returns 0 and marks the
        // stream as finished.
        if (outOpen && (waits[0].revents & (POLLIN | POLLHUP)) != 0) detail::Drain(out[0], run.out, outOpen);
        if (errOpen && (waits[1].revents & (POLLIN | POLLHUP)) != 0) detail::Drain(err[0], run.err, errOpen);
        if (!outOpen) waits[0].fd = -1;
        if (!errOpen) waits[1].fd = -1;
    }
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // Linux counts ru_maxrss in kilobytes, which gives the field its unit.
    run.peakKilobytes = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline ProgramRun RunPpt95(const std::vector<std::string> &arguments, const std::string &input = {}) {
    return RunCommand(kProgramPath, arguments, input);
}

// The exit codes the program documents.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWarnings = 3;

// A fresh folder per test, removed afterwards.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterized tests have slashes in their names, as in Cli/BadInputs; left in, they
        // would make nested folders.
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char &c : name) {
            if (c == '/') c = '-';
        }
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("ppt95-cli-" + std::to_string(::getpid()) + "-" + name);
        // An earlier process with the same id may have died before TearDown.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string PathOf(const std::string &name) const { return (folder_ / name).string(); }

    // Subfolders in the name must exist already. The stream is a temporary that closes at the end
    // of its statement, so the bytes are written out before the path is returned.
    std::string WriteFile(const std::string &name, const std::string &bytes) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A file that cannot be opened reads as an empty string, so a missing output shows up in the
    // caller's comparison.
    static std::string ReadFile(const std::filesystem::path &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

}  // namespace ppt95::testing
