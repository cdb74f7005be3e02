// A compound file read by its own structures, for copies the library reads
// wrongly or not at all (cut short, a lost allocation sector, a damaged
// directory entry, a loop in a chain): the header, allocation tables and
// directory are read as far as they go, every stream's chain is followed up
// to its first sector that cannot be read, and each piece of damage is named.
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
    // No directory could be read: `bytes` are the file's sectors in the order
    // they lie (where a writer that writes streams one after another puts
    // each stream whole), from the first that begins the document stream, or
    // from the first of all. `size` is then what was read.
    bool directoryLost = false;
    bool complete() const { return bytes.size() == size; }
};

// One entry of the directory as the tree (or, where the tree is damaged, the
// list of entries) gives it.
struct SalvagedEntry {
    std::string name;
    bool storage = false;
    uint64_t size = 0;                 // streams: as the directory gives it, at most what the file can chain
    std::vector<uint8_t> bytes;        // streams, when read: from the start as far as the chain reads
    std::vector<size_t> children;      // storages: indices into SalvagedDirectory::entries, in directory order
};

struct SalvagedDirectory {
    std::vector<SalvagedEntry> entries;  // the root first
    // What was found damaged and how it was read, a sentence each for a person.
    std::vector<std::string> damage;
    // The structures need this reading rather than the library's (its values
    // would be taken as they stand, or parts of the directory lost).
    bool needed() const { return !damage.empty(); }
};

// The directory, with every stream's bytes when `withData`; nothing when the
// header or the directory's first sector cannot be read. Without data it
// costs the allocation tables and the directory only, and still names the
// damage a reading would meet.
std::optional<SalvagedDirectory> SalvageDirectory(const FileReader &read, uint64_t fileSize, bool withData);

// The stream of that name (the first the directory lists), or nothing when
// the header or directory cannot be read or does not list it. When no
// directory sector can be read at all, the file's readable sectors in order.
std::optional<SalvagedStream> SalvageStream(const FileReader &read, uint64_t fileSize, const std::string &name);

}  // namespace ppt95::host
