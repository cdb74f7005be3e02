// A body sent with Transfer-Encoding: chunked, decoded as its bytes come:
// held to a limit on what it decodes to, with its size lines and trailers
// bounded, and nothing read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ppt95::server {

class ChunkDecoder {
public:
    enum class State { Going, Done, TooLarge, Malformed };

    explicit ChunkDecoder(uint64_t maxBody) : maxBody_(maxBody) {}

    // Takes framing or data from the front of `input`; returns how many
    // bytes it took, with `data` the body bytes among them (a part of
    // `input`, maybe empty). Takes nothing once no longer Going.
    size_t Next(std::string_view input, std::string_view &data);

    State state() const noexcept { return state_; }
    uint64_t decoded() const noexcept { return decoded_; }

private:
    enum class Part { Size, Data, DataEnd, Trailer };

    size_t TakeLine(std::string_view input, bool &complete);
    void EndSizeLine();
    void EndTrailerLine();

    const uint64_t maxBody_;
    State state_ = State::Going;
    Part part_ = Part::Size;
    std::string line_;
    uint64_t left_ = 0;       // of the current chunk's data
    uint64_t decoded_ = 0;
    size_t trailerBytes_ = 0;
};

}  // namespace ppt95::server
