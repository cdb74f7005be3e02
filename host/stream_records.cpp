#include "host/stream_records.h"

#include <algorithm>

namespace ppt95::host::records {

namespace {

int ShiftOf(int byte, ByteOrder order) { return order == ByteOrder::LittleEndian ? 8 * byte : 8 * (3 - byte); }

// The first eight bytes of a container header of `type`.
std::array<uint8_t, 8> ContainerPattern(uint32_t type, ByteOrder order) {
    std::array<uint8_t, 8> pattern{};
    const uint32_t values[2] = {type, kContainerFlags};
    for (int field = 0; field < 2; ++field) {
        for (int byte = 0; byte < 4; ++byte) {
            pattern[static_cast<size_t>(4 * field + byte)] = static_cast<uint8_t>(values[field] >> ShiftOf(byte, order));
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

// A slide identity atom, the first record of every slide container.
bool IdentityAt(const Bytes &stream, uint64_t at, ByteOrder order) {
    const std::optional<Header> header = HeaderAt(stream, at, order);
    return header && header->type == kSlideIdentity && !header->container() && header->length == kSlideIdentityLength;
}

// A slide container whose first records are damaged still says what it is
// in the list by its header, when its length leads on to the next slide or
// to the list's end.
bool SlideContainerInList(const Bytes &stream, uint64_t at, uint64_t to, ByteOrder order) {
    const std::optional<Header> header = HeaderAt(stream, at, order);
    if (!header || header->type != kSlide || !header->container() || !FitsInside(*header, at, to)) return false;
    const uint64_t end = EndOf(at, *header);
    return end == to || SlideHeaderAt(stream, end, order);
}

// Along the slide list's children, its list atom and its slides. Any other
// child stands where a slide's header was destroyed: that slide's number is
// passed over, and the next self-describing slide header goes on.
std::vector<ListedSlide> FollowList(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order) {
    std::vector<ListedSlide> slides;
    to = std::min<uint64_t>(to, stream.size());
    int number = 0;
    bool lost = false;
    const auto found = [&](uint64_t at, bool headerLost) {
        number += lost ? 2 : 1;
        lost = false;
        slides.push_back({number, at, headerLost});
    };
    uint64_t at = from;
    while (at + kHeaderSize <= to) {
        const std::optional<Header> header = HeaderAt(stream, at, order);
        if (SlideHeaderAt(stream, at, order) || SlideContainerInList(stream, at, to, order)) {
            found(at, false);
            at = EndOf(at, *header) <= to ? EndOf(at, *header) : SearchSlide(stream, at + 1, to, order);
        } else if (header && header->type == kListAtom && FitsInside(*header, at, to)) {
            at = EndOf(at, *header);
        } else if (IdentityAt(stream, at + kHeaderSize, order)) {
            // Only the slide's header is lost: its records follow, to the next slide.
            found(at + kHeaderSize, true);
            at = SearchSlide(stream, at + 1, to, order);
        } else {
            // A lost slide: passed over by its length when that still leads to a slide.
            lost = true;
            const bool ledOn = header && FitsInside(*header, at, to) && SlideHeaderAt(stream, EndOf(at, *header), order);
            at = ledOn ? EndOf(at, *header) : SearchSlide(stream, at + 1, to, order);
        }
    }
    return slides;
}

// The slide containers directly inside the list, by their lengths, up to its
// end or as far as the stream can be read; complete when the list ends inside it.
SlideCount CountAlong(const Bytes &stream, const Span &list, ByteOrder order) {
    SlideCount count;
    uint64_t at = list.from;
    for (std::optional<Header> child; at + kHeaderSize <= list.to && (child = HeaderAt(stream, at, order));
         at = EndOf(at, *child)) {
        if (child->type == kSlide && child->container()) ++count.slides;
    }
    count.complete = list.to <= stream.size() && at + kHeaderSize > list.to;
    return count;
}

// The slides a list holds: as many as a walk along it counts, or as its
// numbering past broken headers gives, whichever is more.
SlideCount CountSlides(const Bytes &stream, const Span &list, ByteOrder order) {
    SlideCount count = CountAlong(stream, list, order);
    const std::vector<ListedSlide> followed = FollowList(stream, list.from, list.to, order);
    if (!followed.empty()) count.slides = std::max(count.slides, followed.back().number);
    return count;
}

}  // namespace

std::optional<uint64_t> WalkTop(const Bytes &stream, ByteOrder order,
                                const std::function<bool(uint64_t at, const Header &header)> &found) {
    uint64_t at = 0;
    for (int step = 0; step < kTopWalkLimit; ++step) {
        const std::optional<Header> header = HeaderAt(stream, at, order);
        if (!header) return std::nullopt;
        if (found(at, *header)) return at;
        at = Entered(*header) ? at + kHeaderSize : EndOf(at, *header);
    }
    return std::nullopt;
}

std::optional<Span> TopList(const Bytes &stream, ByteOrder order, uint32_t instance) {
    std::optional<Span> list;
    WalkTop(stream, order, [&](uint64_t at, const Header &header) {
        if (header.type != kList || header.instance != instance || !header.container()) return false;
        list = Span{at + kHeaderSize, EndOf(at, header)};
        return true;
    });
    return list;
}

std::optional<std::vector<ListedSlide>> FollowSlideList(const Bytes &stream, ByteOrder order) {
    const std::optional<Span> list = TopList(stream, order, kSlideListInstance);
    if (!list) return std::nullopt;
    return FollowList(stream, list->from, list->to, order);
}

int CountMasters(const Bytes &stream, ByteOrder order) {
    const std::optional<Span> list = TopList(stream, order, kMasterListInstance);
    if (!list) return 0;
    const uint64_t end = std::min<uint64_t>(list->to, stream.size());
    int masters = 0;
    for (uint64_t at = list->from; at + kHeaderSize <= end;) {
        const std::optional<Header> child = HeaderAt(stream, at, order);
        if (!child) break;
        // In the master list, a slide container is the title master.
        if (child->container() && (child->type == kMaster || child->type == kSlide)) ++masters;
        at = EndOf(at, *child);
    }
    return masters;
}

DocumentFacts FactsOf(const Bytes &stream) {
    DocumentFacts facts;
    facts.order = OrderOf(stream);
    const std::optional<Header> first = HeaderAt(stream, 0, facts.order);
    facts.documentRecord = first && BeginsDocument(*first);
    facts.cutShort = first && EndOf(0, *first) > stream.size();
    if (const std::optional<Span> list = TopList(stream, facts.order, kSlideListInstance)) {
        facts.slides = CountSlides(stream, *list, facts.order);
    }
    facts.masters = CountMasters(stream, facts.order);
    return facts;
}

void PutField(Bytes &stream, uint64_t at, uint32_t value, ByteOrder order) {
    for (int byte = 0; byte < 4; ++byte) {
        stream[at + static_cast<uint64_t>(byte)] = static_cast<uint8_t>(value >> ShiftOf(byte, order));
    }
}

void AppendHeader(Bytes &stream, const Header &header, ByteOrder order) {
    const uint64_t at = stream.size();
    stream.resize(at + kHeaderSize);
    PutField(stream, at, header.type, order);
    PutField(stream, at + 4, header.flags, order);
    PutField(stream, at + 8, header.length, order);
    PutField(stream, at + 12, header.instance, order);
}

bool SlideHeaderAt(const Bytes &stream, uint64_t at, ByteOrder order) {
    const std::optional<Header> header = HeaderAt(stream, at, order);
    if (!header || header->type != kSlide || !header->container()) return false;
    if (header->length < kHeaderSize + kSlideIdentityLength) return false;
    const std::optional<Header> first = HeaderAt(stream, at + kHeaderSize, order);
    return first && first->type == kSlideIdentity && !first->container() && first->length == kSlideIdentityLength;
}

uint64_t SearchSlide(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order) {
    return SearchContainer(stream, kSlide, from, to, order,
                           [&](uint64_t at) { return SlideHeaderAt(stream, at, order); });
}

uint64_t SearchList(const Bytes &stream, uint64_t from, ByteOrder order, uint32_t instance) {
    return SearchContainer(stream, kList, from, stream.size(), order, [&](uint64_t at) {
        const std::optional<Header> header = HeaderAt(stream, at, order);
        return header && header->instance == instance;
    });
}

}  // namespace ppt95::host::records
