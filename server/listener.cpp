/*
 * Serves HTTP connections on the pool's threads and stops without dropping what was accepted. The
 * library passes each accepted socket through the pool to process_and_close_socket, which either
 * writes a fixed 503 or answers requests one after another through a SocketStream, waiting in
 * AwaitRequest between them. Drain sets draining_, wakes the idle waits through a pipe, takes the
 * listening socket from the library and hands its waiting connections to the same pool.
 * AwaitDrained lets another thread wait for that hand-over, not for the answers themselves.
 */
#include "server/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ppt95::server {
namespace {

constexpr size_t kReadBufferBytes = 16 * 1024;
// Refuse stops reading once this much is dropped, sixteen full reads of its 4096-byte scratch, so
// a client that keeps sending cannot hold the thread.
constexpr size_t kRefusalDrainBytes = 64 * 1024;
constexpr int kBacklog = 1024;
constexpr std::chrono::milliseconds kIdleInterval{100};

int Milliseconds(std::chrono::seconds seconds) { return static_cast<int>(seconds.count() * 1000); }

// True also on a hang-up or error: the recv or send that follows then reports it at once. False
// means that the time ran out or poll failed; a timeout of 0 only looks.
bool Ready(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int result = ::poll(&entry, 1, timeoutMs);
        if (result < 0 && errno == EINTR) continue;
        return result > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

// The port arrives in network byte order, so the bytes 0x1F 0x90 become 8080. A family other than
// these two leaves ip empty and port as it was.
void AddressOf(const sockaddr_storage &address, std::string &ip, int &port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// A connected socket with time limits on every wait, read through a buffer
// (the request parser takes a byte at a time).
class SocketStream : public httplib::Stream {
public:
    SocketStream(int sock, const ConnectionLimits &limits)
        : sock_(sock), readMs_(Milliseconds(limits.readTimeout)), writeMs_(Milliseconds(limits.writeTimeout)) {}

    // The buffer is asked first, because poll sees only what the kernel still holds and would wait
    // for bytes already taken.
    bool is_readable() const override { return start_ < end_ || Ready(sock_, POLLIN, readMs_); }
    bool is_writable() const override { return Ready(sock_, POLLOUT, writeMs_); }

    // Refills only an empty buffer and may return less than asked: with 20 bytes left, a call for
    // 100 gets 20. Gives 0 when the client has closed its side, -1 on a timeout or error.
    ssize_t read(char *ptr, size_t size) override {
        if (start_ == end_) {
            if (!Ready(sock_, POLLIN, readMs_)) return -1;
            const ssize_t count = Receive(buffer_.data(), buffer_.size());
            if (count <= 0) return count;
            start_ = 0;
            end_ = static_cast<size_t>(count);
        }
        const size_t taken = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_.data() + start_, taken);
        start_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char *ptr, size_t size) override {
        if (!is_writable()) return -1;
        for (;;) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would by
            // default end the process. The count may be short of size.
            const ssize_t count = ::send(sock_, ptr, size, MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR) continue;
            return count;
        }
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getpeername(sock_, reinterpret_cast<sockaddr *>(&address), &length) == 0) AddressOf(address, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getsockname(sock_, reinterpret_cast<sockaddr *>(&address), &length) == 0) AddressOf(address, ip, port);
    }
    socket_t socket() const override { return sock_; }

    bool buffered() const { return start_ < end_; }

private:
    ssize_t Receive(char *into, size_t size) {
        for (;;) {
            const ssize_t count = ::recv(sock_, into, size, 0);
            if (count < 0 && errno == EINTR) continue;
            return count;
        }
    }

    int sock_;
    int readMs_;
    int writeMs_;
    std::array<char, kReadBufferBytes> buffer_{};
    size_t start_ = 0;
    size_t end_ = 0;
};

// The whole answer to a connection the server has no room for, written
// without waiting on the client: what it sent so far is read and dropped
// first, so that closing does not reset the connection before the client
// reads the answer.
void Refuse(int sock, int retryAfterSeconds) {
    std::array<char, 4096> scratch{};
    size_t drained = 0;
    while (drained < kRefusalDrainBytes) {
        const ssize_t count = ::recv(sock, scratch.data(), scratch.size(), MSG_DONTWAIT);
        if (count <= 0) break;
        drained += static_cast<size_t>(count);
    }
    const std::string body = "the server is busy; try again shortly\n";
    const std::string answer = "HTTP/1.1 503 Service Unavailable\r\nRetry-After: " + std::to_string(retryAfterSeconds) +
                               "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // With MSG_DONTWAIT an answer that finds no room in the socket's buffer is given up, since
    // this may run on the accepting thread.
    [[maybe_unused]] const ssize_t sent = ::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(sock, SHUT_WR);
}

}  // namespace

