// The head of an HTTP/1.1 request (request line and header fields) read
// from untrusted bytes under caps, and checked for the shapes by which a
// proxy in front and this server could read one stream as different
// requests (RFC 9112): the HTTP library is then given a head whose framing
// is already decided, and never sees the body's bytes as a request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ppt95::server {

inline constexpr size_t kMaxRequestLineBytes = 8192;
inline constexpr size_t kMaxFieldLineBytes = 8192;
inline constexpr size_t kMaxFields = 100;
inline constexpr size_t kMaxHeadBytes = 64 * 1024;

// Collects a head from the bytes as they come, up to its blank line, and
// refuses it as soon as it passes a cap: no more than kMaxHeadBytes are held.
class HeadScanner {
public:
    enum class State { More, Complete, Refused };

    // Takes what it needs of `bytes`; returns how many it took.
    size_t Feed(std::string_view bytes);

    State state() const noexcept { return state_; }
    bool started() const noexcept { return !head_.empty() || skipped_ != 0; }
    // When Complete: the head, blank line included.
    const std::string &head() const noexcept { return head_; }
    // When Refused: 414 or 431, and why.
    int status() const noexcept { return status_; }
    const char *reason() const noexcept { return reason_; }

private:
    void EndLine();
    void Refuse(int status, const char *reason);

    State state_ = State::More;
    std::string head_;
    size_t lineStart_ = 0;
    size_t lines_ = 0;
    size_t skipped_ = 0;  // empty lines before the request line
    int status_ = 0;
    const char *reason_ = "";
};

enum class Framing { None, Length, Chunked };

struct RequestHead {
    std::string method;
    std::string target;
    Framing framing = Framing::None;
    uint64_t length = 0;          // of a Length body
    bool expectContinue = false;  // the client waits for "100 Continue" before its body
    bool close = false;           // the client asked to close after this exchange
    // The head for the HTTP library: the same fields less the framing and
    // those it would act on wrongly (Transfer-Encoding, Expect, Range), and
    // Accept-Encoding reduced to gzip.
    std::string forLibrary;
};

struct HeadCheck {
    int status = 0;  // 0 when the head is good; else the status to answer before closing
    std::string reason;
    RequestHead head;
};

// Checks a complete head; a body announced longer than `maxBody` is 413.
HeadCheck CheckHead(std::string_view head, uint64_t maxBody);

}  // namespace ppt95::server
