// The project's stand-in for the Windows global memory functions: fixed and
// movable blocks behind opaque handles, locked to reach their bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ppt95::platform {

struct GlobalBlock;
using Handle = GlobalBlock *;

enum AllocFlags : uint32_t {
    kFixed = 0x0000,
    kMovable = 0x0002,
    kZeroInit = 0x0040,
};

// Null when the memory cannot be had.
Handle GlobalAlloc(uint32_t flags, size_t bytes) noexcept;
// The block's bytes; null for a null handle.
void *GlobalLock(Handle block) noexcept;
// True while the block stays locked by an earlier lock.
bool GlobalUnlock(Handle block) noexcept;
// Grows or shrinks the block, keeping its contents; the same handle on
// success (the bytes may move), null on failure with the old block intact.
Handle GlobalReAlloc(Handle block, size_t bytes, uint32_t flags) noexcept;
// Null on success. Freeing a null handle is harmless.
Handle GlobalFree(Handle block) noexcept;
size_t GlobalSize(Handle block) noexcept;

// Lock-for-a-scope helper, so that every early return unlocks.
template <typename T>
class Locked {
public:
    explicit Locked(Handle block) noexcept : block_(block), data_(static_cast<T *>(GlobalLock(block))) {}
    ~Locked() {
        if (block_ != nullptr) GlobalUnlock(block_);
    }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

    T *get() const noexcept { return data_; }
    T *operator->() const noexcept { return data_; }
    T &operator[](size_t index) const noexcept { return data_[index]; }
    explicit operator bool() const noexcept { return data_ != nullptr; }
    // Whole elements of T that the block holds.
    size_t count() const noexcept { return block_ == nullptr ? 0 : GlobalSize(block_) / sizeof(T); }

private:
    Handle block_;
    T *data_;
};

#ifdef PPT95_ALLOCATION_FAULTS
// Test builds only: the next `allocations` allocations succeed, every later
// one fails, until reset with a negative count.
void FailAllocationsAfter(int allocations) noexcept;
#endif

}  // namespace ppt95::platform
