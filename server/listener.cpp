#include "server/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <thread>

#include "server/chunked_body.h"
#include "server/names.h"
#include "server/request_head.h"

namespace ppt95::server {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadBufferBytes = 16 * 1024;
constexpr size_t kRefusalDrainBytes = 64 * 1024;
// After an answer that leaves some of the request unread, what the client
// still sends is read and dropped for this long before the connection
// closes, so that the close does not reset the answer out of its hands.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr size_t kLingerBytes = 512 * 1024;
constexpr int kBacklog = 1024;
constexpr int kIdleMs = 100;
// When the process has no descriptor or memory for another connection, it
// waits in the kernel's queue while those held end.
constexpr std::chrono::milliseconds kAcceptPause{10};

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::string_view kBusyAnswer =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 38\r\nConnection: close\r\n\r\nthe server is busy; try again shortly\n";
constexpr std::string_view kOutOfMemoryAnswer =
    "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 46\r\nConnection: close\r\n\r\nthe server ran out of memory for this request\n";
constexpr std::string_view kInternalErrorAnswer =
    "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 15\r\nConnection: close\r\n\r\ninternal error\n";

int Milliseconds(std::chrono::milliseconds time) { return static_cast<int>(time.count()); }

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

const char *StatusText(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 417: return "Expectation Failed";
        case 431: return "Request Header Fields Too Large";
        case 501: return "Not Implemented";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

// What a refusal quotes of a path, at most.
constexpr size_t kMaxQuotedPathBytes = 200;

// The method of a request line.
std::string MethodOf(std::string_view head) { return std::string(head.substr(0, head.find(' '))); }

// The path of a request line, for the metrics; empty when there is none.
std::string_view PathOf(std::string_view head) {
    const size_t start = head.find(' ');
    if (start == std::string_view::npos) return {};
    const size_t end = head.find_first_of(" ?\r\n", start + 1);
    return head.substr(start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
}

}  // namespace

// A connected socket, read through a buffer, with time limits on every wait.
class ClientConnection {
public:
    ClientConnection(int sock, const ConnectionLimits &limits)
        : sock_(sock),
          readMs_(Milliseconds(limits.readTimeout)),
          writeMs_(Milliseconds(limits.writeTimeout)) {}

    int socket() const noexcept { return sock_; }
    int readMs() const noexcept { return readMs_; }

    std::string_view Buffered() const noexcept { return {buffer_.data() + start_, end_ - start_}; }
    void Take(size_t count) noexcept { start_ += std::min(count, end_ - start_); }

    // When nothing is buffered, waits up to `timeoutMs` for more: the count
    // received, 0 when the client closed, -1 on time out or error.
    ssize_t Fill(int timeoutMs) {
        if (start_ != end_) return static_cast<ssize_t>(end_ - start_);
        if (!Ready(sock_, POLLIN, timeoutMs)) return -1;
        for (;;) {
            const ssize_t count = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
            if (count < 0 && errno == EINTR) continue;
            if (count > 0) {
                start_ = 0;
                end_ = static_cast<size_t>(count);
            }
            return count;
        }
    }

    ssize_t SendSome(const char *bytes, size_t size) {
        if (!Ready(sock_, POLLOUT, writeMs_)) return -1;
        for (;;) {
            const ssize_t count = ::send(sock_, bytes, size, MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR) continue;
            return count;
        }
    }

    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t count = SendSome(bytes.data(), bytes.size());
            if (count <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(count));
        }
        return true;
    }

    // Closes; when the client may still be sending, first reads and drops
    // what comes, for a bounded while, after saying no more will be sent.
    void Close(bool linger) {
        ::shutdown(sock_, SHUT_WR);
        if (linger) {
            const auto until = Clock::now() + kLingerTime;
            size_t dropped = 0;
            while (dropped < kLingerBytes) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
                if (left.count() <= 0 || !Ready(sock_, POLLIN, Milliseconds(left))) break;
                const ssize_t count = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
                if (count <= 0) break;
                dropped += static_cast<size_t>(count);
            }
        }
        ::close(sock_);
    }

