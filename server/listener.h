// The HTTP server with the connection handling a service behind a load
// balancer needs: connections on a ConnectionPool, an answer of 503 for a
// connection beyond its bounds, and a stop that finishes what was accepted.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <httplib.h>

#include "server/connection_pool.h"

namespace ppt95::server {

struct ConnectionLimits {
    std::chrono::seconds readTimeout{10};    // the longest wait for any byte a client owes
    std::chrono::seconds writeTimeout{10};   // the longest wait for a client to take bytes
    std::chrono::seconds keepAlive{5};       // an idle kept-alive connection is closed after this
    size_t requestsPerConnection = 100;
    int retryAfterSeconds = 1;               // what a 503 asks the client to wait
};

class Listener : public httplib::Server {
public:
    Listener(ConnectionPool &pool, const ConnectionLimits &limits);
    ~Listener() override;
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    // Call after binding: lets a burst of connections wait in the kernel
    // instead of being turned away (the library asks for a backlog of 5).
    void WidenBacklog();

    // Stops accepting, from any thread: the connections waiting to be
    // accepted are taken and served first; idle connections close; every
    // request already received is answered. listen() then returns. Once only.
    void Drain();
    bool draining() const noexcept { return draining_; }
    // Returns once Drain, begun on any thread, has handed on every connection.
    void AwaitDrained();

private:
    bool process_and_close_socket(socket_t sock) override;
    // Whether the client sends a request: waits up to the keep-alive time
    // (the read timeout for a connection's first), less once draining.
    bool AwaitRequest(socket_t sock, bool first) const;
    // Accepts what waits on the listening socket, hands it to the pool, closes the socket.
    void TakeWaitingConnections(socket_t listening);

    ConnectionPool &pool_;
    ConnectionLimits limits_;
    std::atomic<bool> draining_{false};
    std::mutex drainMutex_;
    std::condition_variable drainedSignal_;
    bool drained_ = false;
    int wake_[2] = {-1, -1};  // a pipe that turns readable when draining starts
};

}  // namespace ppt95::server
