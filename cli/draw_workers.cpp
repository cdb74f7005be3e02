#include "cli/draw_workers.h"

#include "cli/program_setup.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <thread>

namespace ppt95::cli {
namespace {

// How long a thread whose worker was ended by an interruption waits for the
// run's own interruption to end the program, before it calls the file failed.
constexpr auto kInterruptionGrace = std::chrono::milliseconds(5000);


Outcome Failed(const std::string &path, const std::string &why) {
    Outcome outcome;
    outcome.result.path = path;
    outcome.result.Fail(output::Failure::Internal, "internal error: " + why);
    return outcome;
}

// A request names the file by its index; a file the worker cannot take fails.
output::WorkerProcesses::Task FileTask(const FileWork &work, const std::vector<std::string> &paths) {
    return [work, &paths](const std::string &request) {
        uint64_t index = 0;
        output::MessageReader reader(request);
        if (!reader.Number(index) || !reader.AtEnd() || index >= paths.size())
            return EncodeOutcome(Failed({}, "a worker was asked for no file of the run"));
        return EncodeOutcome(SafeWork(work, size_t(index), paths[index]));
    };
}

}  // namespace

std::string EncodeOutcome(const Outcome &outcome) {
    const output::FileResult &result = outcome.result;
    return output::MessageWriter()
        .Number(uint64_t(result.status))
        .Number(uint64_t(result.failure))
        .Text(result.path)
        .Text(result.reason)
        .Texts(result.outputs)
        .Text(outcome.out)
        .Texts(outcome.notes)
        .Text(ReportLineOf(outcome))
        .Texts(WarningLinesOf(outcome))
        .bytes();
}

bool DecodeOutcome(const std::string &bytes, Outcome &outcome) {
    output::MessageReader reader(bytes);
    output::FileResult &result = outcome.result;
    uint64_t status = 0, failure = 0;
    std::string report;
    std::vector<std::string> warnings;
    if (!reader.Number(status) || status > uint64_t(output::Status::Failed) || !reader.Number(failure) ||
        !reader.Text(result.path) || !reader.Text(result.reason) || !reader.Texts(result.outputs) ||
        !reader.Text(outcome.out) || !reader.Texts(outcome.notes) || !reader.Text(report) || !reader.Texts(warnings) ||
        !reader.AtEnd())
        return false;
    result.status = output::Status(status);
    result.failure = output::Failure(failure);
    outcome.reportLine = std::move(report);
    outcome.warningLines = std::move(warnings);
    return true;
}

DrawWorkers::DrawWorkers(size_t count, const FileWork &work, const std::vector<std::string> &paths)
    : processes_(count, FileTask(work, paths)) {}

Outcome DrawWorkers::Run(size_t index, const std::string &path) {
    const output::WorkerProcesses::Answer answer = processes_.Run(output::MessageWriter().Number(index).bytes());
    Outcome outcome;
    if (answer.bytes && DecodeOutcome(*answer.bytes, outcome)) return outcome;
    // Interrupted with the run: the run's own interruption ends the program.
    YieldToInterruption(answer.interrupted ? kInterruptionGrace : std::chrono::milliseconds(0));
    return Failed(path, answer.bytes ? "a worker's answer could not be read" : answer.ended);
}

}  // namespace ppt95::cli