private:
    int sock_;
    int readMs_;
    int writeMs_;
    std::array<char, kReadBufferBytes> buffer_{};
    size_t start_ = 0;
    size_t end_ = 0;
};

namespace {

// One request as the HTTP library reads it: the checked head, then exactly
// the body its framing gives, chunks decoded, and nothing after.
class Exchange : public httplib::Stream {
public:
    Exchange(ClientConnection &connection, const RequestHead &head, uint64_t maxBody)
        : connection_(connection), head_(head), left_(head.length), chunks_(maxBody) {}

    bool is_readable() const override {
        return sent_ < head_.forLibrary.size() || !pending_.empty() || !connection_.Buffered().empty() ||
               (!BodyEnded() && Ready(connection_.socket(), POLLIN, connection_.readMs()));
    }
    bool is_writable() const override { return true; }

    ssize_t read(char *into, size_t size) override {
        if (sent_ < head_.forLibrary.size()) {
            const size_t count = std::min(size, head_.forLibrary.size() - sent_);
            std::memcpy(into, head_.forLibrary.data() + sent_, count);
            sent_ += count;
            return static_cast<ssize_t>(count);
        }
        if (pending_.empty()) {
            const BodyRead ended = NextPiece(pending_);
            if (pending_.empty()) return ended == BodyRead::Done ? 0 : -1;
        }
        const size_t count = std::min(size, pending_.size());
        std::memcpy(into, pending_.data(), count);
        pending_.remove_prefix(count);
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char *bytes, size_t size) override {
        wrote_ = true;
        return connection_.SendSome(bytes, size);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getpeername(connection_.socket(), reinterpret_cast<sockaddr *>(&address), &length) == 0)
            AddressOf(address, ip, port);
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getsockname(connection_.socket(), reinterpret_cast<sockaddr *>(&address), &length) == 0)
            AddressOf(address, ip, port);
    }
    socket_t socket() const override { return connection_.socket(); }

    BodyRead ReadBody(const std::function<bool(std::string_view)> &sink) {
        std::string_view piece = pending_;
        pending_ = {};
        for (;;) {
            if (!piece.empty() && !sink(piece)) {
                stopped_ = true;
                return BodyRead::Failed;
            }
            const BodyRead ended = NextPiece(piece);
            if (piece.empty()) return ended;
        }
    }

    // Whether the next bytes on the connection begin another request.
    bool BodyComplete() const { return !stopped_ && pending_.empty() && BodyEnded(); }
    bool wrote() const noexcept { return wrote_; }
    bool answeredClose = false;  // the answer said Connection: close

private:
    bool BodyEnded() const {
        switch (head_.framing) {
            case Framing::None: return true;
            case Framing::Length: return left_ == 0;
            case Framing::Chunked: return chunks_.state() == ChunkDecoder::State::Done;
        }
        return true;
    }

    // The next bytes of the body, as a part of the connection's buffer;
    // empty at the end, with how it ended.
    BodyRead NextPiece(std::string_view &piece) {
        piece = {};
        for (;;) {
            if (head_.framing == Framing::Chunked) {
                switch (chunks_.state()) {
                    case ChunkDecoder::State::Going: break;
                    case ChunkDecoder::State::Done: return BodyRead::Done;
                    case ChunkDecoder::State::TooLarge: return BodyRead::TooLarge;
                    case ChunkDecoder::State::Malformed: return BodyRead::Malformed;
                }
            } else if (BodyEnded()) {
                return BodyRead::Done;
            }
            if (stopped_) return BodyRead::Failed;
            if (head_.expectContinue && !continued_) {
                continued_ = true;
                if (!connection_.Send(kContinue)) return Stop();
            }
            if (connection_.Fill(connection_.readMs()) <= 0) return Stop();
            const std::string_view buffered = connection_.Buffered();
            if (head_.framing == Framing::Length) {
                piece = buffered.substr(0, static_cast<size_t>(std::min<uint64_t>(left_, buffered.size())));
                left_ -= piece.size();
                connection_.Take(piece.size());
                return BodyRead::Done;
            }
            connection_.Take(chunks_.Next(buffered, piece));
            if (!piece.empty()) return BodyRead::Done;
        }
    }

    BodyRead Stop() {
        stopped_ = true;
        return BodyRead::Failed;
    }

    ClientConnection &connection_;
    const RequestHead &head_;
    size_t sent_ = 0;  // of the head, to the library
    uint64_t left_;    // of a Length body
    ChunkDecoder chunks_;
    std::string_view pending_;  // of a piece the library has read only part of
    bool continued_ = false;
    bool stopped_ = false;
    bool wrote_ = false;
};

