// The records of a document stream as the host reads them itself, apart
// from the filter: headers in the stream's byte order, the types the host
// looks for, and the searches for a container by its self-describing header.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "host/byte_order.h"

namespace ppt95::model::records {

using Bytes = std::vector<uint8_t>;
using host::ByteOrder;

constexpr uint32_t kHeaderSize = 16;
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

// Type 1006, container flags, and a slide identity atom first inside.
bool SlideHeaderAt(const Bytes &stream, uint64_t at, ByteOrder order);

// The next slide container header in [from, to), or `to`.
uint64_t SearchSlide(const Bytes &stream, uint64_t from, uint64_t to, ByteOrder order);
// The next list container of `instance` in [from, size), or the stream's size.
uint64_t SearchList(const Bytes &stream, uint64_t from, ByteOrder order, uint32_t instance);

}  // namespace ppt95::model::records
