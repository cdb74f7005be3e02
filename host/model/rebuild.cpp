#include "host/model/rebuild.h"

#include <algorithm>

#include "host/stream_records.h"

namespace ppt95::model {

namespace {

using namespace host::records;

constexpr uint32_t kListAtomLength = 4;
constexpr uint32_t kStyleLength = 56;
constexpr uint32_t kStyleFillOff = 12;  // payload offset of the fill switch
constexpr uint32_t kMasterIdentityOffset = kHeaderSize + kHeaderSize + 4;  // in a slide container

struct Environment {
    uint64_t position = 0;
    uint64_t end = 0;
    std::vector<uint64_t> enclosing;  // headers of the containers around it, outermost first
};

// The environment container, found as the open finds it.
std::optional<Environment> FindEnvironment(const Bytes &stream, ByteOrder order) {
    Environment found;
    const std::optional<uint64_t> at = WalkTop(stream, order, [&](uint64_t position, const Header &header) {
        if (header.type == kEnvironment && header.container()) return true;
        if (Entered(header)) found.enclosing.push_back(position);
        return false;
    });
    if (!at) return std::nullopt;
    found.position = *at;
    found.end = EndOf(*at, *HeaderAt(stream, *at, order));
    if (found.end > stream.size()) return std::nullopt;
    return found;
}

// Whether the container's records tile it, at every depth.
bool Tiles(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order, int depth) {
    uint64_t at = from;
    while (at + kHeaderSize <= to) {
        const std::optional<Header> header = HeaderAt(stream, at, order);
        if (!FitsInside(*header, at, to)) return false;
        if (header->container() && !ReadWhole(header->type) &&
            (depth >= kMaxDepth || !Tiles(stream, at + kHeaderSize, EndOf(at, *header), order, depth + 1))) {
            return false;
        }
        at = EndOf(at, *header);
    }
    return at == to;
}

// How a record is kept: whole when it fits (a slide, whose damage the
// filter reads past), or only as far as its records tile it (the
// environment and the masters, which the open must read through).
enum class Keep { Fitting, Sound };

// The record at `at`, its records kept as far as they fit inside `limit`
// whole: a container cut short keeps what it holds before the cut, and
// says so by its length. False in `whole` when anything was left out.
void AppendPruned(const Bytes &stream, uint64_t at, uint64_t limit, ByteOrder order, int depth, Bytes &out,
                  bool &whole, Keep keep = Keep::Fitting) {
    const std::optional<Header> header = HeaderAt(stream, at, order);
    if (!header) return;
    const uint64_t end = EndOf(at, *header);
    const bool sound = keep == Keep::Fitting || !header->container() || ReadWhole(header->type) ||
                       Tiles(stream, at + kHeaderSize, end, order, depth);
    if (end <= limit && sound) {
        out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                   stream.begin() + static_cast<std::ptrdiff_t>(end));
        return;
    }
    const size_t start = out.size();
    AppendHeader(out, *header, order);
    const uint64_t inside = std::min(end, limit);
    if (end > limit) whole = false;
    uint64_t child = at + kHeaderSize;
    while (child + kHeaderSize <= inside) {
        const std::optional<Header> next = HeaderAt(stream, child, order);
        const bool fits = FitsInside(*next, child, inside);
        const bool cutContainer = next->container() && !ReadWhole(next->type) && depth < kMaxDepth &&
                                  next->type != 0 && next->type <= kHighestType && EndOf(child, *next) > limit;
        if (!fits && !cutContainer) {
            whole = false;
            break;
        }
        const size_t before = out.size();
        AppendPruned(stream, child, inside, order, depth + 1, out, whole, keep);
        if (!fits || out.size() - before != EndOf(child, *next) - child) break;
        child = EndOf(child, *next);
    }
    if (child < inside && child + kHeaderSize > inside) whole = false;
    PutField(out, start + 8, static_cast<uint32_t>(out.size() - start - kHeaderSize), order);
}

// A slide whose header was lost, its records from `from` to `to` under a
// header made again, kept as far as they are whole.
Bytes HeaderedAgain(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order) {
    Bytes container;
    AppendHeader(container, Header{kSlide, kContainerFlags, static_cast<uint32_t>(to - from), 0}, order);
    container.insert(container.end(), stream.begin() + static_cast<std::ptrdiff_t>(from),
                     stream.begin() + static_cast<std::ptrdiff_t>(to));
    Bytes pruned;
    bool whole = true;
    AppendPruned(container, 0, container.size(), order, 0, pruned, whole, Keep::Sound);
    return pruned;
}

// The records the section start needs before it can begin the slide, as it
// walks them (the container it skips passed over).
bool HoldsLeadingParts(const Bytes &slide, ByteOrder order) {
    bool atom = false, identity = false, colours = false, object = false, style = false;
    uint64_t at = kHeaderSize;
    while (at + kHeaderSize <= slide.size()) {
        const std::optional<Header> header = HeaderAt(slide, at, order);
        atom |= header->type == kSlideAtom;
        identity |= header->type == kSlideIdentity;
        colours |= header->type == kColourTable;
        object |= header->type == kObject;
        style |= header->type == kStyle && object;
        const bool entered = header->container() && !ReadWhole(header->type) && header->type != kSkippedAtSectionStart;
        at = entered ? at + kHeaderSize : EndOf(at, *header);
    }
    return atom && identity && colours && object && style;
}

Bytes ListAtom(uint32_t value, ByteOrder order) {
    Bytes atom;
    AppendHeader(atom, Header{kListAtom, 0, kListAtomLength, 0}, order);
    atom.resize(atom.size() + kListAtomLength);
    PutField(atom, kHeaderSize, value, order);
    return atom;
}

void AppendContainer(Bytes &out, uint32_t type, uint32_t instance, const Bytes &payload, ByteOrder order) {
    AppendHeader(out, Header{type, kContainerFlags, static_cast<uint32_t>(payload.size()), instance}, order);
    out.insert(out.end(), payload.begin(), payload.end());
}

// The colour table atom first met in the slide, for a master that has none of its own.
Bytes FirstColourTable(const Bytes &slide, ByteOrder order) {
    uint64_t at = kHeaderSize;
    while (at + kHeaderSize <= slide.size()) {
        const std::optional<Header> header = HeaderAt(slide, at, order);
        if (header->type == kColourTable && EndOf(at, *header) <= slide.size()) {
            return Bytes(slide.begin() + static_cast<std::ptrdiff_t>(at),
                         slide.begin() + static_cast<std::ptrdiff_t>(EndOf(at, *header)));
        }
        const bool entered = header->container() && !ReadWhole(header->type);
        at = entered ? at + kHeaderSize : EndOf(at, *header);
    }
    return {};
}

// A master of the standard page: the identity the first slide names as its
// master, that slide's colours, and a style that neither draws nor fills.
Bytes PlainMasterList(const Bytes &firstSlide, ByteOrder order) {
    Bytes master;
    AppendHeader(master, Header{kSlideIdentity, 0, kSlideIdentityLength, 0}, order);
    master.resize(master.size() + kSlideIdentityLength);
    if (firstSlide.size() >= kMasterIdentityOffset + 4) {
        PutField(master, kHeaderSize, Field(firstSlide, kMasterIdentityOffset, order), order);
    }
    const Bytes colours = FirstColourTable(firstSlide, order);
    master.insert(master.end(), colours.begin(), colours.end());
    const size_t style = master.size();
    AppendHeader(master, Header{kStyle, 0, kStyleLength, 0}, order);
    master.resize(master.size() + kStyleLength);
    master[style + kHeaderSize] = 1;                    // no line
    master[style + kHeaderSize + kStyleFillOff] = 1;  // no fill
    Bytes list = ListAtom(1, order);
    AppendContainer(list, kMaster, 0, master, order);
    Bytes out;
    AppendContainer(out, kList, kMasterListInstance, list, order);
    return out;
}

}  // namespace

