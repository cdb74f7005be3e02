#include "server/work_gate.h"

#include <algorithm>

namespace ppt95::server {

WorkGate::WorkGate(size_t workers, size_t queued) : workers_(std::max<size_t>(workers, 1)), queued_(queued) {
    try {
        for (size_t index = 0; index < workers_; ++index) threads_.emplace_back([this] { Work(); });
    } catch (...) {
        Stop();
        throw;
    }
}

WorkGate::~WorkGate() { Stop(); }

void WorkGate::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread &thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

bool WorkGate::Run(const std::function<void()> &work) {
    Job job;
    job.work = &work;
    std::unique_lock lock(mutex_);
    if (busy_ + jobs_.size() >= workers_ + queued_) return false;
    jobs_.push_back(&job);
    ready_.notify_one();
    job.finished.wait(lock, [&job] { return job.done; });
    lock.unlock();
    if (job.error) std::rethrow_exception(job.error);
    return true;
}

void WorkGate::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job *job = jobs_.front();
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        try {
            (*job->work)();
        } catch (...) {
            job->error = std::current_exception();
        }
        lock.lock();
        --busy_;
        job->done = true;
        // Under the lock: the job lives on its waiter's stack until it sees done.
        job->finished.notify_one();
    }
}

size_t WorkGate::busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

size_t WorkGate::waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

}  // namespace ppt95::server
