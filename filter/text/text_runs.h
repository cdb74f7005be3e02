// Character runs and paragraph runs, decoded from the entries of the run
// lists of a text frame, and the one-item reader over a text block.
#pragma once

#include <cstdint>

#include "text/text_block.h"

namespace ppt95 {

constexpr uint32_t kCharacterRunEntrySize = 44;
constexpr uint32_t kParagraphRunEntrySize = 72;

struct CharacterRun {
    uint16_t CharCount;
    uint16_t FontSize;
    uint16_t StyleBits;
    uint32_t TextColour;
    int16_t FontRef;
    int16_t AltFontRef;
    int32_t BaselineShift;
    uint32_t Attr64Value;
};

struct ParagraphRun {
    uint16_t CharCount;
    uint8_t HasBullet;
    uint8_t BulletHasFont;
    uint8_t BulletHasColour;
    uint8_t BulletHasSize;
    uint32_t BulletColour;
    int16_t BulletChar;
    int16_t BulletFont;
    int16_t BulletFontRef;
    int32_t BulletSize;
    uint32_t storedValues[3];  // kept from the entry, not used
    uint8_t Alignment;
    uint32_t Level;
    int32_t LineSpacing;
    int32_t SpaceBefore;
    int32_t SpaceAfter;
    uint8_t storedBytes[4];    // kept from the entry, not used
};

enum TextItemKind : uint32_t {
    kCharacterItem = 0,
    kCharacterRunItem = 1,
    kParagraphRunItem = 2,
};

uint8_t ReadCharacter(TextBlock &block, FilterInstance &instance) noexcept;
void ReadCharacterRun(CharacterRun &run, TextBlock &block, FilterInstance &instance) noexcept;
void ReadParagraphRun(ParagraphRun &run, TextBlock &block, FilterInstance &instance) noexcept;

// Kind 0 reads one character byte into a uint8_t, kind 1 a CharacterRun,
// kind 2 a ParagraphRun; any other kind reads nothing. Returns the kind's
// first value (the character or the run's count).
uint32_t ReadTextItem(uint32_t kind, void *destination, TextBlock &block, FilterInstance &instance) noexcept;

}  // namespace ppt95
