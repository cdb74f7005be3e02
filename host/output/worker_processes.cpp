#include "host/output/worker_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "host/output/signal_thread.h"
#include "host/sink/atomic_files.h"

namespace ppt95::output {
namespace {

constexpr int kWorkerFailed = 1;
constexpr size_t kNumberSize = 8;
// How long an interrupted program waits for its workers to remove their temporaries.
constexpr auto kWorkersEnd = std::chrono::seconds(3);
constexpr auto kWorkersPoll = std::chrono::milliseconds(5);

// The workers this process started and has not yet waited for.
struct LiveWorker {
    pid_t pid;
    int endSignal;  // SIGTERM for one that removes its temporaries, else SIGKILL
};
struct LiveWorkers {
    std::timed_mutex mutex;  // timed: a fork may have caught another thread holding it
    std::vector<LiveWorker> workers;

    void Add(pid_t pid, int endSignal) {
        std::lock_guard lock(mutex);
        workers.push_back({pid, endSignal});
    }
    void Remove(pid_t pid) {
        std::lock_guard lock(mutex);
        std::erase_if(workers, [pid](const LiveWorker &worker) { return worker.pid == pid; });
    }
};
LiveWorkers &Live() {
    static LiveWorkers live;
    return live;
}

// ---- Pipes ---------------------------------------------------------------------

// A worker ended while it is written to (an interrupted program ends its
// workers from another thread) must not end the program with SIGPIPE: the
// write fails instead, and the signal it raised is taken back. The thread's
// own signal is held, not the process's disposition changed, so that output
// to a closed pipe still ends the program as it always has.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~PipeSignalHeld() {
        if (!pendingBefore_) {
            const timespec now{};
            while (::sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld &) = delete;
    PipeSignalHeld &operator=(const PipeSignalHeld &) = delete;

private:
    sigset_t pipe_;
    sigset_t before_;
    bool pendingBefore_ = false;
};

bool WriteAll(int fd, const char *data, size_t size) {
    const PipeSignalHeld held;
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

// A message is its length, then its bytes; an empty one stops a worker.
bool Send(int fd, const std::string &message) {
    const std::string size = MessageWriter().Number(message.size()).bytes();
    return WriteAll(fd, size.data(), size.size()) && WriteAll(fd, message.data(), message.size());
}

bool Receive(int fd, std::string &message) {
    std::string size(kNumberSize, '\0');
    uint64_t length = 0;
    if (!ReadAll(fd, size.data(), size.size()) || !MessageReader(size).Number(length)) return false;
    try {
        message.resize(length);
    } catch (const std::exception &) {
        return false;
    }
    return ReadAll(fd, message.data(), length);
}

// ---- The worker's side ---------------------------------------------------------

// The program's own interruption thread is not forked with the process: the
// worker takes the signals itself, removes what it had begun and ends.
sigset_t InterruptionSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, number);
    return signals;
}

void CleanUpOnSignalsInWorker() {
    TakeSignals(InterruptionSignals(), [](int number) {
        sink::RemoveTemporariesInUse();  // a worker's own: it has no workers, and its siblings are not its to end
        ::_exit(kExitBySignal + number);
    });
}

[[noreturn]] void Serve(int requests, int answers, const WorkerProcesses::Task &task, pid_t parent,
                        WorkerProcesses::Signals signals) {
    // A worker left behind by a program that ended is ended with it.
    const bool cleansUp = signals == WorkerProcesses::Signals::CleanUpAndEnd;
    ::prctl(PR_SET_PDEATHSIG, cleansUp ? SIGTERM : SIGKILL);
    if (::getppid() != parent) ::_exit(kWorkerFailed);
    if (cleansUp) {
        CleanUpOnSignalsInWorker();
    } else {
        const sigset_t ignored = InterruptionSignals();
        ::pthread_sigmask(SIG_BLOCK, &ignored, nullptr);
    }
    std::string request;
    while (Receive(requests, request) && !request.empty()) {
        if (!Send(answers, task(request))) break;
    }
    // Nothing of the program's own (buffers, folders, handles) is the worker's to end.
    ::_exit(0);
}

std::string Ended(int status) {
    if (WIFSIGNALED(status)) {
        const int number = WTERMSIG(status);
        return "the process working on it ended with signal " + std::to_string(number) + " (" + strsignal(number) + ")";
    }
    return "the process working on it ended with exit code " + std::to_string(WEXITSTATUS(status));
}

bool Interrupted(int status) {
    int number = 0;
    if (WIFSIGNALED(status)) number = WTERMSIG(status);
    if (WIFEXITED(status) && WEXITSTATUS(status) > kExitBySignal) number = WEXITSTATUS(status) - kExitBySignal;
    return number == SIGINT || number == SIGTERM || number == SIGHUP;
}

// Looked at, not waited for: the thread that ran the worker's task reaps it
// and learns how it ended (a worker reaped here would seem to have exited 0).
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    return info.si_pid != 0;
}

}  // namespace

void RemoveTemporariesInUse() {
    EndWorkersInUse();
    sink::RemoveTemporariesInUse();
}

void EndWorkersInUse() {
    std::vector<LiveWorker> workers;
    {
        std::unique_lock lock(Live().mutex, std::defer_lock);
        if (!lock.try_lock_for(kWorkersPoll * 20)) return;
        workers = Live().workers;
    }
    for (const LiveWorker &worker : workers) ::kill(worker.pid, worker.endSignal);
    const auto until = std::chrono::steady_clock::now() + kWorkersEnd;
    for (const LiveWorker &worker : workers) {
        while (!HasEnded(worker.pid) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kWorkersPoll);
    }
}

