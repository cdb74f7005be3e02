#include "cli/draw_workers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>

#include "cli/exit_codes.h"
#include "host/output/output_files.h"

namespace ppt95::cli {
namespace {

// How long a thread whose worker was ended by an interruption waits for the
// run's own interruption to end it, before it calls the file failed.
constexpr auto kInterruptionGrace = std::chrono::seconds(5);
// The index that tells a worker its run has ended.
constexpr uint64_t kStopIndex = UINT64_MAX;

// ---- Encoding ------------------------------------------------------------------

void PutNumber(std::string &bytes, uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) bytes.push_back(char((value >> shift) & 0xFF));
}
void PutText(std::string &bytes, const std::string &text) {
    PutNumber(bytes, text.size());
    bytes += text;
}
void PutTexts(std::string &bytes, const std::vector<std::string> &texts) {
    PutNumber(bytes, texts.size());
    for (const std::string &text : texts) PutText(bytes, text);
}

class Decoder {
public:
    explicit Decoder(const std::string &bytes) : bytes_(bytes) {}
    bool Number(uint64_t &value) {
        if (bytes_.size() - at_ < 8) return false;
        value = 0;
        for (int shift = 0; shift < 64; shift += 8) value |= uint64_t(uint8_t(bytes_[at_++])) << shift;
        return true;
    }
    bool Text(std::string &text) {
        uint64_t size = 0;
        if (!Number(size) || size > bytes_.size() - at_) return false;
        text.assign(bytes_, at_, size);
        at_ += size;
        return true;
    }
    bool Texts(std::vector<std::string> &texts) {
        uint64_t count = 0;
        if (!Number(count) || count > bytes_.size() - at_) return false;
        texts.resize(count);
        for (std::string &text : texts)
            if (!Text(text)) return false;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const std::string &bytes_;
    size_t at_ = 0;
};

// ---- Pipes ---------------------------------------------------------------------

bool WriteAll(int fd, const char *data, size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= size_t(wrote);
    }
    return true;
}

bool ReadAll(int fd, char *data, size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= size_t(got);
    }
    return true;
}

bool SendMessage(int fd, const std::string &message) {
    std::string framed;
    PutNumber(framed, message.size());
    return WriteAll(fd, framed.data(), framed.size()) && WriteAll(fd, message.data(), message.size());
}

bool ReceiveMessage(int fd, std::string &message) {
    std::string size(8, '\0');
    if (!ReadAll(fd, size.data(), size.size())) return false;
    uint64_t length = 0;
    if (!Decoder(size).Number(length)) return false;
    message.resize(length);
    return ReadAll(fd, message.data(), length);
}

// ---- The worker's side -------------------------------------------------------------

// The run's interruption thread is not forked with the process: the worker
// takes the signals itself, removes what it had begun and ends.
void CleanUpOnSignalsInWorker() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, number);
    std::thread([signals] {
        int number = 0;
        while (::sigwait(&signals, &number) != 0) {
        }
        output::RemoveTemporariesInUse();
        ::_exit(kExitBySignal + number);
    }).detach();
}

Outcome WorkSafely(const FileWork &work, size_t index, const std::string &path) {
    try {
        return work(index, path);
    } catch (const std::exception &error) {
        Outcome outcome;
        outcome.result.path = path;
        outcome.result.Fail(output::Failure::CannotOpen, std::string("internal error: ") + error.what());
        return outcome;
    }
}

[[noreturn]] void ServeFiles(int requests, int answers, const FileWork &work, const std::vector<std::string> &paths,
                             pid_t parent) {
    // A worker left behind by a run that ended is ended with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(kExitFailed);
    CleanUpOnSignalsInWorker();
    std::string request;
    while (ReceiveMessage(requests, request)) {
        uint64_t index = 0;
        if (!Decoder(request).Number(index) || index >= paths.size()) break;
        const Outcome outcome = WorkSafely(work, size_t(index), paths[index]);
        if (!SendMessage(answers, EncodeOutcome(outcome))) break;
    }
    // Nothing of the run's own (buffers, folders, handles) is the worker's to end.
    ::_exit(kExitDone);
}

std::string Ended(int status) {
    if (WIFSIGNALED(status)) {
        const int number = WTERMSIG(status);
        return "the process drawing it ended with signal " + std::to_string(number) + " (" + strsignal(number) + ")";
    }
    return "the process drawing it ended with exit code " + std::to_string(WEXITSTATUS(status));
}

bool Interrupted(int status) {
    if (!WIFSIGNALED(status) && !(WIFEXITED(status) && WEXITSTATUS(status) > kExitBySignal)) return false;
    const int number = WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status) - kExitBySignal;
    return number == SIGINT || number == SIGTERM || number == SIGHUP;
}

}  // namespace

struct DrawWorkers::Worker {
    pid_t pid = -1;
    int requests = -1;  // to the worker
    int answers = -1;   // from it

    ~Worker() {
        if (requests >= 0) ::close(requests);
        if (answers >= 0) ::close(answers);
        if (pid > 0) ::waitpid(pid, nullptr, 0);
    }
    // Ended, if it has not ended itself, and waited for.
    int Reap() {
        int status = 0;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
        return status;
    }
};

