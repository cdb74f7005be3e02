// Where the slides of a document stream lie, found by the host apart from
// the filter: along the slide list, past a slide whose header is broken by
// the next header that describes itself as a slide container, or, with no
// slide list to follow, anywhere in the readable bytes. The load uses it to
// go on past a slide the filter could not finish, and to measure every slide
// it was given against the container it came from.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/byte_order.h"

namespace ppt95::model {

struct SlideContainer {
    int number = 0;          // 1-based, in the order the slide list (or the stream) holds them
    uint32_t position = 0;   // the container's header
    uint64_t end = 0;        // where its length says it ends
    bool whole = false;      // it lies within the readable bytes and its records tile it
    int textBlocks = 0;      // own text containers whose text the slide pass gives as a frame
    // Only the container's header was lost: `position` is its first record
    // (the slide identity atom), and the slide runs to where the next begins.
    bool headerLost = false;
};

struct SlideMap {
    std::vector<SlideContainer> slides;  // by number, ascending
    bool inSlideList = false;            // found along the slide list (else by a search of the stream)

    const SlideContainer *Numbered(int number) const;
    // The first slide numbered above `number`.
    const SlideContainer *After(int number) const;
};

SlideMap MapSlides(const std::vector<uint8_t> &stream, host::ByteOrder order);

}  // namespace ppt95::model
