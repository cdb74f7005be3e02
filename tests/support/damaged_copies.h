// Damaged copies of a presentation, made as archives hold them: bytes
// overwritten, a copy cut short, one allocation-table entry that loops, an
// atom that claims more than it holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/writer/demo_deck.h"
#include "host/writer/presentation.h"
#include "host/writer/compound_writer.h"

namespace ppt95::testing {

using Bytes = std::vector<uint8_t>;

inline uint32_t Le32At(const Bytes &bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

inline void PutLe32(Bytes &bytes, size_t at, uint32_t value) {
    for (int index = 0; index < 4; ++index) bytes[at + index] = static_cast<uint8_t>(value >> (8 * index));
}

inline Bytes Overwritten(Bytes bytes, size_t at, size_t count) {
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, uint8_t{0});
    return bytes;
}

inline Bytes CutAt(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// A compound file of 512-byte sectors whose allocation table fits the
// header's list (as the real presentation's does): the allocation entry of
// the sector holding `offset` of the named stream sent back `back` sectors,
// so that the chain loops there.
inline Bytes WithLoopingChain(Bytes file, const std::string &stream, uint32_t offset, uint32_t back = 3) {
    constexpr size_t kSector = 512, kEntries = kSector / 4, kFirstDirectory = 48, kHeaderList = 76;
    const auto sectorAt = [](uint32_t sector) { return (size_t{sector} + 1) * kSector; };
    const auto tableEntry = [&](uint32_t sector) {
        return sectorAt(Le32At(file, kHeaderList + 4 * (sector / kEntries))) + 4 * (sector % kEntries);
    };
    std::optional<uint32_t> start;
    for (uint32_t directory = Le32At(file, kFirstDirectory); !start && directory < 0xFFFFFFF0u;
         directory = Le32At(file, tableEntry(directory))) {
        for (size_t entry = sectorAt(directory); entry < sectorAt(directory) + kSector; entry += 128) {
            std::string name;
            for (size_t at = entry; at < entry + 64 && file[at] != 0; at += 2) name += static_cast<char>(file[at]);
            if (name == stream) start = Le32At(file, entry + 116);
        }
    }
    std::vector<uint32_t> chain{start.value_or(0)};
    while (chain.size() <= offset / kSector) chain.push_back(Le32At(file, tableEntry(chain.back())));
    PutLe32(file, tableEntry(chain.back()), chain[chain.size() - 1 - back]);
    return file;
}

// The demo deck with the length of its first object atom raised from 40 to 40,000.
inline Bytes DemoWithLongObjectAtom() {
    writer::StreamSet streams = writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle);
    for (auto &[name, bytes] : writer::DemoPropertyStreams()) streams[name] = bytes;
    Bytes &document = streams[writer::kDocumentStreamName];
    constexpr uint32_t kObjectAtom = 3009, kLength = 40, kClaimed = 40000;
    for (size_t at = 0; at + 16 <= document.size(); ++at) {
        if (Le32At(document, at) == kObjectAtom && Le32At(document, at + 8) == kLength) {
            PutLe32(document, at + 8, kClaimed);
            break;
        }
    }
    return writer::CompoundFileBytes(streams);
}

}  // namespace ppt95::testing
