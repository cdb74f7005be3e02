/*
 * Runs client connections on a bounded set of threads, started as they are needed. Enqueue puts a
 * connection on a bounded queue, or runs it on the calling thread marked as one to refuse; Work
 * takes connections off in order and runs them with the lock released. PoolQueue is the adapter
 * through which the HTTP library reaches the pool. Shutdown lets the threads empty the queue
 * before it joins them.
 */
#include "server/connection_pool.h"

#include <malloc.h>

namespace ppt95::server {
namespace {

thread_local bool refusing = false;

class PoolQueue : public httplib::TaskQueue {
public:
    explicit PoolQueue(ConnectionPool &pool) : pool_(pool) {}
    void enqueue(std::function<void()> fn) override { pool_.Enqueue(std::move(fn)); }
    void on_idle() override { pool_.OnIdle(); }
    // The pool drains when the whole server stops, not when one listener does.
    void shutdown() override {}

private:
    ConnectionPool &pool_;
};

}  // namespace

ConnectionPool::ConnectionPool(size_t maxThreads, size_t maxPending)
    : maxThreads_(maxThreads), maxPending_(maxPending) {}

ConnectionPool::~ConnectionPool() { Shutdown(); }

bool ConnectionPool::Refusing() noexcept { return refusing; }

httplib::TaskQueue *ConnectionPool::NewQueue() { return new PoolQueue(*this); }

void ConnectionPool::Enqueue(std::function<void()> connection) {
    {
        std::lock_guard lock(mutex_);
        if (pending_.size() < maxPending_) {
            pending_.push_back(std::move(connection));
            // A notified thread counts as idle until it holds the lock again, so idle threads are
            // weighed against all that is pending: with one idle and two pending, another thread
            // starts.
            if (idle_ < pending_.size() && threads_.size() < maxThreads_) threads_.emplace_back([this] { Work(); });
            ready_.notify_one();
            return;
        }
    }
    refusing = true;
    connection();
    refusing = false;
}

void ConnectionPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        ready_.wait(lock, [this] { return shutdown_ || !pending_.empty(); });
        --idle_;
        // Reached only after shutdown and with the queue empty, so pending connections still run
        // first.
        if (pending_.empty()) return;
        std::function<void()> connection = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        connection();
        lock.lock();
        servedSinceTrim_ = true;
    }
}

void ConnectionPool::OnIdle() {
    {
        std::lock_guard lock(mutex_);
        // A thread that is busy, or started but not yet waiting, keeps the two counts apart and
        // puts the trim off.
        if (!servedSinceTrim_ || !pending_.empty() || idle_ != threads_.size()) return;
        servedSinceTrim_ = false;
    }
    // Each thread's allocator arena keeps the bodies it held; an idle server returns them.
    ::malloc_trim(0);
}

void ConnectionPool::Shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        // Joined outside the lock, since Work needs mutex_ to finish; a second call finds no
        // threads here.
        threads.swap(threads_);
    }
    ready_.notify_all();
    for (std::thread &thread : threads) thread.join();
    // Pending work with no thread left (none was ever started) runs here.
    std::unique_lock lock(mutex_);
    while (!pending_.empty()) {
        std::function<void()> connection = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        connection();
        lock.lock();
    }
}

}  // namespace ppt95::server
