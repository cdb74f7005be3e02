#include "host/model/slide_map.h"

#include "host/stream_records.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ppt95::model {

namespace {

using host::ByteOrder;
using namespace host::records;
using Bytes = std::vector<uint8_t>;

// A document has one master list; a hostile stream gets no more looked at than this.
constexpr size_t kMaxMasterLists = 64;

// Walks [from, to) of a slide in one pass, at every depth: true when its
// records tile it. Counts the text blocks of the slide's own content: its
// text containers (outside those the passes skip) whose first text record
// holds characters, as the frame output reads them, or is a separator.
bool Tiles(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order, SlideContainer &slide) {
    struct Level {
        uint64_t end;
        bool own;
    };
    Level levels[kMaxDepth + 1];
    int depth = 0;
    levels[0] = {to, true};
    bool textPending = false;  // inside a text container whose first text record is still to come
    uint64_t textEnd = 0;
    uint64_t at = from;
    for (;;) {
        while (depth > 0 && at == levels[depth].end) --depth;
        if (depth == 0 && at == to) return true;
        if (at >= textEnd) textPending = false;
        const Level &level = levels[depth];
        // Every slide's every record passes here: the header's three fields
        // are read straight, with the bounds checked once.
        if (level.end - at < kHeaderSize) return false;
        Header header;
        header.type = Field(stream, at, order);
        header.flags = Field(stream, at + 4, order);
        header.length = Field(stream, at + 8, order);
        if (!FitsInside(header, at, level.end)) return false;
        const uint32_t type = header.type;
        const uint64_t end = EndOf(at, header);
        if (textPending && (type == kTextPartSeparator || type == kTextData)) {
            // Runs before any characters: the characters' record was
            // damaged into another, and the frame it held is lost.
            if (type == kTextPartSeparator || header.length > 0) ++slide.textBlocks;
            textPending = false;
        }
        if (header.container() && header.length > 0 && !ReadWhole(type)) {
            if (type == kText && level.own && header.length > kShortestText) {
                textPending = true;
                textEnd = end;
            }
            if (depth == kMaxDepth) return false;
            const bool own = level.own && type != kSkippedAtSectionStart && type != kSkippedWhileDrawing;
            levels[++depth] = {end, own};
            at += kHeaderSize;
            continue;
        }
        at = end;
    }
}

// A slide found at `slide.position`, measured no further than `limit` (where
// the next slide found begins): slides do not nest, and a hostile stream of
// slides that claim the rest of it costs no more than one walk over it.
void Measure(const Bytes &stream, ByteOrder order, uint64_t limit, SlideContainer &slide) {
    const uint64_t at = slide.position;
    if (slide.headerLost) {
        slide.end = std::min<uint64_t>(limit, stream.size());
        Tiles(stream, at, slide.end, order, slide);
        slide.whole = false;
        return;
    }
    const std::optional<Header> header = HeaderAt(stream, at, order);
    slide.end = header ? EndOf(at, *header) : at;
    const uint64_t readable = std::min({slide.end, uint64_t{stream.size()}, limit});
    const bool tiles = Tiles(stream, at + kHeaderSize, readable, order, slide);
    slide.whole = tiles && slide.end <= readable;
}

void Found(SlideMap &map, int number, uint64_t at, bool headerLost = false) {
    SlideContainer slide;
    slide.number = number;
    slide.position = static_cast<uint32_t>(at);
    slide.headerLost = headerLost;
    map.slides.push_back(slide);
}

// The master list: a slide header inside it is a master's.
std::vector<std::pair<uint64_t, uint64_t>> MasterLists(const Bytes &stream, ByteOrder order) {
    std::vector<std::pair<uint64_t, uint64_t>> lists;
    for (uint64_t at = SearchList(stream, 0, order, kMasterListInstance); at < stream.size() && lists.size() < kMaxMasterLists;
         at = SearchList(stream, at + 1, order, kMasterListInstance)) {
        lists.emplace_back(at, EndOf(at, *HeaderAt(stream, at, order)));
    }
    return lists;
}

void SearchStream(const Bytes &stream, ByteOrder order, SlideMap &map) {
    const auto lists = MasterLists(stream, order);
    const auto inList = [&](uint64_t at) {
        return std::any_of(lists.begin(), lists.end(), [at](const auto &list) {
            return at > list.first && at < list.second;
        });
    };
    int number = 0;
    for (uint64_t at = SearchSlide(stream, 0, stream.size(), order); at < stream.size();
         at = SearchSlide(stream, at + 1, stream.size(), order)) {
        if (!inList(at)) Found(map, ++number, at);
    }
}

}  // namespace


const SlideContainer *SlideMap::Numbered(int number) const {
    for (const SlideContainer &slide : slides) {
        if (slide.number == number) return &slide;
    }
    return nullptr;
}

const SlideContainer *SlideMap::After(int number) const {
    for (const SlideContainer &slide : slides) {
        if (slide.number > number) return &slide;
    }
    return nullptr;
}

SlideMap MapSlides(const Bytes &stream, ByteOrder order) {
    SlideMap map;
    if (const std::optional<std::vector<ListedSlide>> listed = FollowSlideList(stream, order)) {
        map.inSlideList = true;
        for (const ListedSlide &slide : *listed) Found(map, slide.number, slide.at, slide.headerLost);
    }
    if (map.slides.empty()) {
        map.inSlideList = false;
        SearchStream(stream, order, map);
    }
    for (size_t index = 0; index < map.slides.size(); ++index) {
        const uint64_t next = index + 1 < map.slides.size() ? map.slides[index + 1].position : stream.size();
        Measure(stream, order, next, map.slides[index]);
    }
    return map;
}

}  // namespace ppt95::model
