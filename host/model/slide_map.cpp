#include "host/model/slide_map.h"

#include "host/model/stream_records.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ppt95::model {

namespace {

using host::ByteOrder;
using namespace ppt95::model::records;
using Bytes = std::vector<uint8_t>;

// The top of the tree holds a handful of records before the slide list.
constexpr int kTopLevelWalkLimit = 4096;

// The length of the text the frame output reads first, or 0: its first
// text data record, unless a part separator comes before it.
struct TextSearch {
    bool done = false;
    uint32_t characters = 0;
};

void FirstText(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order, int depth, TextSearch &search) {
    for (uint64_t at = from; !search.done && at + kHeaderSize <= to;) {
        const std::optional<Header> header = HeaderAt(stream, at, order);
        if (!header || !FitsInside(*header, at, to)) return;
        if (header->type == kTextPartSeparator || header->type == kTextData) {
            search.done = true;
            if (header->type == kTextData) search.characters = header->length;
            return;
        }
        if (header->container() && !ReadWhole(header->type) && depth < kMaxDepth) {
            FirstText(stream, at + kHeaderSize, EndOf(at, *header), order, depth + 1, search);
        }
        at = EndOf(at, *header);
    }
}

// Walks [from, to) of a slide: true when its records tile it, at every
// depth; counts the text blocks of the slide's own content.
bool Tiles(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order, int depth, bool own,
           SlideContainer &slide) {
    uint64_t at = from;
    while (at < to) {
        const std::optional<Header> header = HeaderAt(stream, at, order);
        if (!header || !FitsInside(*header, at, to)) return false;
        const uint64_t payload = at + kHeaderSize;
        const uint64_t end = EndOf(at, *header);
        if (header->container() && !ReadWhole(header->type)) {
            if (depth >= kMaxDepth) return false;
            if (own && header->type == kText && header->length > kShortestText) {
                TextSearch search;
                FirstText(stream, payload, end, order, depth + 1, search);
                if (search.characters > 0) ++slide.textBlocks;
            }
            const bool ownInside = own && header->type != kSkippedAtSectionStart &&
                                   header->type != kSkippedWhileDrawing;
            if (!Tiles(stream, payload, end, order, depth + 1, ownInside, slide)) return false;
        }
        at = end;
    }
    return at == to;
}

SlideContainer Measure(const Bytes &stream, uint64_t at, int number, ByteOrder order) {
    SlideContainer slide;
    slide.number = number;
    slide.position = static_cast<uint32_t>(at);
    const std::optional<Header> header = HeaderAt(stream, at, order);
    slide.end = header ? EndOf(at, *header) : at;
    const uint64_t readable = std::min<uint64_t>(slide.end, stream.size());
    const bool tiles = Tiles(stream, at + kHeaderSize, readable, order, 0, true, slide);
    slide.whole = tiles && slide.end <= stream.size();
    return slide;
}

// The slide list's payload, found the way the open finds it: containers
// entered, the environment, lists, slides and masters passed over.
std::optional<std::pair<uint64_t, uint64_t>> SlideList(const Bytes &stream, ByteOrder order) {
    uint64_t at = 0;
    for (int step = 0; step < kTopLevelWalkLimit; ++step) {
        const std::optional<Header> header = HeaderAt(stream, at, order);
        if (!header) return std::nullopt;
        const uint64_t payload = at + kHeaderSize;
        if (header->type == kList && header->instance == kSlideListInstance &&
            header->container()) {
            return std::make_pair(payload, EndOf(at, *header));
        }
        const bool passedOver = header->type == kEnvironment || header->type == kList ||
                                header->type == kSlide || header->type == kMaster;
        at = header->container() && !passedOver ? payload : EndOf(at, *header);
    }
    return std::nullopt;
}

// Along the slide list's children, its list atom and its slides. Any other
// child stands where a slide's header was destroyed: that slide's number is
// passed over, and the next self-describing slide header goes on.
void FollowList(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order, SlideMap &map) {
    to = std::min<uint64_t>(to, stream.size());
    int number = 0;
    bool lost = false;
    uint64_t at = from;
    while (at + kHeaderSize <= to) {
        const std::optional<Header> header = HeaderAt(stream, at, order);
        if (SlideHeaderAt(stream, at, order)) {
            number += lost ? 2 : 1;
            lost = false;
            map.slides.push_back(Measure(stream, at, number, order));
            at = EndOf(at, *header) <= to ? EndOf(at, *header) : SearchSlide(stream, at + 1, to, order);
        } else if (header && header->type == kListAtom && FitsInside(*header, at, to)) {
            at = EndOf(at, *header);
        } else {
            // A lost slide: passed over by its length when that still leads to a slide.
            lost = true;
            const bool ledOn = header && FitsInside(*header, at, to) && SlideHeaderAt(stream, EndOf(at, *header), order);
            at = ledOn ? EndOf(at, *header) : SearchSlide(stream, at + 1, to, order);
        }
    }
}

// The master list: a slide header inside it is a master's.
std::vector<std::pair<uint64_t, uint64_t>> MasterLists(const Bytes &stream, ByteOrder order) {
    std::vector<std::pair<uint64_t, uint64_t>> lists;
    for (uint64_t at = SearchList(stream, 0, order, kMasterListInstance); at < stream.size();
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
        if (!inList(at)) map.slides.push_back(Measure(stream, at, ++number, order));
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
    if (const auto list = SlideList(stream, order)) {
        map.inSlideList = true;
        FollowList(stream, list->first, list->second, order, map);
    }
    if (map.slides.empty()) {
        map.inSlideList = false;
        SearchStream(stream, order, map);
    }
    return map;
}

}  // namespace ppt95::model
