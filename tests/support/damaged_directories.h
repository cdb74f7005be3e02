// Copies of a compound file with one field of its header or of one directory
// entry changed, as a bad sector or a careless tool leaves them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/damaged_copies.h"

namespace ppt95::testing {

// Fields of a directory entry, from its start.
inline constexpr size_t kEntryRightSibling = 72;
inline constexpr size_t kEntryChild = 76;
inline constexpr size_t kEntryStreamSize = 120;
// The header's size below which streams are kept in small sectors.
inline constexpr size_t kHeaderMiniStreamCutoff = 56;

// Where directory entry `index` lies in a compound file of 512-byte sectors
// whose allocation table fits the header's list.
inline std::optional<size_t> DirectoryEntryAt(const Bytes &file, uint32_t index) {
    constexpr size_t kSector = 512, kEntries = kSector / 4, kFirstDirectory = 48, kHeaderList = 76, kPerSector = 4;
    const auto sectorAt = [](uint32_t sector) { return (size_t{sector} + 1) * kSector; };
    uint32_t directory = Le32At(file, kFirstDirectory);
    for (uint32_t skipped = 0; skipped < index / kPerSector; ++skipped) {
        const size_t table = sectorAt(Le32At(file, kHeaderList + 4 * (directory / kEntries)));
        directory = Le32At(file, table + 4 * (directory % kEntries));
        if (directory >= 0xFFFFFFF0u) return std::nullopt;
    }
    return sectorAt(directory) + (index % kPerSector) * 128;
}

inline std::optional<uint32_t> DirectoryIndexOf(const Bytes &file, const std::string &name) {
    constexpr uint32_t kMostEntries = 256;
    for (uint32_t index = 0; index < kMostEntries; ++index) {
        const std::optional<size_t> entry = DirectoryEntryAt(file, index);
        if (!entry) return std::nullopt;
        std::string found;
        for (size_t at = *entry; at < *entry + 64 && file[at] != 0; at += 2) found += static_cast<char>(file[at]);
        if (found == name) return index;
    }
    return std::nullopt;
}

// The file with one field of the named entry set to `value`.
inline Bytes WithEntryField(Bytes file, const std::string &name, size_t field, uint32_t value) {
    if (const std::optional<uint32_t> index = DirectoryIndexOf(file, name)) {
        PutLe32(file, *DirectoryEntryAt(file, *index) + field, value);
    }
    return file;
}

// The file whose first entry under the root (the top of the root's tree) has itself as its right sibling.
inline Bytes WithSelfLoopingFirstEntry(Bytes file) {
    const uint32_t first = Le32At(file, *DirectoryEntryAt(file, 0) + kEntryChild);
    PutLe32(file, *DirectoryEntryAt(file, first) + kEntryRightSibling, first);
    return file;
}

inline Bytes WithMiniStreamCutoff(Bytes file, uint32_t cutoff) {
    PutLe32(file, kHeaderMiniStreamCutoff, cutoff);
    return file;
}

}  // namespace ppt95::testing
