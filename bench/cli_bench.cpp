// The ppt95 program as people run it: whole processes over the real
// presentation, each beside the filter's own pass over the same document in
// this run, as a process of its own (ppt95_filter_pass: the same libraries,
// the file opened, every section pulled through the recording host). "ratio"
// is the program's time over that pass's; the host's work (identification,
// the model, the output) may cost at most as much again as the filter's, so
// it stays at or under 2. "inprocess_ratio" compares with the filter's pass
// inside this process, without start-up. Start-up alone (--version) stays
// within a few milliseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"

extern char **environ;

namespace {

const std::string kRealPath = std::string(PPT95_SHARED_DATA_DIR) + "/PPT95.ppt";
constexpr int kFilterPasses = 20;

using Clock = std::chrono::steady_clock;

// Runs a program with its output thrown away; its exit code, or -1.
int RunProgram(const std::vector<std::string> &arguments, std::string program = PPT95_PROGRAM) {
    std::vector<char *> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string &argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The fastest of several runs of the filter's pass as a process, in seconds.
double FilterProcessSeconds() {
    static const double seconds = [] {
        double best = 1e9;
        for (int pass = 0; pass < kFilterPasses; ++pass) {
            const auto start = Clock::now();
            if (RunProgram({kRealPath}, PPT95_FILTER_PASS) != 0) return 0.0;
            best = std::min(best, Seconds(start));
        }
        return best;
    }();
    return seconds;
}

// The fastest of several of the filter's passes over the document stream
// inside this process, in seconds: no start-up, the stream in memory.
double FilterPassSeconds() {
    static const double seconds = [] {
        const ppt95::host::Bytes stream = ppt95::host::ReadCompoundStream(kRealPath, "PowerPoint Document");
        double best = 1e9;
        for (int pass = 0; pass < kFilterPasses; ++pass) {
            const auto start = Clock::now();
            auto file = ppt95::host::MemoryFile::Stream(stream);
            ppt95::host::RecordingHost host;
            ppt95::host::FilterSession session(host);
            session.Run(file->file());
            best = std::min(best, Seconds(start));
        }
        return best;
    }();
    return seconds;
}

void TimeProcess(benchmark::State &state, const std::vector<std::string> &arguments, bool beside) {
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const int code = RunProgram(arguments);
        const double seconds = Seconds(start);
        if (code != 0) {
            state.SkipWithError("ppt95 did not finish with exit code 0");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (beside && state.iterations() != 0) {
        const double mean = total / static_cast<double>(state.iterations());
        const double process = FilterProcessSeconds();
        const double inside = FilterPassSeconds();
        if (process == 0) {
            state.SkipWithError("the filter's pass did not finish");
            return;
        }
        state.counters["filter_ms"] = process * 1e3;
        state.counters["ratio"] = mean / process;
        state.counters["inprocess_filter_ms"] = inside * 1e3;
        state.counters["inprocess_ratio"] = mean / inside;
    }
}

void BM_ProcessText(benchmark::State &state) { TimeProcess(state, {"text", kRealPath}, true); }
BENCHMARK(BM_ProcessText)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProcessTextMarkdown(benchmark::State &state) {
    TimeProcess(state, {"text", "--format", "markdown", kRealPath}, true);
}
BENCHMARK(BM_ProcessTextMarkdown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProcessInfo(benchmark::State &state) { TimeProcess(state, {"info", "--json", kRealPath}, true); }
BENCHMARK(BM_ProcessInfo)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProcessStartUp(benchmark::State &state) { TimeProcess(state, {"--version"}, false); }
BENCHMARK(BM_ProcessStartUp)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
