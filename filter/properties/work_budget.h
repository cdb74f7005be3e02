// How much work one property-set stream may cause. Values and sections may
// overlap in a hostile stream (many list entries naming one section, many
// properties naming one long string), so the bounds on each count alone still
// allow work far beyond the stream's size. In a stream where nothing overlaps,
// the property lists and dictionaries of all sections hold at most one entry
// per eight bytes, and all values together hold at most the stream's bytes:
// such a stream never uses its budget up.
#pragma once

#include <cstdint>

namespace ppt95::properties {

class WorkBudget {
public:
    // The smallest list entry: a property pair, or a dictionary entry header.
    static constexpr uint32_t kBytesPerEntry = 8;

    static constexpr WorkBudget ForStream(uint32_t streamSize) noexcept {
        return WorkBudget(streamSize / kBytesPerEntry, streamSize);
    }
    // For the exported value routines, bounded by their own counts.
    static constexpr WorkBudget Unbounded() noexcept { return WorkBudget(UINT32_MAX, UINT32_MAX); }

    // Up to `wanted` entries; the ones granted are spent.
    constexpr uint32_t TakeEntries(uint32_t wanted) noexcept {
        const uint32_t granted = wanted < entries_ ? wanted : entries_;
        entries_ -= granted;
        return granted;
    }
    constexpr bool TakeEntry() noexcept { return TakeEntries(1) == 1; }

    // A fixed-size value is read whole or not at all; one that cannot be paid
    // for uses the budget up.
    constexpr bool TakeBytes(uint32_t bytes) noexcept {
        if (bytes > valueBytes_) {
            valueBytes_ = 0;
            return false;
        }
        valueBytes_ -= bytes;
        return true;
    }
    // Characters are paid after they are read: a character begun while bytes
    // remain is completed.
    constexpr void SpendBytes(uint32_t bytes) noexcept { valueBytes_ = bytes < valueBytes_ ? valueBytes_ - bytes : 0; }

    // False once the value bytes are used up: no further property is begun.
    constexpr bool HasValueBytes() const noexcept { return valueBytes_ != 0; }

private:
    constexpr WorkBudget(uint32_t entries, uint32_t valueBytes) noexcept : entries_(entries), valueBytes_(valueBytes) {}

    uint32_t entries_;
    uint32_t valueBytes_;
};

}  // namespace ppt95::properties
