/*
 * Gives out memory through handles that point to a small heap header, with the bytes themselves in
 * a second allocation. Because the handle names the header, a reallocation may move the bytes
 * while the handle stays good; pointers taken from an earlier lock do not follow the move. The
 * lock count serves only the answer that unlocking gives: reallocating and freeing do not look at
 * it. Header and bytes are released together, so a handle must not be used once it has been freed.
 */
#include "platform/global_memory.h"

#include <cstdlib>
#include <cstring>

namespace ppt95::platform {

struct GlobalBlock {
    void *data;
    size_t size;
    uint32_t lockCount;
    uint32_t flags;
};

namespace {

#ifdef PPT95_ALLOCATION_FAULTS
// Negative means no limit. The counter is per thread, so a limit set on one thread does not reach
// the others.
thread_local int allocationsLeft = -1;

bool AllocationAllowed() noexcept {
    if (allocationsLeft < 0) return true;
    if (allocationsLeft == 0) return false;
    --allocationsLeft;
    return true;
}
#else
constexpr bool AllocationAllowed() noexcept { return true; }
#endif

// malloc(0) may give null; every block keeps at least one byte so that a
// zero-sized block is still a valid, lockable block.
size_t StorageSize(size_t bytes) noexcept { return bytes == 0 ? 1 : bytes; }

}  // namespace

#ifdef PPT95_ALLOCATION_FAULTS
void FailAllocationsAfter(int allocations) noexcept { allocationsLeft = allocations; }
#endif

Handle GlobalAlloc(uint32_t flags, size_t bytes) noexcept {
    // One permission covers both the header and its bytes, so a block counts as a single
    // allocation.
    if (!AllocationAllowed()) return nullptr;
    auto *block = static_cast<GlobalBlock *>(std::malloc(sizeof(GlobalBlock)));
    if (block == nullptr) return nullptr;
    block->data = (flags & kZeroInit) != 0 ? std::calloc(1, StorageSize(bytes)) : std::malloc(StorageSize(bytes));
    if (block->data == nullptr) {
        std::free(block);
        return nullptr;
    }
    block->size = bytes;
    block->lockCount = 0;
    block->flags = flags;
    return block;
}

void *GlobalLock(Handle block) noexcept {
    if (block == nullptr) return nullptr;
    ++block->lockCount;
    return block->data;
}

bool GlobalUnlock(Handle block) noexcept {
    // Testing for zero first keeps the unsigned count from wrapping on an extra unlock.
    if (block == nullptr || block->lockCount == 0) return false;
    --block->lockCount;
    return block->lockCount != 0;
}

Handle GlobalReAlloc(Handle block, size_t bytes, uint32_t flags) noexcept {
    if (block == nullptr) return nullptr;
    if (!AllocationAllowed()) return nullptr;
    void *moved = std::realloc(block->data, StorageSize(bytes));
    if (moved == nullptr) return nullptr;
    if ((flags & kZeroInit) != 0 && bytes > block->size) {
        // This must run before the size is updated, since the old size marks where the new bytes
        // begin: growing from 10 to 20 clears bytes 10 to 19.
        std::memset(static_cast<char *>(moved) + block->size, 0, bytes - block->size);
    }
    block->data = moved;
    block->size = bytes;
    return block;
}

Handle GlobalFree(Handle block) noexcept {
    if (block == nullptr) return nullptr;
    std::free(block->data);
    std::free(block);
    return nullptr;
}

size_t GlobalSize(Handle block) noexcept { return block == nullptr ? 0 : block->size; }

}  // namespace ppt95::platform
