#include "server/request_head.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "server/http_text.h"

namespace ppt95::server {
namespace {

// Empty lines a client may send before its request line (after a body it
// ended with an extra CRLF); more is not HTTP.
constexpr size_t kMaxSkippedBytes = 8;
constexpr size_t kMaxLengthDigits = 19;

// The fields the HTTP library would act on itself, and wrongly for a server
// behind a proxy: the framing (read here), Expect (answered here, once the
// body is wanted), Range (generated answers are sent whole) and the names
// under which it records the peer's address.
constexpr std::string_view kWithheld[] = {"transfer-encoding", "content-length", "expect",      "range",
                                          "if-range",          "remote_addr",    "remote_port", "local_addr",
                                          "local_port"};

bool IsTokenChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= '0' && byte <= '9') return true;
    if ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z') return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar); }

// The elements of a comma-separated field value, trimmed; empty ones dropped.
std::vector<std::string_view> ListOf(std::string_view value) {
    std::vector<std::string_view> items;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(',', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view item = Trimmed(value.substr(start, end - start));
        if (!item.empty()) items.push_back(item);
        start = end + 1;
    }
    return items;
}

// A field value holds visible characters, white space and bytes of UTF-8 or
// other encodings; never a control character.
bool IsFieldValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7f;
    });
}

bool Withheld(const std::string &lowerName) {
    return std::find(std::begin(kWithheld), std::end(kWithheld), lowerName) != std::end(kWithheld);
}

HeadCheck Refusal(int status, std::string reason) {
    HeadCheck check;
    check.status = status;
    check.reason = std::move(reason);
    return check;
}

// What the fields say about the body and the connection.
struct Fields {
    std::vector<std::string_view> codings;   // Transfer-Encoding, every field's elements
    std::vector<std::string_view> lengths;   // Content-Length, every field's elements
    bool hasTransferEncoding = false;
    bool hasLength = false;
    size_t hosts = 0;
    bool hasExpect = false;
    std::string expect;
    bool close = false;
    bool keepAlive = false;
};

// The request line: METHOD SP TARGET SP HTTP/1.x; 0 when good.
int CheckRequestLine(std::string_view line, RequestHead &head, bool &http10, std::string &reason) {
    const size_t first = line.find(' ');
    const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
        reason = "the request line is not METHOD TARGET HTTP/1.1";
        return 400;
    }
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    if (!IsToken(method)) {
        reason = "the request's method is not a token";
        return 400;
    }
    if (target.empty() || !IsFieldValue(target) || target.find_first_of(" \t") != std::string_view::npos ||
        (target.front() != '/' && target != "*" && target.rfind("http", 0) != 0)) {
        reason = "the request's target is not a path";
        return 400;
    }
    if (version == "HTTP/1.0" || version == "HTTP/1.1") {
        http10 = version == "HTTP/1.0";
    } else if (version.rfind("HTTP/", 0) == 0) {
        reason = "this server speaks HTTP/1.1";
        return 505;
    } else {
        reason = "the request line is not METHOD TARGET HTTP/1.1";
        return 400;
    }
    head.method = std::string(method);
    head.target = std::string(target);
    return 0;
}

void Note(const std::string &lowerName, std::string_view value, Fields &fields) {
    if (lowerName == "transfer-encoding") {
        fields.hasTransferEncoding = true;
        for (std::string_view item : ListOf(value)) fields.codings.push_back(item);
    } else if (lowerName == "content-length") {
        fields.hasLength = true;
        const std::vector<std::string_view> items = ListOf(value);
        // An empty value is no number either.
        if (items.empty()) fields.lengths.push_back({});
        for (std::string_view item : items) fields.lengths.push_back(item);
    } else if (lowerName == "host") {
        ++fields.hosts;
    } else if (lowerName == "expect") {
        fields.hasExpect = true;
        fields.expect = Lower(value);
    } else if (lowerName == "connection") {
        for (std::string_view item : ListOf(value)) {
            const std::string option = Lower(item);
            if (option == "close") fields.close = true;
            if (option == "keep-alive") fields.keepAlive = true;
        }
    }
}

