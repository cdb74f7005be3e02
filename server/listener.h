// The HTTP server with the connection handling a service behind a load
// balancer needs: connections on a ConnectionPool, an answer of 503 for a
// connection beyond its bounds, and a stop that finishes what was accepted.
// Every request's head is read here under caps and checked for framing a
// proxy could read otherwise (request_head.h); the HTTP library then parses
// that head and routes it, and the body is read here, held to the limit, so
// that no byte of a body is ever read as a request.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <httplib.h>

#include "server/connection_pool.h"

namespace ppt95::server {

class ClientConnection;  // listener.cpp

struct ConnectionLimits {
    std::chrono::seconds readTimeout{10};    // the longest wait for any byte a client owes
    std::chrono::seconds writeTimeout{10};   // the longest wait for a client to take bytes
    std::chrono::seconds keepAlive{5};       // an idle kept-alive connection is closed after this
    std::chrono::seconds headTimeout{30};    // the longest a request's head may take to arrive
    size_t requestsPerConnection = 100;
    int retryAfterSeconds = 1;               // what a 503 asks the client to wait
    uint64_t maxBody = uint64_t{256} << 20;  // bytes of one request's body, as it arrives
};

// How reading a request's body ended.
enum class BodyRead {
    Done,       // the whole body, within the limit
    TooLarge,   // past ConnectionLimits::maxBody
    Malformed,  // chunked framing that is not
    Failed,     // the client went away, was too slow, or the reader stopped
};

class Listener : public httplib::Server {
public:
    Listener(ConnectionPool &pool, const ConnectionLimits &limits);
    ~Listener() override;
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    // Called with every answer the HTTP library writes (in place of its logger).
    void OnAnswer(httplib::Logger logger) { answered_ = std::move(logger); }
    // Called with the path (empty when unknown) and status of each request
    // answered here before it reached the library: a head past its caps or
    // malformed, or a body announced past the limit.
    void OnRefusal(std::function<void(const std::string &path, int status)> refused) { refused_ = std::move(refused); }
    // The status that refuses a body sent with a method to a path (404 or
    // 405), 0 when a route reads it: a body announced past the limit is then
    // refused for where it is sent before it is refused for its size.
    using BodyRouteStatus = std::function<int(const std::string &method, const std::string &path)>;
    void OnBodyRoute(BodyRouteStatus status) { bodyRouteStatus_ = std::move(status); }

    // Call after binding: lets a burst of connections wait in the kernel
    // instead of being turned away (the library asks for a backlog of 5).
    void WidenBacklog();

    // Accepts connections until Drain, then takes those waiting to be
    // accepted and returns true; false when the listening socket failed.
    bool Run();

    // Stops accepting, from any thread: the connections waiting to be
    // accepted are taken and served first; idle connections close; every
    // request already received is answered.
    void Drain();
    bool draining() const noexcept { return draining_; }

    // The body of the request the calling thread is answering, piece by
    // piece into `sink` (false from it stops the reading: Failed). A client
    // waiting on "Expect: 100-continue" is asked for it now, not before.
    static BodyRead ReadBody(const std::function<bool(std::string_view)> &sink);

private:
    void ServeSocket(int sock);
    // One request; false when the connection is to close after it.
    bool ServeRequest(ClientConnection &connection, bool last);
    void Refuse(ClientConnection &connection, int status, std::string_view reason, std::string_view path) const;
    // Whether the client sends a request: waits up to the keep-alive time
    // (the read timeout for a connection's first), less once draining.
    bool AwaitRequest(int sock, bool first) const;
    // Accepts what waits on the listening socket and hands it to the pool.
    void TakeWaitingConnections(int listening);
    // An accepted connection to the pool, which serves it or refuses it.
    void Hand(int sock);

    ConnectionPool &pool_;
    ConnectionLimits limits_;
    httplib::Logger answered_;
    std::function<void(const std::string &, int)> refused_;
    BodyRouteStatus bodyRouteStatus_;
    std::atomic<bool> draining_{false};
    std::mutex wakeMutex_;    // held while the pipe is written, and closed
    int wake_[2] = {-1, -1};  // a pipe that turns readable when draining starts
};

}  // namespace ppt95::server
