#include "properties/charset.h"

// Not built yet.
namespace ppt95::charset {
uint32_t FromCodePage(uint16_t) noexcept { return kDefault; }
uint32_t FromFontCharSet(uint8_t) noexcept { return kDefault; }
bool IsLeadByte(uint32_t, uint32_t) noexcept { return false; }
}  // namespace ppt95::charset
