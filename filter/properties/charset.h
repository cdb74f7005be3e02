// The mappings to the host's character-set codes.
#pragma once

#include <cstdint>

#include "ppt95/filter.h"

namespace ppt95::charset {

// The code of a Windows code page (the code page property).
uint32_t FromCodePage(uint16_t codePage) noexcept;
// The code of a font's Windows character-set byte.
uint32_t FromFontCharSet(uint8_t windowsCharSet) noexcept;
// True when `byte` starts a two-byte character in the character set.
bool IsLeadByte(uint32_t charSet, uint32_t byte) noexcept;

}  // namespace ppt95::charset