thread_local Exchange *current = nullptr;

// The whole answer to a connection the server has no room for, written
// without waiting on the client and without allocating: what it sent so far
// is read and dropped first, so that closing does not reset the connection
// before the client reads the answer.
void RefuseBusy(int sock) {
    std::array<char, 4096> scratch{};
    size_t drained = 0;
    while (drained < kRefusalDrainBytes) {
        const ssize_t count = ::recv(sock, scratch.data(), scratch.size(), MSG_DONTWAIT);
        if (count <= 0) break;
        drained += static_cast<size_t>(count);
    }
    [[maybe_unused]] const ssize_t sent = ::send(sock, kBusyAnswer.data(), kBusyAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(sock, SHUT_WR);
    ::close(sock);
}

}  // namespace

Listener::Listener(ConnectionPool &pool, const ConnectionLimits &limits) : pool_(pool), limits_(limits) {
    set_payload_max_length(static_cast<size_t>(limits.maxBody));
    set_keep_alive_max_count(limits.requestsPerConnection);
    set_logger([this](const httplib::Request &req, const httplib::Response &res) {
        if (current != nullptr) current->answeredClose = res.get_header_value("Connection") == "close";
        if (answered_) answered_(req, res);
    });
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

Listener::~Listener() {
    // A Drain on another thread has written to the pipe before it closes.
    std::lock_guard lock(wakeMutex_);
    for (int fd : wake_) {
        if (fd >= 0) ::close(fd);
    }
}

BodyRead Listener::ReadBody(const std::function<bool(std::string_view)> &sink) {
    return current != nullptr ? current->ReadBody(sink) : BodyRead::Failed;
}

bool Listener::AwaitRequest(int sock, bool first) const {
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
        if (entries[0].revents != 0) return true;
        return Ready(sock, POLLIN, 0);
    }
}

void Listener::Refuse(ClientConnection &connection, int status, std::string_view reason, std::string_view path) const {
    const std::string body = std::string(reason) + "\n";
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                               "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    connection.Send(answer);
    if (refused_) refused_(std::string(path), status);
}

bool Listener::ServeRequest(ClientConnection &connection, bool last) {
    HeadScanner scanner;
    const auto deadline = Clock::now() + limits_.headTimeout;
    while (scanner.state() == HeadScanner::State::More) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const ssize_t received = left.count() > 0 ? connection.Fill(std::min(Milliseconds(left), connection.readMs())) : -1;
        if (received <= 0) {
            // A client that stops part way through its head is told why.
            if (received < 0 && scanner.started())
                Refuse(connection, 408, "the request's head did not arrive in time", PathOf(scanner.head()));
            return false;
        }
        connection.Take(scanner.Feed(connection.Buffered()));
    }
    if (scanner.state() == HeadScanner::State::Refused) {
        Refuse(connection, scanner.status(), scanner.reason(), PathOf(scanner.head()));
        return false;
    }
    const HeadCheck check = CheckHead(scanner.head(), limits_.maxBody);
    if (check.status != 0) {
        const std::string path(PathOf(scanner.head()));
        const std::string method = MethodOf(scanner.head());
        const int routeStatus = check.status == 413 && bodyRouteStatus_ ? bodyRouteStatus_(method, path) : 0;
        const std::string quoted = CleanText(path, kMaxQuotedPathBytes);
        if (routeStatus == 404) {
            Refuse(connection, 404, "no such route: " + quoted, path);
        } else if (routeStatus != 0) {
            Refuse(connection, routeStatus, CleanText(method, kMaxQuotedPathBytes) + " is not a method of " + quoted, path);
        } else {
            Refuse(connection, check.status, check.reason, path);
        }
        return false;
    }
    Exchange exchange(connection, check.head, limits_.maxBody);
    current = &exchange;
    bool ok = false;
    bool closed = false;
    try {
        ok = process_request(exchange, check.head.close || last, closed, nullptr);
    } catch (const std::bad_alloc &) {
        if (!exchange.wrote()) connection.Send(kOutOfMemoryAnswer);
    } catch (...) {
        if (!exchange.wrote()) connection.Send(kInternalErrorAnswer);
    }
    current = nullptr;
    return ok && !closed && !check.head.close && !last && !exchange.answeredClose && exchange.BodyComplete();
}

