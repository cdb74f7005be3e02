// What one text frame carries while it is written: the ruler, the runs in
// force, the three data blocks and the character set last sent.
#pragma once

#include <cstdint>

#include "document/atoms.h"
#include "properties/charset.h"
#include "text/text_runs.h"

namespace ppt95 {

struct TextFrame {
    uint32_t mode = 0;
    uint32_t rulerIndex = 0;
    RulerEntry ruler{};  // all zero when the ruler index is outside the RulerTable
    uint32_t CurrentCharSet = VwCharSetDefault;
    CharacterRun characterRun{};
    ParagraphRun paragraphRun{};
    TextBlock characters{};
    TextBlock characterRuns{};
    TextBlock paragraphRuns{};
    uint16_t TextLength = 0;
    bool CharRunChanged = false;
};

// Sent after a paragraph run was read (alignment, indents, spacing, bullet).
void EmitParagraphAttributes(FilterInstance &instance, TextFrame &frame) noexcept;
// Sent after a character run was read or a bullet was written.
void EmitCharacterAttributes(FilterInstance &instance, TextFrame &frame) noexcept;
// The frame's start attributes and the ruler's tab stops.
void EmitRulerAndTabStops(FilterInstance &instance, const TextFrame &frame) noexcept;
// The characters and fields of the frame. Ends early, cleanly, when a run
// list is used up while a run is needed.
void EmitTextStream(FilterInstance &instance, TextFrame &frame) noexcept;
constexpr int kSlideNumberDigits = 5;

// SectionNumber + 1 in decimal, most significant digit first, zero-terminated.
void SlideNumberText(const FilterInstance &instance, char (&digits)[kSlideNumberDigits + 1]) noexcept;
// The slide number field; nothing from slide 10001 on or under a double-byte set.
void EmitSlideNumber(const FilterInstance &instance, uint32_t currentCharSet) noexcept;
// The date and/or time field chosen by the placeholder's format.
void EmitDateTimeField(uint16_t format, const FilterInstance &instance) noexcept;

// The paragraph end sent for character 13 and at the frame's end.
void EmitParagraphEnd(FilterInstance &instance) noexcept;

}  // namespace ppt95
