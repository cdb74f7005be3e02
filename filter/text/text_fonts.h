// Font choice of character runs and bullets, kept within the FontTable.
#pragma once

#include <cstdint>

#include "document/atoms.h"
#include "interface/instance.h"
#include "text/text_runs.h"

namespace ppt95 {

// A font as it is sent: a name that always ends with a zero byte, and the
// host character-set code. A missing font is an empty name in the default set.
struct ChosenFont {
    char name[kFontNameBytes + 1];
    uint32_t charSet;
};

// The FontTable index a character run names (before it is fitted to the table).
int32_t CharacterRunFontIndex(const CharacterRun &run, uint16_t fontCount) noexcept;
// The FontTable index of a bullet's own font.
int32_t BulletFontIndex(const ParagraphRun &run) noexcept;
// The entry at `index`, taken as 0 when negative and as the last font when it
// lies beyond the table.
ChosenFont FontAt(const FilterInstance &instance, int32_t index) noexcept;

}  // namespace ppt95
