// What can still be read of one stream of a compound file that the library
// refuses to open whole (a copy cut short, a lost allocation sector): the
// header and directory are read as far as they go, and the stream's sector
// chain is followed up to its first sector that cannot be read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ppt95::host {

// Exactly `count` bytes at `offset` of the file into `out`, or false.
using FileReader = std::function<bool(uint64_t offset, size_t count, std::vector<uint8_t> &out)>;

struct SalvagedStream {
    std::vector<uint8_t> bytes;  // the stream from its start, as far as it could be read
    uint64_t size = 0;           // the size the directory gives it
    bool complete() const { return bytes.size() == size; }
};

// The stream of that name (the first the directory lists), or nothing when
// the header or directory cannot be read or does not list it. A stream kept
// in the small-sector store is not salvaged.
std::optional<SalvagedStream> SalvageStream(const FileReader &read, uint64_t fileSize, const std::string &name);

}  // namespace ppt95::host