// Decides the body's framing from the fields; 0 when they agree.
int Frame(const Fields &fields, bool http10, uint64_t maxBody, RequestHead &head, std::string &reason) {
    if (fields.hasTransferEncoding) {
        if (fields.hasLength) {
            reason = "a request with both Content-Length and Transfer-Encoding";
            return 400;
        }
        if (http10) {
            reason = "Transfer-Encoding in an HTTP/1.0 request";
            return 400;
        }
        if (fields.codings.empty() || Lower(fields.codings.back()) != "chunked") {
            reason = "a Transfer-Encoding that does not end in chunked";
            return 400;
        }
        if (fields.codings.size() > 1) {
            reason = "only the chunked transfer coding is read";
            return 501;
        }
        head.framing = Framing::Chunked;
        return 0;
    }
    if (!fields.hasLength) return 0;
    for (std::string_view length : fields.lengths) {
        if (length.empty() || !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            reason = "Content-Length is not a number of bytes";
            return 400;
        }
        if (length != fields.lengths.front()) {
            reason = "Content-Length given twice with different values";
            return 400;
        }
    }
    const std::string_view digits = fields.lengths.front();
    const size_t significant = digits.find_first_not_of('0');
    uint64_t length = 0;
    if (significant != std::string_view::npos) {
        if (digits.size() - significant > kMaxLengthDigits) {
            length = UINT64_MAX;
        } else {
            std::from_chars(digits.data() + significant, digits.data() + digits.size(), length);
        }
    }
    if (length > maxBody) {
        reason = "the request is larger than this server's limit of " + std::to_string(maxBody) + " bytes";
        return 413;
    }
    head.length = length;
    head.framing = length == 0 ? Framing::None : Framing::Length;
    return 0;
}

}  // namespace

size_t HeadScanner::Feed(std::string_view bytes) {
    size_t taken = 0;
    while (state_ == State::More && taken < bytes.size()) {
        if (head_.empty() && (bytes[taken] == '\r' || bytes[taken] == '\n')) {
            ++taken;
            if (++skipped_ > kMaxSkippedBytes) Refuse(400, "the request does not begin with a request line");
            continue;
        }
        const std::string_view rest = bytes.substr(taken);
        const size_t newline = rest.find('\n');
        const size_t piece = newline == std::string_view::npos ? rest.size() : newline + 1;
        const size_t lineCap = lines_ == 0 ? kMaxRequestLineBytes : kMaxFieldLineBytes;
        if (head_.size() - lineStart_ + piece > lineCap) {
            if (lines_ == 0) {
                Refuse(414, "the request line is longer than 8192 bytes");
            } else {
                Refuse(431, "a header line is longer than 8192 bytes");
            }
            break;
        }
        if (head_.size() + piece > kMaxHeadBytes) {
            Refuse(431, "the request's header section is larger than 65536 bytes");
            break;
        }
        head_.append(rest.data(), piece);
        taken += piece;
        if (newline != std::string_view::npos) EndLine();
    }
    return taken;
}

void HeadScanner::EndLine() {
    const size_t length = head_.size() - lineStart_;
    lineStart_ = head_.size();
    if (lines_ > 0 && (length == 1 || (length == 2 && head_[head_.size() - 2] == '\r'))) {
        state_ = State::Complete;
        return;
    }
    if (++lines_ > kMaxFields + 1) Refuse(431, "the request has more than 100 header fields");
}

void HeadScanner::Refuse(int status, const char *reason) {
    state_ = State::Refused;
    status_ = status;
    reason_ = reason;
}

HeadCheck CheckHead(std::string_view text, uint64_t maxBody) {
    HeadCheck check;
    RequestHead &head = check.head;
    Fields fields;
    bool http10 = false;
    std::string kept;
    bool first = true;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // A line ends in CRLF or, as a recipient may accept, a bare LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos) return Refusal(400, "a bare CR in the request's head");
        if (first) {
            first = false;
            std::string reason;
            if (const int status = CheckRequestLine(line, head, http10, reason); status != 0)
                return Refusal(status, reason);
            continue;
        }
        if (line.empty()) break;
        if (line.front() == ' ' || line.front() == '\t') return Refusal(400, "a header line folded onto the next");
        const size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        if (colon == std::string_view::npos || !IsToken(name))
            return Refusal(400, "a header line that is not NAME: VALUE");
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (!IsFieldValue(value)) return Refusal(400, "a control character in a header value");
        const std::string lowerName = Lower(name);
        Note(lowerName, value, fields);
        if (Withheld(lowerName)) continue;
        // Brotli at the library's quality takes seconds a megabyte, on the
        // connection's thread and outside the workers' bound: gzip or nothing.
        if (lowerName == "accept-encoding") {
            if (Lower(value).find("gzip") != std::string::npos) kept.append("Accept-Encoding: gzip\r\n");
            continue;
        }
        kept.append(name).append(": ").append(value).append("\r\n");
    }
    if (fields.hosts > 1) return Refusal(400, "more than one Host");
    std::string reason;
    if (const int status = Frame(fields, http10, maxBody, head, reason); status != 0) return Refusal(status, reason);
    if (fields.hasExpect) {
        if (fields.expect != "100-continue") return Refusal(417, "only Expect: 100-continue is understood");
        head.expectContinue = head.framing != Framing::None;
    }
    head.close = fields.close || (http10 && !fields.keepAlive);
    head.forLibrary.reserve(head.method.size() + head.target.size() + kept.size() + 64);
    head.forLibrary.append(text.substr(0, text.find_first_of("\r\n"))).append("\r\n").append(kept);
    if (head.framing == Framing::Length) head.forLibrary.append("Content-Length: ").append(std::to_string(head.length)).append("\r\n");
    head.forLibrary.append("\r\n");
    return check;
}

}  // namespace ppt95::server
