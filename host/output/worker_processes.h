// Work done in processes of its own. The drawing libraries keep their font
// caches for the whole process and cannot draw on several threads at full
// speed (render/glyph_lock.h); workers forked before a program starts its
// threads share nothing, and one that dies takes only its own task with it.
// Tasks and answers cross a pipe as bytes (Message below).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ppt95::output {

class WorkerProcesses {
public:
    // The request's answer, made in a worker. Never given an empty request.
    using Task = std::function<std::string(const std::string &request)>;

    // What a worker does with SIGINT, SIGTERM and SIGHUP: take them as an
    // interruption (remove its temporaries and end, as the programs do), or
    // leave them to the program, ending only when the program does.
    enum class Signals { CleanUpAndEnd, EndWithTheProgram };

    // Forks `count` workers; call before the program starts other threads
    // that take locks (a worker starts with the locks as the fork found them).
    WorkerProcesses(size_t count, Task task, Signals signals = Signals::CleanUpAndEnd);
    ~WorkerProcesses();
    WorkerProcesses(const WorkerProcesses &) = delete;
    WorkerProcesses &operator=(const WorkerProcesses &) = delete;

    struct Answer {
        std::optional<std::string> bytes;  // none when the worker ended first
        std::string ended;                  // then how, for a person
        bool interrupted = false;           // by SIGINT, SIGTERM or SIGHUP
    };
    // The answer of an idle worker, or of this process when none is left;
    // safe to call from many threads at once.
    Answer Run(const std::string &request);

    struct Worker;

private:
    std::unique_ptr<Worker> Start();
    std::unique_ptr<Worker> Take();
    void Give(std::unique_ptr<Worker> worker);
    void Forget(const Worker &worker);

    Task task_;
    Signals signals_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> idle_;
    std::vector<int> parentEnds_;  // of every worker's pipes, closed in each new worker
};

// Ends every worker of this process (SIGTERM, which each takes as an
// interruption: it removes its temporaries) and waits a little for them.
void EndWorkersInUse();

// For the end of an interrupted run: the workers end first, removing their
// own temporaries, then this process's are removed (sink::RemoveTemporariesInUse).
void RemoveTemporariesInUse();

// Fields of a request or an answer, in order.
class MessageWriter {
public:
    MessageWriter &Number(uint64_t value);
    MessageWriter &Text(const std::string &text);
    MessageWriter &Texts(const std::vector<std::string> &texts);
    const std::string &bytes() const & { return bytes_; }
    std::string bytes() && { return std::move(bytes_); }  // of a writer that ends with the expression

private:
    std::string bytes_;
};

class MessageReader {
public:
    explicit MessageReader(const std::string &bytes) : bytes_(bytes) {}
    // It reads the bytes where they are: they must outlive it.
    explicit MessageReader(std::string &&) = delete;
    bool Number(uint64_t &value);
    bool Text(std::string &text);
    bool Texts(std::vector<std::string> &texts);
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const std::string &bytes_;
    size_t at_ = 0;
};

}  // namespace ppt95::output
