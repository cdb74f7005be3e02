// A run that is stopped leaves no temporary file behind, reports the files
// it finished, and a later run into the same folder removes the temporaries
// of writers that died before they could.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

namespace fs = std::filesystem;

// Checks temporary files from two sides: a live run is signalled while it is writing and must
// clean up, and hand-made leftovers are planted to see which of them a later run deletes. The
// names tie the two together, since they hold .part- followed by the writer's process id. The
// first side starts the program without waiting for it, because the test must act while it runs;
// this many decks keep it busy long enough to be caught.
constexpr int kCopies = 30;

// Wider than the pattern the program deletes by: it asks for neither a leading dot nor a valid
// process id.
bool IsTemporary(const fs::path &file) { return file.filename().string().find(".part-") != std::string::npos; }

std::vector<std::string> TemporariesIn(const fs::path &folder) {
    std::vector<std::string> found;
    std::error_code code;
    // The error-code forms matter because the run creates and removes entries during the walk, and
    // at first the folder may not exist. Either case ends the walk instead of throwing.
    for (fs::recursive_directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        if (IsTemporary(entry->path())) found.push_back(entry->path().string());
    }
    return found;
}

// Starts the program with its standard streams on /dev/null, or its
// standard output and error into these files.
pid_t Start(const std::vector<std::string> &arguments, const std::string &out = "/dev/null",
            const std::string &err = "/dev/null") {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        std::vector<char *> argv{const_cast<char *>(kProgramPath)};
        for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(kProgramPath, argv.data());
        ::_exit(127);
    }
    return child;
}

// A process id that belonged to a process that has ended.
pid_t DeadProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for by now. Otherwise it would remain as a zombie, whose id still
    // counts as existing.
    return child;
}

class InterruptedRun : public ProgramTest, public ::testing::WithParamInterface<int> {};

#ifdef PPT95_WITH_RENDER
TEST_P(InterruptedRun, RemovesItsTemporariesAndExitsWith128PlusTheSignal) {
    const int signal = GetParam();
    std::vector<std::string> arguments = {"convert", "-j", "2", "--to", "html", "--html-folder", "-o", PathOf("out")};
    for (int copy = 0; copy < kCopies; ++copy) {
        const std::string name = "deck-" + std::to_string(copy) + ".ppt";
        // Links give the run many inputs of different names without copying the presentation each
        // time.
        fs::create_symlink(kRealPresentationPath, PathOf(name));
        arguments.push_back(PathOf(name));
    }
    const pid_t run = Start(arguments);
    ASSERT_GT(run, 0);
    // Wait for the first temporary: the run is then writing.
    int status = 0;
    while (TemporariesIn(PathOf("out")).empty()) {
        // With WNOHANG a result of 0 means the child is still running. A run that ends early fails
        // the test here instead of leaving the loop to spin for ever.
        ASSERT_EQ(::waitpid(run, &status, WNOHANG), 0) << "the run ended before it wrote";
        std::this_thread::yield();
    }
    ASSERT_EQ(::kill(run, signal), 0);
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    // The program must catch the signal and exit by itself; a process killed by the signal's
    // default action has no exit status.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // SIGTERM is 15, so the code is 143; SIGINT gives 130 and SIGHUP 129.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_THAT(TemporariesIn(PathOf("out")), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cli, InterruptedRun, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &entry) { return std::string(strsignal(entry.param)); });

class InterruptedBatch : public ProgramTest, public ::testing::WithParamInterface<int> {};

// A deck of one empty slide, fast to draw.
void WriteSmallDeck(const std::string &path) {
    writer::DocumentPlan plan = writer::DemoDeck();
    plan.slides.resize(1);
    plan.slides.front().content.clear();
    writer::SaveCompoundFile(path, writer::BuildStreamSet(plan, writer::ByteOrder::kLittle));
}

size_t FinishedPictures(const fs::path &folder, const std::string &prefix) {
    size_t count = 0;
    std::error_code code;
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && !IsTemporary(entry->path())) ++count;
    }
    return count;
}

