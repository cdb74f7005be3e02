// One kind of damage, made at a place a seed chooses inside a presentation's
// slide records, as old disks, tapes and mail stores leave it: 64 bytes
// overwritten, a 512-byte sector zeroed, 8 bits flipped, one record's length
// made huge, the file cut short. Shared by the recovery benchmark (through
// bench/damage_tool.cpp) and by tests, so that both mean the same copies.
//
// The place is chosen in the document stream (between the start and the end
// of the slide list) and the damage made to the file's bytes where the
// compound file keeps that part of the stream; the same file, kind and seed
// always give the same copy.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace ppt95::testing {

enum class SlideDamage { Overwritten, SectorZeroed, BitsFlipped, HugeLength, CutShort };

struct SlideDamageInfo {
    SlideDamage kind;
    const char *name;   // as the benchmark and the tool take it
};

inline constexpr SlideDamageInfo kSlideDamages[] = {
    {SlideDamage::Overwritten, "overwritten"}, {SlideDamage::SectorZeroed, "sector-zeroed"},
    {SlideDamage::BitsFlipped, "bits-flipped"}, {SlideDamage::HugeLength, "huge-length"},
    {SlideDamage::CutShort, "cut-short"},
};

inline std::optional<SlideDamage> SlideDamageNamed(std::string_view name) {
    for (const SlideDamageInfo &info : kSlideDamages)
        if (name == info.name) return info.kind;
    return std::nullopt;
}

struct DamagedFile {
    std::vector<uint8_t> bytes;
    uint64_t streamOffset = 0;   // where in the document stream the damage starts
    uint64_t fileOffset = 0;     // and where in the file
    std::string description;     // one line: what was done where
};