void Listener::ServeSocket(int sock) {
    if (ConnectionPool::Refusing()) {
        RefuseBusy(sock);
        return;
    }
    ClientConnection connection(sock, limits_);
    bool clean = true;
    try {
        for (size_t served = 0; served < limits_.requestsPerConnection; ++served) {
            if (connection.Buffered().empty() && !AwaitRequest(sock, served == 0)) break;
            const bool last = served + 1 == limits_.requestsPerConnection || draining_;
            const bool more = ServeRequest(connection, last);
            // What the client sent after the request it was answered is not read.
            clean = connection.Buffered().empty();
            if (!more) {
                clean = clean && !Ready(sock, POLLIN, 0);
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        // No memory for the head: the client is told, and the connection ends.
        connection.Send(kOutOfMemoryAnswer);
        clean = false;
    } catch (...) {
        clean = false;
    }
    connection.Close(!clean);
}

bool Listener::Run() {
    const int listening = svr_sock_.exchange(INVALID_SOCKET);
    if (listening == INVALID_SOCKET) return false;
    std::array<pollfd, 2> entries{pollfd{listening, POLLIN, 0}, pollfd{wake_[0], POLLIN, 0}};
    const nfds_t count = wake_[0] >= 0 ? 2 : 1;
    bool failed = false;
    while (!draining_) {
        entries[0].revents = entries[1].revents = 0;
        const int result = ::poll(entries.data(), count, kIdleMs);
        if (result < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        if (draining_) break;
        if (result == 0) {
            pool_.OnIdle();
            continue;
        }
        if ((entries[0].revents & (POLLERR | POLLNVAL)) != 0) {
            failed = true;
            break;
        }
        if ((entries[0].revents & POLLIN) == 0) continue;
        const int sock = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (sock < 0) {
            if (errno == EBADF || errno == EINVAL || errno == ENOTSOCK) {
                failed = true;
                break;
            }
            // Out of descriptors or memory: those held end first. Anything
            // else is the one connection's, already gone.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(kAcceptPause);
            continue;
        }
        Hand(sock);
    }
    if (!failed) TakeWaitingConnections(listening);
    ::shutdown(listening, SHUT_RDWR);
    ::close(listening);
    return !failed;
}

void Listener::WidenBacklog() {
    const socket_t listening = svr_sock_;
    // On Linux a second listen on a listening socket changes its backlog, up to the kernel's own
    // limit.
    if (listening != INVALID_SOCKET) ::listen(listening, kBacklog);
}

void Listener::Drain() {
    std::lock_guard lock(wakeMutex_);
    if (draining_.exchange(true)) return;
    if (wake_[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], "x", 1);
    }
}

void Listener::TakeWaitingConnections(int listening) {
    ::fcntl(listening, F_SETFL, ::fcntl(listening, F_GETFL) | O_NONBLOCK);
    for (;;) {
        const int sock = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (sock < 0) {
            if (errno == EINTR) continue;
            break;
        }
        Hand(sock);
    }
}

void Listener::Hand(int sock) {
    // An answer's head and body go out at once, not a delayed acknowledgement apart.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    pool_.Enqueue([this, sock] { ServeSocket(sock); });
}

}  // namespace ppt95::server
