// Calling a host file's operations the way the filter does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ppt95/filter.h"

namespace ppt95::testing {

inline constexpr int32_t kHostFileOk = 0;
inline constexpr uint32_t kDefaultReadChunk = 4096;

// The named stream opened through the container's open operation, or null;
// `status`, when given, receives what the operation returned.
inline HostFile *OpenStreamByName(HostFile *container, const std::string &name, int32_t *status = nullptr) {
    StreamSpec request{};
    request.parent = container;
    std::snprintf(request.name, sizeof(request.name), "%s", name.c_str());
    HostFile *created = nullptr;
    const int32_t result = container->open(&created, HostOpenByName, &request, HostOpenFlags);
    if (status != nullptr) *status = result;
    return result == kHostFileOk ? created : nullptr;
}

// Everything from the position to the end, read `chunk` bytes at a time.
inline std::vector<uint8_t> ReadAll(HostFile *file, uint32_t chunk = kDefaultReadChunk) {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(chunk);
    uint32_t count = 0;
    while (file->read(file, buffer.data(), chunk, &count) == kHostFileOk && count != 0) {
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + count);
    }
    return bytes;
}

}  // namespace ppt95::testing
