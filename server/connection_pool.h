// The threads that hold client connections, apart from the document workers
// (work_gate.h): a connection waiting for its client's next byte costs a
// thread that sleeps, never a worker, so idle or slow clients block nobody.
// The threads are bounded, and so are the connections waiting for one; a
// connection beyond both is answered 503 on the accepting thread at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace ppt95::server {

class ConnectionPool {
public:
    ConnectionPool(size_t maxThreads, size_t maxPending);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool &) = delete;
    ConnectionPool &operator=(const ConnectionPool &) = delete;

    // Runs `connection` on a pool thread, starting one when none is free and
    // the bound allows; when the pending queue is full too, runs it here
    // with Refusing() true, for the connection to be answered 503 and closed.
    void Enqueue(std::function<void()> connection);
    // Runs what is pending, then ends every thread.
    void Shutdown();

    // When no connection has come for a while: gives the memory of a burst
    // back to the system once every thread is idle again.
    void OnIdle();

    // True while the current thread runs a connection to refuse.
    static bool Refusing() noexcept;

    // The task queue the HTTP server takes (it deletes it when it stops
    // listening): it hands connections to this pool, which outlives it.
    httplib::TaskQueue *NewQueue();

private:
    void Work();

    const size_t maxThreads_;
    const size_t maxPending_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> pending_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool shutdown_ = false;
    bool servedSinceTrim_ = false;
};

}  // namespace ppt95::server
