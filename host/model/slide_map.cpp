#include "host/model/slide_map.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ppt95::model {

namespace {

using Bytes = std::vector<uint8_t>;
using host::ByteOrder;

namespace records {
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEnvironment = 1010;
constexpr uint32_t kList = 2000;
constexpr uint32_t kSlideListInstance = 10;
constexpr uint32_t kSlide = 1006;
constexpr uint32_t kSlideIdentity = 1007;
constexpr uint32_t kSlideIdentityLength = 8;
constexpr uint32_t kMaster = 1016;
constexpr uint32_t kSkippedAtSectionStart = 1008;
constexpr uint32_t kSkippedWhileDrawing = 3012;
constexpr uint32_t kText = 4001;
constexpr uint32_t kTextPartSeparator = 2028;
constexpr uint32_t kTextData = 2030;
constexpr uint32_t kContainerFlags = 0xFFFF;
constexpr uint32_t kHighestType = 0xFFFF;
// A text container this long or shorter gives no frame.
constexpr uint32_t kShortestText = 32;
}  // namespace records

// Deeper than any slide nests its records; a hostile file goes no further.
constexpr int kMaxDepth = 32;
// The top of the tree holds a handful of records before the slide list.
constexpr int kTopLevelWalkLimit = 4096;

uint32_t Field(const Bytes &stream, uint64_t at, ByteOrder order) {
    const uint8_t *p = stream.data() + at;
    if (order == ByteOrder::LittleEndian) {
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    }
    return uint32_t{p[3]} | uint32_t{p[2]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[0]} << 24;
}

uint64_t EndOf(uint64_t at, const StreamHeader &header) { return at + records::kHeaderSize + header.length; }

// Records read whole even when their flags say container (the colour table
// among them): what they hold is no list of records.
bool SkippedWhole(uint32_t type) {
    return type == 1012 || type == 3035 || type == 3037 || (type >= 4006 && type <= 4012) || type == 4017 ||
           type == 4026;
}

// Atoms carry small flag values; a header with others is damaged.
constexpr uint32_t kMaxAtomFlags = 0xFF;

// A header that fits inside [.., to): a type and flags a record can have,
// and a length that stays inside.
bool FitsInside(const StreamHeader &header, uint64_t at, uint64_t to) {
    return header.type != 0 && header.type <= records::kHighestType &&
           (header.container() || header.flags <= kMaxAtomFlags) && EndOf(at, header) <= to;
}

// Type 1006, container flags, and a slide identity atom first inside: a
// slide container says what it is.
bool SlideHeaderAt(const Bytes &stream, uint64_t at, ByteOrder order) {
    const std::optional<StreamHeader> header = HeaderAt(stream, at, order);
    if (!header || header->type != records::kSlide || !header->container()) return false;
    if (header->length < records::kHeaderSize + records::kSlideIdentityLength) return false;
    const std::optional<StreamHeader> first = HeaderAt(stream, at + records::kHeaderSize, order);
    return first && first->type == records::kSlideIdentity && !first->container() &&
           first->length == records::kSlideIdentityLength;
}

// The first eight bytes of a container header of `type`.
std::array<uint8_t, 8> ContainerPattern(uint32_t type, ByteOrder order) {
    std::array<uint8_t, 8> pattern{};
    const uint32_t values[2] = {type, records::kContainerFlags};
    for (int field = 0; field < 2; ++field) {
        for (int byte = 0; byte < 4; ++byte) {
            const int shift = order == ByteOrder::LittleEndian ? 8 * byte : 8 * (3 - byte);
            pattern[static_cast<size_t>(4 * field + byte)] = static_cast<uint8_t>(values[field] >> shift);
        }
    }
    return pattern;
}

// The next container header of `type` in [from, to) that `wanted` accepts, or `to`.
template <class Accept>
uint64_t SearchContainer(const Bytes &stream, uint32_t type, uint64_t from, uint64_t to, ByteOrder order,
                         Accept wanted) {
    const std::array<uint8_t, 8> pattern = ContainerPattern(type, order);
    to = std::min<uint64_t>(to, stream.size());
    while (from + pattern.size() <= to) {
        const void *found = memmem(stream.data() + from, to - from, pattern.data(), pattern.size());
        if (found == nullptr) return to;
        const uint64_t at = static_cast<uint64_t>(static_cast<const uint8_t *>(found) - stream.data());
        if (wanted(at)) return at;
        from = at + 1;
    }
    return to;
}

// The next slide container header in [from, to), or `to`.
uint64_t SearchSlide(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order) {
    return SearchContainer(stream, records::kSlide, from, to, order,
                           [&](uint64_t at) { return SlideHeaderAt(stream, at, order); });
}

// The length of the text the frame output reads first, or 0: its first
// text data record, unless a part separator comes before it.
struct TextSearch {
    bool done = false;
    uint32_t characters = 0;
};

void FirstText(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order, int depth, TextSearch &search) {
    for (uint64_t at = from; !search.done && at + records::kHeaderSize <= to;) {
        const std::optional<StreamHeader> header = HeaderAt(stream, at, order);
        if (!header || !FitsInside(*header, at, to)) return;
        if (header->type == records::kTextPartSeparator || header->type == records::kTextData) {
            search.done = true;
            if (header->type == records::kTextData) search.characters = header->length;
            return;
        }
        if (header->container() && !SkippedWhole(header->type) && depth < kMaxDepth) {
            FirstText(stream, at + records::kHeaderSize, EndOf(at, *header), order, depth + 1, search);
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
        const std::optional<StreamHeader> header = HeaderAt(stream, at, order);
        if (!header || !FitsInside(*header, at, to)) return false;
        const uint64_t payload = at + records::kHeaderSize;
        const uint64_t end = EndOf(at, *header);
        if (header->container() && !SkippedWhole(header->type)) {
            if (depth >= kMaxDepth) return false;
            if (own && header->type == records::kText && header->length > records::kShortestText) {
                TextSearch search;
                FirstText(stream, payload, end, order, depth + 1, search);
                if (search.characters > 0) ++slide.textBlocks;
            }
            const bool ownInside = own && header->type != records::kSkippedAtSectionStart &&
                                   header->type != records::kSkippedWhileDrawing;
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
    const std::optional<StreamHeader> header = HeaderAt(stream, at, order);
    slide.end = header ? EndOf(at, *header) : at;
    const uint64_t readable = std::min<uint64_t>(slide.end, stream.size());
    const bool tiles = Tiles(stream, at + records::kHeaderSize, readable, order, 0, true, slide);
    slide.whole = tiles && slide.end <= stream.size();
    return slide;
}

// The slide list's payload, found the way the open finds it: containers
// entered, the environment, lists, slides and masters passed over.
std::optional<std::pair<uint64_t, uint64_t>> SlideList(const Bytes &stream, ByteOrder order) {
    uint64_t at = 0;
    for (int step = 0; step < kTopLevelWalkLimit; ++step) {
        const std::optional<StreamHeader> header = HeaderAt(stream, at, order);
        if (!header) return std::nullopt;
        const uint64_t payload = at + records::kHeaderSize;
        if (header->type == records::kList && header->instance == records::kSlideListInstance &&
            header->container()) {
            return std::make_pair(payload, EndOf(at, *header));
        }
        const bool passedOver = header->type == records::kEnvironment || header->type == records::kList ||
                                header->type == records::kSlide || header->type == records::kMaster;
        at = header->container() && !passedOver ? payload : EndOf(at, *header);
    }
    return std::nullopt;
}

// Along the slide list's children. A child that is no record stands where
// a slide's header was destroyed: that slide's number is passed over, and
// the next self-describing slide header goes on.
void FollowList(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order, SlideMap &map) {
    to = std::min<uint64_t>(to, stream.size());
    int number = 0;
    bool lost = false;
    uint64_t at = from;
    while (at + records::kHeaderSize <= to) {
        const std::optional<StreamHeader> header = HeaderAt(stream, at, order);
        if (SlideHeaderAt(stream, at, order)) {
            number += lost ? 2 : 1;
            lost = false;
            map.slides.push_back(Measure(stream, at, number, order));
            at = EndOf(at, *header) <= to ? EndOf(at, *header) : SearchSlide(stream, at + 1, to, order);
        } else if (header && FitsInside(*header, at, to) && header->type != records::kSlide) {
            at = EndOf(at, *header);
        } else {
            lost = true;
            at = SearchSlide(stream, at + 1, to, order);
        }
    }
}

// Lists other than the slide list (the masters'): a slide header inside
// one is a master's.
std::vector<std::pair<uint64_t, uint64_t>> OtherLists(const Bytes &stream, ByteOrder order) {
    std::vector<std::pair<uint64_t, uint64_t>> lists;
    const auto masterList = [&](uint64_t at) {
        const std::optional<StreamHeader> header = HeaderAt(stream, at, order);
        return header && header->instance != records::kSlideListInstance;
    };
    for (uint64_t at = SearchContainer(stream, records::kList, 0, stream.size(), order, masterList);
         at < stream.size(); at = SearchContainer(stream, records::kList, at + 1, stream.size(), order, masterList)) {
        lists.emplace_back(at, EndOf(at, *HeaderAt(stream, at, order)));
    }
    return lists;
}

void SearchStream(const Bytes &stream, ByteOrder order, SlideMap &map) {
    const auto lists = OtherLists(stream, order);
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

std::optional<StreamHeader> HeaderAt(const Bytes &stream, uint64_t at, ByteOrder order) {
    if (at > stream.size() || stream.size() - at < records::kHeaderSize) return std::nullopt;
    return StreamHeader{Field(stream, at, order), Field(stream, at + 4, order), Field(stream, at + 8, order),
                        Field(stream, at + 12, order)};
}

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
