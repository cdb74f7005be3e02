// The host's character-set codes and the mappings to them.
#pragma once

#include <cstdint>

namespace ppt95::charset {

constexpr uint32_t kJapanese = 0x13A40000;            // code page 932
constexpr uint32_t kSimplifiedChinese = 0x13A80000;   // code page 936
constexpr uint32_t kKorean = 0x13B50000;              // code page 949
constexpr uint32_t kTraditionalChinese = 0x13B60000;  // code page 950
constexpr uint32_t kUnicode = 0x14B00000;             // UTF-8 byte strings and wide strings
constexpr uint32_t kDefault = 0x00030100;             // no particular code page

// The code of a Windows code page (the code page property).
uint32_t FromCodePage(uint16_t codePage) noexcept;
// The code of a font's Windows character-set byte.
uint32_t FromFontCharSet(uint8_t windowsCharSet) noexcept;
// True when `byte` starts a two-byte character in the character set.
bool IsLeadByte(uint32_t charSet, uint32_t byte) noexcept;

}  // namespace ppt95::charset
