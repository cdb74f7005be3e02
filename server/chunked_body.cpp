#include "server/chunked_body.h"

#include <algorithm>

#include "server/request_head.h"

namespace ppt95::server {
namespace {

// A size line with its extensions; real clients send a few bytes.
constexpr size_t kMaxSizeLineBytes = 4096;
constexpr size_t kMaxSizeDigits = 15;  // under 2^60: no sum of them overflows

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

size_t ChunkDecoder::Next(std::string_view input, std::string_view &data) {
    data = {};
    if (state_ != State::Going || input.empty()) return 0;
    if (part_ == Part::Data) {
        const size_t taken = static_cast<size_t>(std::min<uint64_t>(left_, input.size()));
        data = input.substr(0, taken);
        left_ -= taken;
        if (left_ == 0) part_ = Part::DataEnd;
        return taken;
    }
    bool complete = false;
    const size_t taken = TakeLine(input, complete);
    if (!complete || state_ != State::Going) return taken;
    switch (part_) {
        case Part::Size: EndSizeLine(); break;
        case Part::DataEnd:
            // Each chunk's data ends with CRLF, nothing before it.
            if (!line_.empty()) state_ = State::Malformed;
            part_ = Part::Size;
            break;
        case Part::Trailer: EndTrailerLine(); break;
        case Part::Data: break;
    }
    line_.clear();
    return taken;
}

size_t ChunkDecoder::TakeLine(std::string_view input, bool &complete) {
    const size_t newline = input.find('\n');
    complete = newline != std::string_view::npos;
    const size_t piece = complete ? newline + 1 : input.size();
    const size_t cap = part_ == Part::Trailer ? kMaxFieldLineBytes : kMaxSizeLineBytes;
    if (line_.size() + piece > cap) {
        state_ = State::Malformed;
        return piece;
    }
    line_.append(input.data(), complete ? newline : piece);
    if (complete && !line_.empty() && line_.back() == '\r') line_.pop_back();
    if (complete && line_.find('\r') != std::string::npos) state_ = State::Malformed;
    return piece;
}

void ChunkDecoder::EndSizeLine() {
    size_t digits = 0;
    uint64_t size = 0;
    while (digits < line_.size() && HexValue(line_[digits]) >= 0) {
        size = size * 16 + static_cast<uint64_t>(HexValue(line_[digits]));
        ++digits;
    }
    const size_t extension = line_.find_first_not_of(" \t", digits);
    if (digits == 0 || digits > kMaxSizeDigits || (extension != std::string::npos && line_[extension] != ';')) {
        state_ = State::Malformed;
        return;
    }
    if (size == 0) {
        part_ = Part::Trailer;
        return;
    }
    if (size > maxBody_ - decoded_) {
        state_ = State::TooLarge;
        return;
    }
    decoded_ += size;
    left_ = size;
    part_ = Part::Data;
}

void ChunkDecoder::EndTrailerLine() {
    if (line_.empty()) {
        state_ = State::Done;
        return;
    }
    // Trailer fields are read past, under the caps of a head.
    trailerBytes_ += line_.size() + 2;
    if (trailerBytes_ > kMaxHeadBytes) state_ = State::Malformed;
}

}  // namespace ppt95::server