// The report keeps input order, so one slow file first would hold back every
// line; stopped, the run prints those of the files it finished all the same.
TEST_P(InterruptedBatch, ReportsEveryFinishedFileBehindASlowOne) {
    const int signal = GetParam();
    const std::string slow = PathOf("slow.ppt");
    fs::create_symlink(kRealPresentationPath, slow);
    // Drawn this fine, its 42 slides take far longer than the small decks together.
    std::vector<std::string> arguments = {"convert", "--to", "png",  "--dpi",   "600",   "--timeout", "0",
                                          "-j",      "8",    "--report", "jsonl", "-o", PathOf("out"), slow};
    std::set<std::string> small;
    for (int copy = 0; copy < kCopies; ++copy) {
        const std::string path = PathOf("small-" + std::to_string(copy) + ".ppt");
        WriteSmallDeck(path);
        small.insert(path);
        arguments.push_back(path);
    }
    const pid_t run = Start(arguments, PathOf("report.jsonl"), PathOf("errors.txt"));
    ASSERT_GT(run, 0);
    int status = 0;
    while (FinishedPictures(PathOf("out"), "small-") < small.size()) {
        ASSERT_EQ(::waitpid(run, &status, WNOHANG), 0) << "the run ended early: " << ReadFile(PathOf("errors.txt"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The last picture is renamed into place just before its file's outcome
    // comes back from its worker process and is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(::kill(run, signal), 0);
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);

    std::set<std::string> reported;
    std::istringstream lines(ReadFile(PathOf("report.jsonl")));
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json record = nlohmann::json::parse(line);
        const std::string file = record["file"];
        EXPECT_EQ(record["status"], "done") << line;
        EXPECT_THAT(record["outputs"], ::testing::SizeIs(1)) << line;
        EXPECT_TRUE(reported.insert(file).second) << "reported twice: " << file;
    }
    EXPECT_EQ(reported, small);
    EXPECT_THAT(ReadFile(PathOf("errors.txt")),
                ::testing::HasSubstr("interrupted by " + std::string(sigabbrev_np(signal)).insert(0, "SIG") +
                                     ": 1 of " + std::to_string(kCopies + 1) + " files not done"));
    EXPECT_THAT(TemporariesIn(PathOf("out")), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cli, InterruptedBatch, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int> &entry) { return std::string(sigabbrev_np(entry.param)); });
#endif

using StaleTemporaries = ProgramTest;

TEST_F(StaleTemporaries, ALaterRunRemovesThoseOfDeadWritersOnly) {
    const fs::path out = PathOf("out");
    const std::vector<std::string> stale = {
        ".x.txt.part-" + std::to_string(DeadProcess()) + "-1",
        ".slides.part-" + std::to_string(DeadProcess()) + "-3",
    };
    const std::vector<std::string> kept = {
        ".y.txt.part-" + std::to_string(::getpid()) + "-1",  // a live writer's
        ".z.txt.part-abc-1",                                 // not of the pattern
        ".w.txt.part-" + std::to_string(DeadProcess()) + "-1x",
        "x.txt.part-" + std::to_string(DeadProcess()) + "-1",
        "notes.txt",
    };
    const std::string recent = ".v.txt.part-" + std::to_string(DeadProcess()) + "-1";  // maybe another machine's
    // One leftover is a folder with a subfolder, so deleting it has to be recursive.
    fs::create_directories(out / stale[1] / "slides");
    std::ofstream(out / stale[0]) << "half";
    for (const std::string &name : kept) std::ofstream(out / name) << "kept";
    // Has the right pattern and a dead writer, but keeps its fresh time: age alone must protect
    // it.
    std::ofstream(out / recent) << "being written";
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // The times are set after everything is created, because adding an entry to a folder renews
    // the folder's own time. The first four kept names are aged too, so that their youth cannot be
    // what saves them.
    for (const std::string &name : {stale[0], stale[1], stale[1] + "/slides", kept[0], kept[1], kept[2], kept[3]}) {
        fs::last_write_time(out / name, longAgo);
    }
    const ProgramRun run = RunPpt95({"text", "-o", out.string(), kRealPresentationPath});
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    for (const std::string &name : stale) EXPECT_FALSE(fs::exists(out / name)) << name;
    for (const std::string &name : kept) EXPECT_TRUE(fs::exists(out / name)) << name;
    EXPECT_TRUE(fs::exists(out / recent));
    EXPECT_TRUE(fs::exists(out / "PPT95.txt"));
}

}  // namespace
}  // namespace ppt95::testing
