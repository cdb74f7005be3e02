// An in-memory HostFile: either one stream (the document stream itself) or a
// set of named streams that the filter opens by name, like a compound file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ppt95/filter.h"

namespace ppt95::host {

using Bytes = std::vector<uint8_t>;
using StreamSet = std::map<std::string, Bytes>;

// Host calls made on a file and on every stream opened from it.
struct HostCallCounts {
    int reads = 0;
    int seeks = 0;
    int tells = 0;
    int queries = 0;
    int opens = 0;
    int closes = 0;
    int openStreams = 0;  // opened and not closed yet
    std::vector<std::string> openedNames;
};

class MemoryFile {
public:
    // A file that is the document stream: query code 4 answers nonzero.
    static std::unique_ptr<MemoryFile> Stream(Bytes bytes);
    // A container of named streams: query code 4 answers 0, open finds a
    // stream by name and hands out a child that closes itself.
    static std::unique_ptr<MemoryFile> Container(StreamSet streams);
    // Such a container, with one stream more that is shared with its owner
    // instead of copied.
    static std::unique_ptr<MemoryFile> Container(StreamSet streams, std::string name, std::shared_ptr<const Bytes> shared);

    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    HostFile *file() noexcept { return &file_; }
    const HostCallCounts &counts() const noexcept { return *counts_; }
    void ResetCounts() noexcept;

    // Script the host's behaviour.
    void SetQueryAnswer(int32_t answer) noexcept { queryAnswer_ = answer; }
    void SetMaxReadSize(uint32_t bytes) noexcept;  // short reads, also for children
    void SetFailReads(bool fail) noexcept { failReads_ = fail; }
    void SetFailSeeks(bool fail) noexcept { failSeeks_ = fail; }
    void SetFailOpens(bool fail) noexcept { failOpens_ = fail; }
    // Opening a stream runs out of memory (throws std::bad_alloc behind the callbacks' guard).
    void SetFailAllocations(bool fail) noexcept { failAllocations_ = fail; }

    uint32_t position() const noexcept { return position_; }

private:
    MemoryFile(std::shared_ptr<const Bytes> bytes, std::shared_ptr<const StreamSet> streams,
               std::shared_ptr<HostCallCounts> counts);
    static MemoryFile *Self(HostFile *file) noexcept;
    static int32_t Close(HostFile *file);
    static int32_t Read(HostFile *file, void *buffer, uint32_t max, uint32_t *count);
    static int32_t Seek(HostFile *file, uint32_t mode, uint32_t offset);
    static int32_t Tell(HostFile *file, uint32_t *position);
    static int32_t Query(HostFile *file, uint32_t code, uint32_t argument);
    static int32_t Open(HostFile **created, uint32_t code, const StreamSpec *request, uint32_t flags);

    HostFile file_;  // first member: the filter's HostFile pointer is this object
    std::shared_ptr<const Bytes> bytes_;  // an opened stream shares its container's bytes
    std::shared_ptr<const StreamSet> streams_;
    std::string sharedName_;
    std::shared_ptr<const Bytes> shared_;
    std::shared_ptr<HostCallCounts> counts_;
    std::shared_ptr<uint32_t> maxReadSize_;
    uint32_t position_ = 0;
    int32_t queryAnswer_ = 1;
    bool failReads_ = false;
    bool failSeeks_ = false;
    bool failOpens_ = false;
    bool failAllocations_ = false;
    bool child_ = false;
};

}  // namespace ppt95::host
