/*
 * Decodes entries of a text frame's run lists, and single characters, by reading a text block
 * front to back. Nothing here seeks: the order and widths of the reads are the entry layout, so an
 * unwanted field is still read and its value dropped to keep the later ones aligned. Both run
 * readers fill a struct owned by the caller, and ReadTextItem reaches the same readers by kind.
 * The widths add up to 44 bytes for a character run and 72 for a paragraph run.
 */
#include "text/text_runs.h"

namespace ppt95 {

namespace {

constexpr uint32_t kGap = 16;  // a stretch of the entry that nothing reads

uint32_t Value(uint32_t size, TextBlock &block, FilterInstance &instance) noexcept {
    return ReadBlockValue(size, block, instance);
}

uint16_t Low16(uint32_t value) noexcept { return static_cast<uint16_t>(value & 0xFFFF); }
// Keeps the low 16 bits and reads them as two's complement, so 0xFFFF becomes -1 and 0x7FFF stays
// 32767.
int16_t Signed16(uint32_t value) noexcept { return static_cast<int16_t>(Low16(value)); }

// One two-bit switch of the paragraph run's bullet byte.
uint8_t BulletSwitch(uint32_t switchByte, uint32_t shift) noexcept {
    // The result is 0 to 3, not a plain flag. A byte of 0x1B gives 3, 2, 1 and 0 at shifts 0, 2, 4
    // and 6.
    constexpr uint32_t kSwitchMask = 3;
    return static_cast<uint8_t>((switchByte >> shift) & kSwitchMask);
}

}  // namespace

uint8_t ReadCharacter(TextBlock &block, FilterInstance &instance) noexcept {
    return static_cast<uint8_t>(Value(1, block, instance));
}

// Entry layout, offsets from the entry's start: 0 count, 4 gap, 20 font,
// 22 alternative font, 24 size, 28 switches, 30 colour, 34 skipped,
// 36 baseline shift, 40 attribute 64.
void ReadCharacterRun(CharacterRun &run, TextBlock &block, FilterInstance &instance) noexcept {
    // The count takes four bytes but 16 bits are kept: 65537 becomes 1, and 65536 becomes 0, a run
    // that covers no characters.
    run.CharCount = Low16(Value(4, block, instance));
    Value(kGap, block, instance);
    run.FontRef = Signed16(Value(2, block, instance));
    run.AltFontRef = Signed16(Value(2, block, instance));
    run.FontSize = Low16(Value(4, block, instance));
    run.StyleBits = Low16(Value(2, block, instance));
    run.TextColour = Value(4, block, instance);
    Value(2, block, instance);
    run.BaselineShift = static_cast<int32_t>(Value(4, block, instance));
    run.Attr64Value = Value(4, block, instance);
}

// Entry layout: 0 count, 4 gap, 20 bullet switches, 21 skipped, 22 bullet
// colour, 26 character, 28 font, 30 font reference, 32 size, 36 and 40 kept,
// 44 level, 48 alignment, 52 line spacing, 56 space before, 60 space after,
// 64 kept, 68 four kept bytes.
void ReadParagraphRun(ParagraphRun &run, TextBlock &block, FilterInstance &instance) noexcept {
    run.CharCount = Low16(Value(4, block, instance));
    Value(kGap, block, instance);
    const uint32_t switches = Value(1, block, instance);
    run.HasBullet = BulletSwitch(switches, 0);
    run.BulletHasFont = BulletSwitch(switches, 2);
    run.BulletHasColour = BulletSwitch(switches, 4);
    run.BulletHasSize = BulletSwitch(switches, 6);
    Value(1, block, instance);
    run.BulletColour = Value(4, block, instance);
    run.BulletChar = Signed16(Value(2, block, instance));
    run.BulletFont = Signed16(Value(2, block, instance));
    run.BulletFontRef = Signed16(Value(2, block, instance));
    run.BulletSize = static_cast<int32_t>(Value(4, block, instance));
    run.storedValues[0] = Value(4, block, instance);
    run.storedValues[1] = Value(4, block, instance);
    run.Level = Value(4, block, instance);
    // Keeps the low byte of a four-byte value, so 0x102 becomes 2.
    run.Alignment = static_cast<uint8_t>(Value(4, block, instance) & 0xFF);
    run.LineSpacing = static_cast<int32_t>(Value(4, block, instance));
    run.SpaceBefore = static_cast<int32_t>(Value(4, block, instance));
    run.SpaceAfter = static_cast<int32_t>(Value(4, block, instance));
    run.storedValues[2] = Value(4, block, instance);
    for (uint8_t &stored : run.storedBytes) stored = static_cast<uint8_t>(Value(1, block, instance));
}

// The caller must point destination at the type that goes with the kind, since a void pointer
// can't be checked here.
uint32_t ReadTextItem(uint32_t kind, void *destination, TextBlock &block, FilterInstance &instance) noexcept {
    switch (kind) {
        case kCharacterItem: {
            uint8_t &character = *static_cast<uint8_t *>(destination);
            character = ReadCharacter(block, instance);
            return character;
        }
        case kCharacterRunItem: {
            CharacterRun &run = *static_cast<CharacterRun *>(destination);
            ReadCharacterRun(run, block, instance);
            return run.CharCount;
        }
        case kParagraphRunItem: {
            ParagraphRun &run = *static_cast<ParagraphRun *>(destination);
            ReadParagraphRun(run, block, instance);
            return run.CharCount;
        }
        default:
            // destination stays untouched, and this 0 looks the same to the caller as a run whose
            // count is 0.
            return 0;
    }
}

}  // namespace ppt95
