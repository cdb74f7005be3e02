// A small on-demand reader over one data area of the document stream (a text
// data record or a placeholder string). Loads at most 1024 bytes at a time by
// seeking the shared document reader back to the data, and keeps everything
// loaded until the frame is finished. Values are always little-endian.
#pragma once

#include <cstdint>

#include "interface/instance.h"

namespace ppt95 {

constexpr uint32_t kTextBlockStep = 1024;

// Which data a block is for.
enum TextPart : uint32_t {
    kCharacterPart = 0,
    kCharacterRunPart = 1,
    kParagraphRunPart = 2,
};

struct TextBlock {
    uint32_t BlockStart;   // stream position of the data's first byte
    uint32_t BlockHeld;    // bytes loaded so far (always the data's first bytes)
    uint32_t BlockLeft;    // bytes of the data not yet loaded
    uint32_t BlockUnread;  // loaded bytes not yet handed out
    Handle BlockData;      // exactly BlockHeld bytes; null before loading
};

// Starts `block` on a data area of `length` bytes. The caller places the
// document reader on the data first, except for the characters of the string
// placeholders (modes 2 and 4), which start at the string's recorded position.
void LoadTextBlock(TextBlock &block, uint32_t length, uint32_t part, uint32_t mode, FilterInstance &instance) noexcept;

// The next `size` bytes as an unsigned little-endian value for sizes 1, 2 and
// 4; any other size consumes that many bytes and gives 0. Bytes beyond the data
// area are never handed out: they read as 0. Moves the document reader.
uint32_t ReadBlockValue(uint32_t size, TextBlock &block, FilterInstance &instance) noexcept;

// Nothing more can be handed out: every byte of the data area was consumed.
inline bool BlockExhausted(const TextBlock &block) noexcept { return block.BlockUnread == 0 && block.BlockLeft == 0; }

void FreeTextBlock(TextBlock &block) noexcept;

}  // namespace ppt95