namespace slide_damage {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kLastRegular = 0xFFFFFFF9;
constexpr uint32_t kContainerFlags = 0xFFFF;
constexpr uint32_t kRootContainer = 3;
constexpr uint32_t kListContainer = 2000;
constexpr uint32_t kSlideListInstance = 10;
constexpr size_t kRecordHeader = 16;
constexpr size_t kOverwritten = 64;
constexpr size_t kZeroedSector = 512;
constexpr int kFlippedBits = 8;
constexpr uint32_t kHugeLength = 0x7FFFFFF0;

inline uint32_t Le32(const Bytes &bytes, size_t at) {
    return at + 4 > bytes.size() ? kEndOfChain
                                 : uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
                                       uint32_t{bytes[at + 3]} << 24;
}

inline uint16_t Le16(const Bytes &bytes, size_t at) {
    return at + 2 > bytes.size() ? 0 : uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// The file offsets of the document stream's bytes, one per byte position
// through sectors: enough to map any position and to read the stream.
struct StreamMap {
    size_t sectorSize = 512;
    std::vector<uint64_t> sectors;   // file offset of each of the stream's sectors, in order
    uint64_t size = 0;

    uint64_t FileOffset(uint64_t position) const {
        return sectors[position / sectorSize] + position % sectorSize;
    }
    Bytes Read(const Bytes &file) const {
        Bytes stream;
        stream.reserve(size);
        for (uint64_t at = 0; at < size; ++at) {
            const uint64_t offset = FileOffset(at);
            if (offset >= file.size()) break;
            stream.push_back(file[offset]);
        }
        return stream;
    }
};

// The allocation table of an undamaged compound file, through the header's
// list and its continuation sectors.
inline std::vector<uint32_t> AllocationTable(const Bytes &file, size_t sectorSize) {
    const auto sectorAt = [&](uint32_t sector) { return (uint64_t{sector} + 1) * sectorSize; };
    std::vector<uint32_t> tableSectors;
    for (size_t at = 76; at < 512; at += 4)
        if (uint32_t sector = Le32(file, at); sector <= kLastRegular) tableSectors.push_back(sector);
    uint32_t next = Le32(file, 68);
    for (size_t guard = 0; next <= kLastRegular && guard < file.size() / sectorSize; ++guard) {
        const uint64_t at = sectorAt(next);
        for (size_t entry = 0; entry + 1 < sectorSize / 4; ++entry)
            if (uint32_t sector = Le32(file, at + 4 * entry); sector <= kLastRegular) tableSectors.push_back(sector);
        next = Le32(file, at + sectorSize - 4);
    }
    std::vector<uint32_t> table;
    for (uint32_t sector : tableSectors)
        for (size_t entry = 0; entry < sectorSize / 4; ++entry) table.push_back(Le32(file, sectorAt(sector) + 4 * entry));
    return table;
}

inline std::vector<uint32_t> Chain(const std::vector<uint32_t> &table, uint32_t start) {
    std::vector<uint32_t> chain;
    for (uint32_t sector = start; sector <= kLastRegular && sector < table.size() && chain.size() <= table.size();
         sector = table[sector])
        chain.push_back(sector);
    return chain;
}

// Where the "PowerPoint Document" stream lies, in an undamaged compound file
// whose stream is kept in regular sectors (as every presentation's is, being
// larger than the mini-stream cutoff).
inline std::optional<StreamMap> DocumentStream(const Bytes &file) {
    if (file.size() < 512 || Le32(file, 0) != 0xE011CFD0u) return std::nullopt;
    const size_t sectorSize = size_t{1} << std::min<uint16_t>(Le16(file, 30), 16);
    const std::vector<uint32_t> table = AllocationTable(file, sectorSize);
    const auto sectorAt = [&](uint32_t sector) { return (uint64_t{sector} + 1) * sectorSize; };
    const std::u16string wanted = u"PowerPoint Document";
    for (uint32_t directory : Chain(table, Le32(file, 48))) {
        for (size_t entry = 0; entry + 128 <= sectorSize; entry += 128) {
            const uint64_t at = sectorAt(directory) + entry;
            const size_t nameBytes = Le16(file, at + 64);
            std::u16string name;
            for (size_t index = 0; index + 2 < nameBytes && index < 64; index += 2) name += char16_t(Le16(file, at + index));
            if (name != wanted) continue;
            StreamMap map;
            map.sectorSize = sectorSize;
            map.size = Le32(file, at + 120);
            if (map.size < Le32(file, 56)) return std::nullopt;  // in the mini stream
            for (uint32_t sector : Chain(table, Le32(file, at + 116))) map.sectors.push_back(sectorAt(sector));
            if (map.sectors.size() * sectorSize < map.size) return std::nullopt;
            return map;
        }
    }
    return std::nullopt;
}

struct Record {
    uint64_t at;
    uint32_t type, flags, length, instance;
};

struct Layout {
    bool bigEndian = false;
    uint64_t slidesBegin = 0, slidesEnd = 0;   // the slide list's payload
    std::vector<uint64_t> headers;             // every record header inside it
};

// The slide list and the records inside it, read as the format lays them
// out: 16-byte headers in the stream's byte order (little-endian when the
// stream's first byte is 3).
inline std::optional<Layout> SlideRecords(const Bytes &stream) {
    if (stream.empty()) return std::nullopt;
    Layout layout;
    layout.bigEndian = stream[0] != kRootContainer;
    const auto word = [&](uint64_t at) {
        if (at + 4 > stream.size()) return uint32_t{0};
        const uint32_t le = uint32_t{stream[at]} | uint32_t{stream[at + 1]} << 8 | uint32_t{stream[at + 2]} << 16 |
                            uint32_t{stream[at + 3]} << 24;
        return layout.bigEndian ? __builtin_bswap32(le) : le;
    };
    const auto record = [&](uint64_t at) { return Record{at, word(at), word(at + 4), word(at + 8), word(at + 12)}; };
    // The containers are walked depth first; the slide list is the first list of instance 10.
    std::vector<std::pair<uint64_t, uint64_t>> open{{0, stream.size()}};
    std::optional<std::pair<uint64_t, uint64_t>> slides;
    while (!open.empty() && !slides) {
        auto &[at, end] = open.back();
        if (at + kRecordHeader > end) {
            open.pop_back();
            continue;
        }
        const Record r = record(at);
        const uint64_t next = at + kRecordHeader + r.length;
        at = next;
        if (next > end) at = end;
        if (r.flags != kContainerFlags) continue;
        if (r.type == kListContainer && r.instance == kSlideListInstance) {
            slides = {r.at + kRecordHeader, std::min<uint64_t>(next, stream.size())};
        } else {
            open.push_back({r.at + kRecordHeader, std::min<uint64_t>(next, end)});
        }
    }
    if (!slides || slides->second <= slides->first) return std::nullopt;
    layout.slidesBegin = slides->first;
    layout.slidesEnd = slides->second;
    std::vector<std::pair<uint64_t, uint64_t>> inside{*slides};
    while (!inside.empty()) {
        auto &[at, end] = inside.back();
        if (at + kRecordHeader > end) {
            inside.pop_back();
            continue;
        }
        const Record r = record(at);
        layout.headers.push_back(at);
        const uint64_t next = std::min<uint64_t>(at + kRecordHeader + r.length, end);
        at = next;
        if (r.flags == kContainerFlags) inside.push_back({r.at + kRecordHeader, next});
    }
    return layout;
}

// A number in [0, count) from the generator, the same on every platform
// (the standard's distributions are not).
inline uint64_t Below(std::mt19937_64 &random, uint64_t count) { return count == 0 ? 0 : random() % count; }

}  // namespace slide_damage

// The file with one damage of `kind` inside its slide records, placed by
// `seed`; nothing when the file is not an undamaged compound file with a
// slide list in its document stream.
inline std::optional<DamagedFile> DamageSlideRecords(const std::vector<uint8_t> &file, SlideDamage kind, uint64_t seed) {
    using namespace slide_damage;
    const std::optional<StreamMap> map = DocumentStream(file);
    if (!map) return std::nullopt;
    const Bytes stream = map->Read(file);
    const std::optional<Layout> layout = SlideRecords(stream);
    if (!layout) return std::nullopt;
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(kind));
    const uint64_t span = layout->slidesEnd - layout->slidesBegin;
    DamagedFile damaged;
    damaged.bytes = file;
    Bytes &bytes = damaged.bytes;
    const auto at = [&](uint64_t position) { return map->FileOffset(position); };
    switch (kind) {
        case SlideDamage::Overwritten: {
            const uint64_t first = layout->slidesBegin + Below(random, span > kOverwritten ? span - kOverwritten : 1);
            for (uint64_t position = first; position < first + kOverwritten && position < layout->slidesEnd; ++position)
                bytes[at(position)] = static_cast<uint8_t>(random());
            damaged.streamOffset = first;
            damaged.description = std::to_string(kOverwritten) + " bytes overwritten";
            break;
        }
        case SlideDamage::SectorZeroed: {
            const uint64_t position = layout->slidesBegin + Below(random, span);
            const uint64_t sector = at(position) / kZeroedSector * kZeroedSector;
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(sector),
                        std::min<uint64_t>(kZeroedSector, bytes.size() - sector), uint8_t{0});
            damaged.streamOffset = position - (at(position) - sector);
            damaged.fileOffset = sector;
            damaged.description = "the 512-byte sector zeroed";
            break;
        }
        case SlideDamage::BitsFlipped: {
            uint64_t lowest = layout->slidesEnd;
            for (int bit = 0; bit < kFlippedBits; ++bit) {
                const uint64_t position = layout->slidesBegin + Below(random, span);
                bytes[at(position)] ^= static_cast<uint8_t>(1u << Below(random, 8));
                lowest = std::min(lowest, position);
            }
            damaged.streamOffset = lowest;
            damaged.description = std::to_string(kFlippedBits) + " bits flipped, the first";
            break;
        }
        case SlideDamage::HugeLength: {
            if (layout->headers.empty()) return std::nullopt;
            const uint64_t header = layout->headers[Below(random, layout->headers.size())];
            for (int index = 0; index < 4; ++index) {
                const int shift = layout->bigEndian ? 8 * (3 - index) : 8 * index;
                bytes[at(header + 8 + index)] = static_cast<uint8_t>(kHugeLength >> shift);
            }
            damaged.streamOffset = header;
            damaged.description = "a record's length made " + std::to_string(kHugeLength) + ", its header";
            break;
        }
        case SlideDamage::CutShort: {
            const uint64_t position = layout->slidesBegin + Below(random, span);
            bytes.resize(at(position));
            damaged.streamOffset = position;
            damaged.description = "the file cut short";
            break;
        }
    }
    if (kind != SlideDamage::SectorZeroed) damaged.fileOffset = at(damaged.streamOffset);
    damaged.description += " at stream offset " + std::to_string(damaged.streamOffset) + " (file offset " +
                           std::to_string(damaged.fileOffset) + ")";
    return damaged;
}

}  // namespace ppt95::testing