// ---- Messages --------------------------------------------------------------------

MessageWriter &MessageWriter::Number(uint64_t value) {
    for (size_t byte = 0; byte < kNumberSize; ++byte) bytes_.push_back(char((value >> (8 * byte)) & 0xFF));
    return *this;
}

MessageWriter &MessageWriter::Text(const std::string &text) {
    Number(text.size());
    bytes_ += text;
    return *this;
}

MessageWriter &MessageWriter::Texts(const std::vector<std::string> &texts) {
    Number(texts.size());
    for (const std::string &text : texts) Text(text);
    return *this;
}

bool MessageReader::Number(uint64_t &value) {
    if (bytes_.size() - at_ < kNumberSize) return false;
    value = 0;
    for (size_t byte = 0; byte < kNumberSize; ++byte) value |= uint64_t(uint8_t(bytes_[at_++])) << (8 * byte);
    return true;
}

bool MessageReader::Text(std::string &text) {
    uint64_t size = 0;
    if (!Number(size) || size > bytes_.size() - at_) return false;
    text.assign(bytes_, at_, size);
    at_ += size;
    return true;
}

bool MessageReader::Texts(std::vector<std::string> &texts) {
    uint64_t count = 0;
    // Each text takes at least its length's bytes.
    if (!Number(count) || count > (bytes_.size() - at_) / kNumberSize) return false;
    texts.resize(count);
    for (std::string &text : texts)
        if (!Text(text)) return false;
    return true;
}

// ---- The pool ----------------------------------------------------------------------

struct WorkerProcesses::Worker {
    pid_t pid = -1;
    int requests = -1;  // to the worker
    int answers = -1;   // from it

    ~Worker() {
        if (requests >= 0) ::close(requests);
        if (answers >= 0) ::close(answers);
        if (pid > 0) Wait();
    }
    // Ended, if it has not ended itself, and waited for.
    int Reap() {
        ::kill(pid, SIGKILL);
        return Wait();
    }
    int Wait() {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        Live().Remove(pid);
        pid = -1;
        return status;
    }
};

WorkerProcesses::WorkerProcesses(size_t count, Task task, Signals signals) : task_(std::move(task)), signals_(signals) {
    for (size_t started = 0; started < count; ++started) {
        std::unique_ptr<Worker> worker = Start();
        if (worker) idle_.push_back(std::move(worker));
    }
}

// Each idle worker is told to stop, then waited for.
WorkerProcesses::~WorkerProcesses() {
    for (const std::unique_ptr<Worker> &worker : idle_) Send(worker->requests, {});
    idle_.clear();
}

std::unique_ptr<WorkerProcesses::Worker> WorkerProcesses::Start() {
    int toWorker[2], fromWorker[2];
    if (::pipe2(toWorker, O_CLOEXEC) != 0) return nullptr;
    if (::pipe2(fromWorker, O_CLOEXEC) != 0) {
        ::close(toWorker[0]);
        ::close(toWorker[1]);
        return nullptr;
    }
    auto worker = std::make_unique<Worker>();
    worker->requests = toWorker[1];
    worker->answers = fromWorker[0];
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t parent = ::getpid();
    std::unique_lock lock(mutex_);
    worker->pid = ::fork();
    if (worker->pid == 0) {
        // The other workers' pipes and processes are theirs and the program's alone.
        for (const int end : parentEnds_) ::close(end);
        Live().workers.clear();
        ::close(toWorker[1]);
        ::close(fromWorker[0]);
        Serve(toWorker[0], fromWorker[1], task_, parent, signals_);
    }
    ::close(toWorker[0]);
    ::close(fromWorker[1]);
    if (worker->pid < 0) return nullptr;
    Live().Add(worker->pid, signals_ == Signals::CleanUpAndEnd ? SIGTERM : SIGKILL);
    parentEnds_.insert(parentEnds_.end(), {worker->requests, worker->answers});
    return worker;
}

std::unique_ptr<WorkerProcesses::Worker> WorkerProcesses::Take() {
    std::lock_guard lock(mutex_);
    if (idle_.empty()) return nullptr;
    std::unique_ptr<Worker> worker = std::move(idle_.back());
    idle_.pop_back();
    return worker;
}

void WorkerProcesses::Give(std::unique_ptr<Worker> worker) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(worker));
}

// Its pipes' numbers may be given to new pipes once closed.
void WorkerProcesses::Forget(const Worker &worker) {
    std::lock_guard lock(mutex_);
    std::erase_if(parentEnds_, [&](int end) { return end == worker.requests || end == worker.answers; });
}

// A worker that died is not replaced: forked now, while other threads may
// hold locks (the interrupted program's among them), a new one could start
// with a lock no thread of its own will ever release.
WorkerProcesses::Answer WorkerProcesses::Run(const std::string &request) {
    std::unique_ptr<Worker> worker = Take();
    if (!worker) return {task_(request), {}, false};
    Answer answer;
    std::string bytes;
    if (Send(worker->requests, request) && Receive(worker->answers, bytes)) {
        Give(std::move(worker));
        answer.bytes = std::move(bytes);
        return answer;
    }
    const int status = worker->Reap();
    Forget(*worker);
    answer.ended = Ended(status);
    answer.interrupted = Interrupted(status);
    return answer;
}

}  // namespace ppt95::output
