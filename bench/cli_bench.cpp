// The ppt95 program as people run it: whole processes over the real
// presentation, each beside the filter's own pass over the same document in
// this run. "ratio" is the process's time over the filter's; the host's work
// (start-up, identification, the model, the output) may cost at most as much
// again as the filter's, so it stays at or under 2. Start-up alone stays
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

// Runs the program with its output thrown away; its exit code, or -1.
int RunProgram(const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    std::string program = PPT95_PROGRAM;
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

// The fastest of several of the filter's passes over the document stream,
// in seconds: the filter's own cost, without the program around it.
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
            best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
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
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (code != 0) {
            state.SkipWithError("ppt95 did not finish with exit code 0");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (beside && state.iterations() != 0) {
        const double filter = FilterPassSeconds();
        state.counters["filter_ms"] = filter * 1e3;
        state.counters["ratio"] = total / static_cast<double>(state.iterations()) / filter;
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
