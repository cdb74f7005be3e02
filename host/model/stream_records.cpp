#include "host/model/stream_records.h"

#include <algorithm>

namespace ppt95::model::records {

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

}  // namespace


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

}  // namespace ppt95::model::records
