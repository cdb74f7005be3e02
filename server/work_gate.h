// The document workers: at most `workers` documents are read or drawn at
// once, each on a worker thread of its own (with the stack drawing needs),
// at most `queued` more wait for a turn, and a request beyond that is
// refused at once (503) instead of waiting without bound.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ppt95::server {

class WorkGate {
public:
    // Starts the workers; throws std::system_error when they cannot be started.
    WorkGate(size_t workers, size_t queued);
    // Ends the workers once nothing waits for them.
    ~WorkGate();
    WorkGate(const WorkGate &) = delete;
    WorkGate &operator=(const WorkGate &) = delete;

    // Runs `work` on a worker, after waiting for one if need be, and returns
    // once it has run, throwing what it threw; false, without running it,
    // when every worker is busy and the queue is full.
    bool Run(const std::function<void()> &work);

    size_t workers() const noexcept { return workers_; }
    size_t busy() const;
    size_t waiting() const;

private:
    struct Job {
        const std::function<void()> *work = nullptr;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable finished;
    };

    void Work();
    void Stop();

    const size_t workers_;
    const size_t queued_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job *> jobs_;
    std::vector<std::thread> threads_;
    size_t busy_ = 0;
    bool stopping_ = false;
};

}  // namespace ppt95::server
