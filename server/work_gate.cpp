/*
 * Admits, queues or refuses requests by two counters under one mutex; a Ticket's destructor calls
 * Leave, which frees the worker and wakes one waiter.
 */
#include "server/work_gate.h"

#include <algorithm>

namespace ppt95::server {

// Zero workers is raised to one, because otherwise no waiter could ever be admitted.
WorkGate::WorkGate(size_t workers, size_t queued) : workers_(std::max<size_t>(workers, 1)), queued_(queued) {}

std::optional<WorkGate::Ticket> WorkGate::Enter() {
    std::unique_lock lock(mutex_);
    if (busy_ >= workers_) {
        if (waiting_ >= queued_) return std::nullopt;
        ++waiting_;
        // The wait releases the mutex, so a newcomer may take the freed worker first; the
        // predicate then sends this thread back to waiting.
        freed_.wait(lock, [this] { return busy_ < workers_; });
        --waiting_;
    }
    ++busy_;
    return std::optional<Ticket>(std::in_place, *this);
}

void WorkGate::Leave() {
    {
        std::lock_guard lock(mutex_);
        --busy_;
    }
    freed_.notify_one();
}

size_t WorkGate::busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

size_t WorkGate::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

}  // namespace ppt95::server