Listener::Listener(ConnectionPool &pool, const ConnectionLimits &limits) : pool_(pool), limits_(limits) {
    new_task_queue = [this] { return pool_.NewQueue(); };
    set_read_timeout(limits.readTimeout);
    set_write_timeout(limits.writeTimeout);
    set_keep_alive_timeout(limits.keepAlive.count());
    set_keep_alive_max_count(limits.requestsPerConnection);
    // The accepting thread looks up this often when no connection comes,
    // which is when the pool gives a burst's memory back.
    set_idle_interval(kIdleInterval);
    // An answer's head and body go out at once, not a delayed acknowledgement apart.
    set_tcp_nodelay(true);
    // Non-blocking, so that Drain's write cannot stall. If no pipe can be made, both ends are -1
    // and a connection already idle notices draining only when its keep-alive time runs out.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

Listener::~Listener() {
    for (int fd : wake_) {
        if (fd >= 0) ::close(fd);
    }
}

bool Listener::AwaitRequest(socket_t sock, bool first) const {
    // A fresh connection has its request on the way, so it gets the read
    // timeout even while draining; a kept-alive one only what has arrived.
    if (first) return Ready(sock, POLLIN, Milliseconds(limits_.readTimeout));
    if (draining_) return Ready(sock, POLLIN, 0);
    std::array<pollfd, 2> entries{pollfd{sock, POLLIN, 0}, pollfd{wake_[0], POLLIN, 0}};
    const nfds_t count = wake_[0] >= 0 ? 2 : 1;
    for (;;) {
        const int result = ::poll(entries.data(), count, Milliseconds(limits_.keepAlive));
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return false;
        // The socket is looked at before the pipe, so a request that arrives together with the
        // drain is still served.
        if (entries[0].revents != 0) return true;
        // Only the pipe ended this wait; one last look catches a request that has come in since.
        return Ready(sock, POLLIN, 0);
    }
}

bool Listener::process_and_close_socket(socket_t sock) {
    bool ok = false;
    if (ConnectionPool::Refusing()) {
        Refuse(sock, limits_.retryAfterSeconds);
    } else {
        SocketStream stream(sock, limits_);
        for (size_t served = 0; served < limits_.requestsPerConnection; ++served) {
            // Requests sent back to back may already sit in the stream's buffer, where a poll on
            // the socket cannot see them.
            if (!stream.buffered() && !AwaitRequest(sock, served == 0)) break;
            // Tells the library that the connection ends with this answer: at a limit of 100 that
            // is served == 99, or sooner for a request begun while draining.
            const bool last = served + 1 == limits_.requestsPerConnection || draining_;
            bool closed = false;
            ok = process_request(stream, last, closed, nullptr);
            if (!ok || closed || last) break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

void Listener::WidenBacklog() {
    const socket_t listening = svr_sock_;
    // On Linux a second listen on a listening socket changes its backlog, up to the kernel's own
    // limit.
    if (listening != INVALID_SOCKET) ::listen(listening, kBacklog);
}

void Listener::Drain() {
    // A later call returns at once, perhaps before the first has finished; AwaitDrained is the one
    // that waits.
    if (draining_.exchange(true)) return;
    // Nothing reads this byte, so the pipe stays readable and wakes every waiting AwaitRequest,
    // even one that tested draining_ just before it was set.
    if (wake_[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], "x", 1);
    }
    // The exchange leaves this call in sole charge of closing the socket, and the library's accept
    // loop ends when it finds the invalid value.
    const socket_t listening = svr_sock_.exchange(INVALID_SOCKET);
    if (listening != INVALID_SOCKET) TakeWaitingConnections(listening);
    {
        // Set under the mutex, or AwaitDrained could find drained_ false, miss the signal and
        // sleep on.
        std::lock_guard lock(drainMutex_);
        drained_ = true;
    }
    drainedSignal_.notify_all();
}

void Listener::AwaitDrained() {
    std::unique_lock lock(drainMutex_);
    drainedSignal_.wait(lock, [this] { return drained_; });
}

// The listening socket is made non-blocking so that accept4 fails once nobody waits, which ends
// the loop. On Linux the accepted sockets do not inherit that mode.
void Listener::TakeWaitingConnections(socket_t listening) {
    ::fcntl(listening, F_SETFL, ::fcntl(listening, F_GETFL) | O_NONBLOCK);
    for (;;) {
        const int sock = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (sock < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The job owns sock and closes it. It also holds this, so the listener must outlive the
        // job; when the pool is full the job runs right here as a refusal.
        pool_.Enqueue([this, sock] { process_and_close_socket(sock); });
    }
    ::shutdown(listening, SHUT_RDWR);
    ::close(listening);
}

}  // namespace ppt95::server
