// The threads that hold client connections, apart from the document workers
// (work_gate.h): a connection waiting for its client's next byte costs a
// thread that sleeps, never a worker, so idle or slow clients block nobody.
// The threads are bounded, and so are the connections waiting for one; a
// connection beyond both, or one no thread can be started for, is answered
// 503 on the accepting thread at once. The threads have small stacks (they
// hold connections; documents are read and drawn on the workers), so that
// hundreds of them fit an address-space limit.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace ppt95::server {

class ConnectionPool {
public:
    ConnectionPool(size_t maxThreads, size_t maxPending);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool &) = delete;
    ConnectionPool &operator=(const ConnectionPool &) = delete;

    // Runs `connection` on a pool thread, starting one when none is free and
    // the bound allows; when the pending queue is full too, or no thread can
    // take it, runs it here with Refusing() true, for the connection to be
    // answered 503 and closed. Never throws.
    void Enqueue(std::function<void()> connection) noexcept;
    // Runs what is pending, then ends every thread.
    void Shutdown();

    // When no connection has come for a while: gives the memory of a burst
    // back to the system once every thread is idle again.
    void OnIdle();

    // True while the current thread runs a connection to refuse.
    static bool Refusing() noexcept;

    // The stack of each connection thread.
    static size_t StackBytes() noexcept;

private:
    static void *Start(void *pool);
    bool StartThread();  // with mutex_ held; false when the system has no room for one
    void Work();

    const size_t maxThreads_;
    const size_t maxPending_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> pending_;
    std::vector<pthread_t> threads_;
    size_t idle_ = 0;
    bool shutdown_ = false;
    bool servedSinceTrim_ = false;
};

}  // namespace ppt95::server
