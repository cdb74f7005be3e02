// The document workers: at most `workers` documents are read or drawn at
// once, at most `queued` more wait for a turn, and a request beyond that is
// refused at once (503) instead of waiting without bound.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace ppt95::server {

class WorkGate {
public:
    // Holds one worker until destroyed.
    class Ticket {
    public:
        explicit Ticket(WorkGate &gate) : gate_(&gate) {}
        Ticket(Ticket &&other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
        Ticket &operator=(Ticket &&) = delete;
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;
        ~Ticket() {
            if (gate_ != nullptr) gate_->Leave();
        }

    private:
        WorkGate *gate_;
    };

    WorkGate(size_t workers, size_t queued);

    // A worker, after waiting for one if need be; nullopt when every worker
    // is busy and the queue is full.
    std::optional<Ticket> Enter();

    size_t workers() const noexcept { return workers_; }
    size_t busy() const;
    size_t waiting() const;

private:
    void Leave();

    const size_t workers_;
    const size_t queued_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    size_t busy_ = 0;
    size_t waiting_ = 0;
};

}  // namespace ppt95::server
