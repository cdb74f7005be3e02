/*
 * Serves one data area as little-endian values from a memory copy that grows on demand.
 * LoadTextBlock fixes the area's start and loads the first step; ReadBlockValue hands out values
 * and, when too few unread bytes remain, has another step appended. The next byte lies at
 * BlockHeld minus BlockUnread, so those counts must move together. Loading overwrites the handle,
 * so a used block goes through FreeTextBlock first.
 */
#include "text/text_block.h"

#include <algorithm>

#include "document/record.h"
#include "text/text_frame.h"

namespace ppt95 {

namespace {

using platform::Locked;

// Without memory for more, the data area ends where the loaded bytes end, so
// that readers see it used up instead of waiting for bytes that never come.
void GiveUpRest(TextBlock &block) noexcept { block.BlockLeft = 0; }

// Appends `count` bytes from the document reader to the block's data.
void AppendFromReader(TextBlock &block, uint32_t count, FilterInstance &instance) noexcept {
    if (count == 0) return;
    const uint32_t held = block.BlockHeld;
    if (block.BlockData == nullptr) {
        block.BlockData = platform::GlobalAlloc(platform::kMovable, count);
    } else {
        // Kept apart from BlockData so that a failed call does not lose the handle to the bytes
        // already loaded.
        Handle grown = platform::GlobalReAlloc(block.BlockData, size_t{held} + count, platform::kMovable);
        if (grown == nullptr) return GiveUpRest(block);
        block.BlockData = grown;
    }
    Locked<uint8_t> data(block.BlockData);
    if (!data) return GiveUpRest(block);
    BufferedReader &reader = DocReader(instance);
    for (uint32_t index = 0; index < count; ++index) data[held + index] = static_cast<uint8_t>(ReadByte(reader));
    block.BlockHeld = held + count;
    block.BlockUnread += count;
    block.BlockLeft -= count;
}

void Refill(TextBlock &block, FilterInstance &instance) noexcept {
    const uint32_t count = std::min(block.BlockLeft, kTextBlockStep);
    if (count == 0) return;
    // Other blocks share the reader and may have moved it, so its position is set anew.
    DocSeek(instance, block.BlockStart + block.BlockHeld);
    AppendFromReader(block, count, instance);
}

constexpr uint32_t kBitsPerByte = 8;

// Works from the last byte down: 01 02 gives 0x0201.
uint32_t LittleEndian(const uint8_t *bytes, uint32_t size) noexcept {
    uint32_t value = 0;
    for (uint32_t index = size; index > 0; --index) value = (value << kBitsPerByte) | bytes[index - 1];
    return value;
}

}  // namespace

void LoadTextBlock(TextBlock &block, uint32_t length, uint32_t part, uint32_t mode, FilterInstance &instance) noexcept {
    block = TextBlock{};
    block.BlockLeft = length;
    if (part == kCharacterPart && mode == kFixedDateString) {
        block.BlockStart = instance.resume.PlaceholderText6Pos;
        DocSeek(instance, block.BlockStart);
    } else if (part == kCharacterPart && mode == kFooterString) {
        block.BlockStart = instance.resume.PlaceholderText8Pos;
        DocSeek(instance, block.BlockStart);
    } else {
        block.BlockStart = DocTell(instance);
    }
    AppendFromReader(block, std::min(length, kTextBlockStep), instance);
}

uint32_t ReadBlockValue(uint32_t size, TextBlock &block, FilterInstance &instance) noexcept {
    if (size > block.BlockUnread) Refill(block, instance);
    // At the area's end this may be less than `size`: one remaining byte 03 read as four gives
    // 0x00000003.
    const uint32_t available = std::min(size, block.BlockUnread);
    const uint32_t first = block.BlockHeld - block.BlockUnread;
    block.BlockUnread -= available;
    // Checked only after the bytes are consumed, which lets callers skip gaps with odd sizes.
    if (size != 1 && size != 2 && size != 4) return 0;

    uint8_t bytes[4] = {0, 0, 0, 0};
    if (available > 0) {
        Locked<const uint8_t> data(block.BlockData);
        if (!data) return 0;
        std::copy_n(data.get() + first, available, bytes);
    }
    return LittleEndian(bytes, size);
}

void FreeTextBlock(TextBlock &block) noexcept {
    // Leaves an empty block that counts as exhausted and holds no stale handle.
    platform::GlobalFree(block.BlockData);
    block = TextBlock{};
}

}  // namespace ppt95
