// Where a host file's seek lands, shared by the project's host files.
#pragma once

#include <cstdint>
#include <optional>

#include "ppt95/filter.h"

namespace ppt95::host {

// The new position for a seek by `mode` (from the start, relative, from the
// end; the last two take the offset as signed), or nothing when it would fall
// outside 0 to 0xFFFFFFFF or the mode is unknown.
inline std::optional<uint32_t> SeekTarget(uint32_t mode, uint32_t offset, uint32_t position, uint64_t size) {
    int64_t target = 0;
    switch (mode) {
        case HostSeekFromStart:
            target = offset;
            break;
        case HostSeekRelative:
            target = int64_t{position} + static_cast<int32_t>(offset);
            break;
        case HostSeekFromEnd:
            target = static_cast<int64_t>(size) + static_cast<int32_t>(offset);
            break;
        default:
            return std::nullopt;
    }
    if (target < 0 || target > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(target);
}

}  // namespace ppt95::host