std::optional<RebuiltDocument> Rebuild(const Bytes &stream, ByteOrder order, const SlideMap &map, bool plainMasters) {
    const std::optional<Environment> environment = FindEnvironment(stream, order);
    if (!environment || map.slides.empty()) return std::nullopt;
    RebuiltDocument rebuilt;
    rebuilt.slides.inSlideList = true;
    std::vector<Bytes> slides;
    for (size_t index = 0; index < map.slides.size(); ++index) {
        const SlideContainer &slide = map.slides[index];
        // No further than the next slide: together the copies hold no more than the stream.
        const uint64_t next = index + 1 < map.slides.size() ? map.slides[index + 1].position : stream.size();
        Bytes pruned;
        bool whole = true;
        if (slide.headerLost) {
            pruned = HeaderedAgain(stream, slide.position, std::min<uint64_t>(next, stream.size()), order);
        } else {
            AppendPruned(stream, slide.position, std::max<uint64_t>(next, slide.position), order, 0, pruned, whole);
        }
        if (!HoldsLeadingParts(pruned, order)) continue;
        slides.push_back(std::move(pruned));
        rebuilt.slides.slides.push_back(slide);
    }
    if (slides.empty()) return std::nullopt;

    Bytes &out = rebuilt.stream;
    out.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(environment->position));
    bool environmentWhole = true;
    AppendPruned(stream, environment->position, stream.size(), order, 0, out, environmentWhole, Keep::Sound);
    Bytes list = ListAtom(static_cast<uint32_t>(slides.size()), order);
    for (size_t index = 0; index < slides.size(); ++index) {
        rebuilt.slides.slides[index].headerLost = false;
        rebuilt.slides.slides[index].position =
            static_cast<uint32_t>(out.size() + kHeaderSize + list.size());
        list.insert(list.end(), slides[index].begin(), slides[index].end());
    }
    AppendContainer(out, kList, kSlideListInstance, list, order);

    const uint64_t masters = plainMasters ? stream.size() : SearchList(stream, 0, order, kMasterListInstance);
    bool mastersWhole = masters < stream.size();
    if (mastersWhole) AppendPruned(stream, masters, stream.size(), order, 0, out, mastersWhole, Keep::Sound);
    if (masters >= stream.size()) {
        const Bytes plain = PlainMasterList(slides.front(), order);
        out.insert(out.end(), plain.begin(), plain.end());
    }
    rebuilt.mastersLost = !mastersWhole;
    for (uint64_t container : environment->enclosing) {
        PutField(out, container + 8, static_cast<uint32_t>(out.size() - container - kHeaderSize), order);
    }
    return rebuilt;
}

}  // namespace ppt95::model
