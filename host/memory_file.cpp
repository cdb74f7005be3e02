#include "host/memory_file.h"
#include "host/routine_guard.h"
#include "host/seek_target.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace ppt95::host {

namespace {
constexpr int32_t kHostOk = 0;
constexpr int32_t kHostFailed = -1;
}  // namespace

MemoryFile::MemoryFile(std::shared_ptr<const Bytes> bytes, std::shared_ptr<const StreamSet> streams,
                       std::shared_ptr<HostCallCounts> counts)
    : bytes_(std::move(bytes)),
      streams_(std::move(streams)),
      counts_(std::move(counts)),
      maxReadSize_(std::make_shared<uint32_t>(UINT32_MAX)) {
    file_.close = &GuardedFileCall<&Close, kHostFailed>::Call;
    file_.read = &GuardedFileCall<&Read, kHostFailed>::Call;
    file_.unused = nullptr;
    file_.seek = &GuardedFileCall<&Seek, kHostFailed>::Call;
    file_.tell = &GuardedFileCall<&Tell, kHostFailed>::Call;
    file_.query = &GuardedFileCall<&Query, kHostFailed>::Call;
    file_.open = &GuardedFileCall<&Open, kHostFailed>::Call;
}

MemoryFile::~MemoryFile() = default;

std::unique_ptr<MemoryFile> MemoryFile::Stream(Bytes bytes) {
    auto file = std::unique_ptr<MemoryFile>(
        new MemoryFile(std::make_shared<const Bytes>(std::move(bytes)), std::make_shared<StreamSet>(),
                       std::make_shared<HostCallCounts>()));
    file->queryAnswer_ = 1;
    return file;
}

std::unique_ptr<MemoryFile> MemoryFile::Container(StreamSet streams) {
    auto file = std::unique_ptr<MemoryFile>(new MemoryFile(
        std::make_shared<const Bytes>(), std::make_shared<StreamSet>(std::move(streams)),
        std::make_shared<HostCallCounts>()));
    file->queryAnswer_ = 0;
    return file;
}

std::unique_ptr<MemoryFile> MemoryFile::Container(StreamSet streams, std::string name,
                                                  std::shared_ptr<const Bytes> shared) {
    std::unique_ptr<MemoryFile> file = Container(std::move(streams));
    file->sharedName_ = std::move(name);
    file->shared_ = std::move(shared);
    return file;
}

void MemoryFile::ResetCounts() noexcept {
    // Children that are still open will each subtract one when they close. With one open, clearing
    // this number too would leave it at -1 after the close.
    const int open = counts_->openStreams;
    *counts_ = HostCallCounts{};
    counts_->openStreams = open;
}

void MemoryFile::SetMaxReadSize(uint32_t bytes) noexcept { *maxReadSize_ = bytes; }

// Steps back from the table to the object that contains it, so it is valid only for a HostFile
// that lives inside a MemoryFile.
MemoryFile *MemoryFile::Self(HostFile *file) noexcept {
    static_assert(std::is_standard_layout_v<HostFile>);
    return reinterpret_cast<MemoryFile *>(reinterpret_cast<char *>(file) - offsetof(MemoryFile, file_));
}

int32_t MemoryFile::Close(HostFile *file) {
    MemoryFile *self = Self(file);
    ++self->counts_->closes;
    // Only children delete themselves, and their HostFile pointer is dead afterwards. A file from
    // Stream or Container belongs to a unique_ptr and would be freed twice.
    if (self->child_) {
        --self->counts_->openStreams;
        delete self;
    }
    return kHostOk;
}

int32_t MemoryFile::Read(HostFile *file, void *buffer, uint32_t max, uint32_t *count) {
    MemoryFile *self = Self(file);
    ++self->counts_->reads;
    *count = 0;
    if (self->failReads_) return kHostFailed;
    // A position at or past the end gives 0 instead of wrapping the unsigned subtraction.
    const size_t available = self->position_ < self->bytes_->size() ? self->bytes_->size() - self->position_ : 0;
    // The smallest of three limits wins: with 7 bytes left, a buffer of 2048 and a read limit of
    // 3, it delivers 3. At the end it delivers 0 and still succeeds.
    const size_t delivered = std::min<size_t>({available, max, *self->maxReadSize_});
    if (delivered != 0) std::memcpy(buffer, self->bytes_->data() + self->position_, delivered);
    self->position_ += static_cast<uint32_t>(delivered);
    *count = static_cast<uint32_t>(delivered);
    return kHostOk;
}

int32_t MemoryFile::Seek(HostFile *file, uint32_t mode, uint32_t offset) {
    MemoryFile *self = Self(file);
    ++self->counts_->seeks;
    if (self->failSeeks_) return kHostFailed;
    const std::optional<uint32_t> target = SeekTarget(mode, offset, self->position_, self->bytes_->size());
    // A refused seek leaves the position as it was.
    if (!target) return kHostFailed;
    self->position_ = *target;
    return kHostOk;
}

int32_t MemoryFile::Tell(HostFile *file, uint32_t *position) {
    MemoryFile *self = Self(file);
    ++self->counts_->tells;
    *position = self->position_;
    return kHostOk;
}

int32_t MemoryFile::Query(HostFile *file, uint32_t /*code*/, uint32_t /*argument*/) {
    MemoryFile *self = Self(file);
    ++self->counts_->queries;
    return self->queryAnswer_;
}

int32_t MemoryFile::Open(HostFile **created, uint32_t /*code*/, const StreamSpec *request, uint32_t /*flags*/) {
    if (created == nullptr || request == nullptr || request->parent == nullptr) return kHostFailed;
    MemoryFile *parent = Self(request->parent);
    ++parent->counts_->opens;
    const std::string name(request->name, strnlen(request->name, sizeof(request->name)));
    parent->counts_->openedNames.push_back(name);
    if (parent->failAllocations_) throw std::bad_alloc();
    const bool shared = parent->shared_ && name == parent->sharedName_;
    auto found = parent->streams_->find(name);
    if (parent->failOpens_ || (!shared && found == parent->streams_->end())) return kHostFailed;
    // The child shares the container's bytes (they never change) instead of copying them.
    std::shared_ptr<const Bytes> bytes =
        shared ? parent->shared_ : std::shared_ptr<const Bytes>(parent->streams_, &found->second);
    auto *child = new MemoryFile(std::move(bytes), parent->streams_, parent->counts_);
    child->maxReadSize_ = parent->maxReadSize_;
    child->child_ = true;
    child->failReads_ = parent->failReads_;
    ++parent->counts_->openStreams;
    *created = child->file();
    return kHostOk;
}

}  // namespace ppt95::host