std::string EncodeOutcome(const Outcome &outcome) {
    const output::FileResult &result = outcome.result;
    std::string bytes;
    PutNumber(bytes, uint64_t(result.status));
    PutNumber(bytes, uint64_t(result.failure));
    PutText(bytes, result.path);
    PutText(bytes, result.reason);
    PutTexts(bytes, result.outputs);
    PutText(bytes, outcome.out);
    PutTexts(bytes, outcome.notes);
    PutText(bytes, ReportLineOf(outcome));
    PutTexts(bytes, WarningLinesOf(outcome));
    return bytes;
}

bool DecodeOutcome(const std::string &bytes, Outcome &outcome) {
    Decoder decoder(bytes);
    output::FileResult &result = outcome.result;
    uint64_t status = 0, failure = 0;
    std::string report;
    std::vector<std::string> warnings;
    if (!decoder.Number(status) || status > uint64_t(output::Status::Failed) || !decoder.Number(failure) ||
        !decoder.Text(result.path) || !decoder.Text(result.reason) || !decoder.Texts(result.outputs) ||
        !decoder.Text(outcome.out) || !decoder.Texts(outcome.notes) || !decoder.Text(report) ||
        !decoder.Texts(warnings) || !decoder.AtEnd())
        return false;
    result.status = output::Status(status);
    result.failure = output::Failure(failure);
    outcome.reportLine = std::move(report);
    outcome.warningLines = std::move(warnings);
    return true;
}

DrawWorkers::DrawWorkers(size_t count, FileWork work, const std::vector<std::string> &paths)
    : work_(std::move(work)), paths_(paths) {
    for (size_t started = 0; started < count; ++started) {
        std::unique_ptr<Worker> worker = Start();
        if (worker) idle_.push_back(std::move(worker));
    }
}

// Each idle worker is told to stop, then waited for.
DrawWorkers::~DrawWorkers() {
    std::string stop;
    PutNumber(stop, kStopIndex);
    for (const std::unique_ptr<Worker> &worker : idle_) SendMessage(worker->requests, stop);
    idle_.clear();
}

std::unique_ptr<DrawWorkers::Worker> DrawWorkers::Start() {
    int toWorker[2], fromWorker[2];
    if (::pipe2(toWorker, O_CLOEXEC) != 0) return nullptr;
    if (::pipe2(fromWorker, O_CLOEXEC) != 0) {
        ::close(toWorker[0]);
        ::close(toWorker[1]);
        return nullptr;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t parent = ::getpid();
    std::unique_lock lock(mutex_);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The other workers' pipes are theirs and the run's alone.
        for (const int end : parentEnds_) ::close(end);
        ::close(toWorker[1]);
        ::close(fromWorker[0]);
        ServeFiles(toWorker[0], fromWorker[1], work_, paths_, parent);
    }
    ::close(toWorker[0]);
    ::close(fromWorker[1]);
    if (pid > 0) parentEnds_.insert(parentEnds_.end(), {toWorker[1], fromWorker[0]});
    lock.unlock();
    auto worker = std::make_unique<Worker>();
    worker->requests = toWorker[1];
    worker->answers = fromWorker[0];
    worker->pid = pid;
    if (pid < 0) return nullptr;
    return worker;
}

std::unique_ptr<DrawWorkers::Worker> DrawWorkers::Take() {
    std::lock_guard lock(mutex_);
    if (idle_.empty()) return nullptr;
    std::unique_ptr<Worker> worker = std::move(idle_.back());
    idle_.pop_back();
    return worker;
}

// Its pipes' numbers may be given to new pipes once closed.
void DrawWorkers::Forget(const Worker &worker) {
    std::lock_guard lock(mutex_);
    std::erase_if(parentEnds_, [&](int end) { return end == worker.requests || end == worker.answers; });
}

void DrawWorkers::Give(std::unique_ptr<Worker> worker) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(worker));
}

Outcome DrawWorkers::Run(size_t index, const std::string &path) {
    std::unique_ptr<Worker> worker = Take();
    // Without a process of its own (none could be started) the file is worked on here.
    if (!worker) worker = Start();
    if (!worker) return WorkSafely(work_, index, path);
    std::string request, answer;
    PutNumber(request, index);
    Outcome outcome;
    if (SendMessage(worker->requests, request) && ReceiveMessage(worker->answers, answer) &&
        DecodeOutcome(answer, outcome)) {
        Give(std::move(worker));
        return outcome;
    }
    const int status = worker->Reap();
    Forget(*worker);
    // Interrupted with the run: the run's own interruption ends the program.
    if (Interrupted(status)) std::this_thread::sleep_for(kInterruptionGrace);
    outcome = {};
    outcome.result.path = path;
    outcome.result.Fail(output::Failure::CannotOpen, "internal error: " + Ended(status));
    std::unique_ptr<Worker> replacement = Start();
    if (replacement) Give(std::move(replacement));
    return outcome;
}

}  // namespace ppt95::cli
