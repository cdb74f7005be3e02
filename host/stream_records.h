// The records of a document stream as the host reads them itself, apart
// from the filter: headers in the stream's byte order, the types the host
// looks for, the walk over the top of the tree, the slide and master lists,
// and the searches for a container by its self-describing header. The one
// reader of them on the host side, so that identification, loading and
// recovery count the same slides and masters.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "host/byte_order.h"

namespace ppt95::host::records {

using Bytes = std::vector<uint8_t>;
using host::ByteOrder;

constexpr uint32_t kHeaderSize = 16;
// A document stream's first byte in little-endian order (its root
// container's type); any other is big-endian.
constexpr uint8_t kLittleEndianMark = 3;
constexpr uint32_t kRoot = 3;
constexpr uint32_t kDocument = 1000;
constexpr uint32_t kEnvironment = 1010;
constexpr uint32_t kList = 2000;
constexpr uint32_t kListAtom = 2001;
constexpr uint32_t kSlideListInstance = 10;
constexpr uint32_t kMasterListInstance = 11;
constexpr uint32_t kSlide = 1006;
constexpr uint32_t kSlideAtom = 1005;
constexpr uint32_t kSlideIdentity = 1007;
constexpr uint32_t kSlideIdentityLength = 8;
constexpr uint32_t kColourTable = 1012;
constexpr uint32_t kMaster = 1016;
constexpr uint32_t kSkippedAtSectionStart = 1008;
constexpr uint32_t kSkippedWhileDrawing = 3012;
constexpr uint32_t kStyle = 3005;
constexpr uint32_t kObject = 3009;
constexpr uint32_t kText = 4001;
constexpr uint32_t kTextPartSeparator = 2028;
constexpr uint32_t kTextData = 2030;
constexpr uint32_t kContainerFlags = 0xFFFF;
constexpr uint32_t kHighestType = 0xFFFF;
// Atoms carry small flag values; a header with others is damaged.
constexpr uint32_t kMaxAtomFlags = 0xFF;
// A text container this long or shorter gives no frame.
constexpr uint32_t kShortestText = 32;
// Deeper than any slide nests its records; a hostile file goes no further.
constexpr int kMaxDepth = 32;
// Records walked at the top of the tree before what is looked for there is
// given up for: far more than any real document holds, and a bound on what a
// hostile one costs.
constexpr int kTopWalkLimit = 100000;

struct Header {
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t length = 0;
    uint32_t instance = 0;
    bool container() const { return flags == kContainerFlags; }
};

inline uint32_t Field(const Bytes &stream, uint64_t at, ByteOrder order) {
    uint32_t value = 0;
    std::memcpy(&value, stream.data() + at, sizeof(value));
    const bool native = (std::endian::native == std::endian::little) == (order == ByteOrder::LittleEndian);
    return native ? value : __builtin_bswap32(value);
}
void PutField(Bytes &stream, uint64_t at, uint32_t value, ByteOrder order);
void AppendHeader(Bytes &stream, const Header &header, ByteOrder order);

inline std::optional<Header> HeaderAt(const Bytes &stream, uint64_t at, ByteOrder order) {
    if (at > stream.size() || stream.size() - at < kHeaderSize) return std::nullopt;
    return Header{Field(stream, at, order), Field(stream, at + 4, order), Field(stream, at + 8, order),
                  Field(stream, at + 12, order)};
}
inline uint64_t EndOf(uint64_t at, const Header &header) { return at + kHeaderSize + header.length; }

// Records read whole even when their flags say container (the colour table
// among them): what they hold is no list of records.
inline bool ReadWhole(uint32_t type) {
    return type == kColourTable || type == 3035 || type == 3037 || (type >= 4006 && type <= 4012) || type == 4017 ||
           type == 4026;
}

// A header that fits inside [.., to): a type and flags a record can have,
// and a length that stays inside.
inline bool FitsInside(const Header &header, uint64_t at, uint64_t to) {
    return header.type != 0 && header.type <= kHighestType && (header.container() || header.flags <= kMaxAtomFlags) &&
           EndOf(at, header) <= to;
}

// The byte order of a document stream, by its first byte.
inline ByteOrder OrderOf(const Bytes &stream) {
    return !stream.empty() && stream[0] != kLittleEndianMark ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
}

// The record a document stream begins with: the root or the document container.
inline bool BeginsDocument(const Header &header) {
    return header.container() && (header.type == kRoot || header.type == kDocument);
}

// The containers the top-of-tree walk enters: every container but the
// environment, lists, slides and masters, which it passes over whole.
inline bool Entered(const Header &header) {
    return header.container() && header.type != kEnvironment && header.type != kList && header.type != kSlide &&
           header.type != kMaster;
}

// The top of the tree walked the way the open walks it (into the root and
// document containers, over what `Entered` passes over): `found` is asked of
// each record met, in order; the position of the first it accepts, or
// nothing when the stream ends first.
std::optional<uint64_t> WalkTop(const Bytes &stream, ByteOrder order,
                                const std::function<bool(uint64_t at, const Header &header)> &found);

struct Span {
    uint64_t from = 0;
    uint64_t to = 0;  // where the container's length says it ends, which may lie past the stream
};
// The payload of the list container of `instance` the top walk finds.
std::optional<Span> TopList(const Bytes &stream, ByteOrder order, uint32_t instance);

// A slide found along the slide list.
struct ListedSlide {
    int number = 0;           // 1-based; a stretch that stands for a lost slide passes one number over
    uint64_t at = 0;          // its container's header, or its first record when only the header is lost
    bool headerLost = false;
};
// The slide list's slides: along its children by their lengths, past a
// slide whose header is broken by the next header that describes itself as
// a slide container. Nothing when no slide list is found.
std::optional<std::vector<ListedSlide>> FollowSlideList(const Bytes &stream, ByteOrder order);

// What the record tree says of a document, read the one way for
// identification, the load and recovery alike.
struct SlideCount {
    int slides = 0;         // as many as the list holds, as far as it can be read
    bool complete = true;   // the list ends inside the bytes: no slide of it is missing from them
};
struct DocumentFacts {
    ByteOrder order = ByteOrder::LittleEndian;
    bool documentRecord = false;      // it begins with the root or the document container
    bool cutShort = false;            // and that claims more than the stream holds
    std::optional<SlideCount> slides; // nothing when no slide list is found
    int masters = 0;                  // in the master list; 0 when none is found
};
DocumentFacts FactsOf(const Bytes &stream);

// The masters (slide master, title master) in the master list; 0 when the
// stream has no master list that can be found.
int CountMasters(const Bytes &stream, ByteOrder order);

// Type 1006, container flags, and a slide identity atom first inside.
bool SlideHeaderAt(const Bytes &stream, uint64_t at, ByteOrder order);

// The next slide container header in [from, to), or `to`.
uint64_t SearchSlide(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order);
// The next list container of `instance` in [from, size), or the stream's size.
uint64_t SearchList(const Bytes &stream, uint64_t from, ByteOrder order, uint32_t instance);

}  // namespace ppt95::host::records
