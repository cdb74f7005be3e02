// The characters of a frame walked side by side with its two run lists, and
// the fields that master placeholders show instead of stored text.
#include "interface/output.h"
#include "properties/charset.h"
#include "text/text_frame.h"
#include "text/text_frame_state.h"

namespace ppt95 {

namespace {

constexpr uint8_t kTabChar = 9;
constexpr uint8_t kLineBreakChar = 11;
constexpr uint8_t kParagraphEndChar = 13;

constexpr uint32_t kSpace = 32;

constexpr uint16_t kSlideNumberLimit = 10000;
constexpr uint32_t kLeadShift = 8;

// The position in the text and in both run lists. CurChar has been read but not yet written, Pos
// is its index, and both run counts still include it; the steps below have to keep these in line.
struct StreamState {
    uint16_t Pos = 0;
    uint8_t CurChar = 0;
    uint16_t CharRunLeft = 0;
    uint16_t ParaRunLeft = 0;
    bool CharRunOverrun = false;
    bool ParaRunOverrun = false;
    // A lead byte moved to the high byte, waiting for its second byte; 0 means none is waiting. It
    // lives in the state, so a pair can span two character runs.
    uint16_t PendingLead = 0;
};

bool IsDoubleByteSet(uint32_t charSet) noexcept {
    switch (charSet) {
        case VwCharSetJapanese:
        case VwCharSetKorean:
        case VwCharSetSimplifiedChinese:
        case VwCharSetTraditionalChinese:
            return true;
        default:
            return false;
    }
}

// With its own text a frame needs runs to move on: a used-up run list would
// give runs of no characters for ever, so the frame ends there. Placeholder
// frames write their field or string once, whatever the runs hold, so an
// empty list only leaves them with zero attributes.
bool RunListUsedUp(const TextFrame &frame, const TextBlock &runs) noexcept {
    return frame.mode == kOwnText && BlockExhausted(runs);
}

// For a host that reads past damage, runs lost with their records leave the
// characters they would have covered in the attributes last in force, rather
// than end the frame's text there.
bool RunOnWithoutRuns(const FilterInstance &instance, const TextFrame &frame, const StreamState &state,
                      uint16_t &runLeft) noexcept {
    if (!out::WantsRecordSkips(instance) || state.Pos + 1 >= frame.TextLength) return false;
    runLeft = static_cast<uint16_t>(frame.TextLength - (state.Pos + 1));
    return true;
}

bool NextCharacterRun(FilterInstance &instance, TextFrame &frame, StreamState &state) noexcept {
    if (RunListUsedUp(frame, frame.characterRuns)) return RunOnWithoutRuns(instance, frame, state, state.CharRunLeft);
    ReadCharacterRun(frame.characterRun, frame.characterRuns, instance);
    state.CharRunLeft = frame.characterRun.CharCount;
    return true;
}

bool NextParagraphRun(FilterInstance &instance, TextFrame &frame, StreamState &state) noexcept {
    if (RunListUsedUp(frame, frame.paragraphRuns)) return RunOnWithoutRuns(instance, frame, state, state.ParaRunLeft);
    ReadParagraphRun(frame.paragraphRun, frame.paragraphRuns, instance);
    state.ParaRunLeft = frame.paragraphRun.CharCount;
    return true;
}

// An overrun charges the 13 or 11 consumed at the end of the previous run to
// the new one.
bool TakeCharacterRun(FilterInstance &instance, TextFrame &frame, StreamState &state) noexcept {
    if (state.CharRunLeft != 0) return true;
    if (!NextCharacterRun(instance, frame, state)) return false;
    if (state.CharRunOverrun) {
        state.CharRunLeft -= 1;
        // A run of 1 is wholly used up by the charged break, so the one after it is read at once.
        // With counts 2, 1, 2 over ab, 13, cd, the middle run never reaches the attribute step.
        if (state.CharRunLeft == 0 && !NextCharacterRun(instance, frame, state)) return false;
    }
    state.CharRunOverrun = false;
    frame.CharRunChanged = true;
    return true;
}

bool TakeParagraphRun(FilterInstance &instance, TextFrame &frame, StreamState &state) noexcept {
    if (state.ParaRunLeft != 0) return true;
    if (!NextParagraphRun(instance, frame, state)) return false;
    if (state.ParaRunOverrun) state.ParaRunLeft -= 1;
    state.ParaRunOverrun = false;
    EmitParagraphAttributes(instance, frame);
    return true;
}

void ReadNextCharacter(FilterInstance &instance, TextFrame &frame, StreamState &state) noexcept {
    state.CurChar = ReadCharacter(frame.characters, instance);
    state.Pos += 1;
}

bool IsLastCharacter(const TextFrame &frame, const StreamState &state) noexcept {
    return state.Pos + 1 == frame.TextLength;
}

void WriteCharacter(const FilterInstance &instance, const TextFrame &frame, StreamState &state) noexcept {
    const uint8_t character = state.CurChar;
    // Tested first, so a second byte is never taken for a tab or another lead byte. Under the
    // Japanese set 0x82 then 0xA0 goes out as one value, 0x82A0.
    if (state.PendingLead != 0) {
        out::Char(instance, state.PendingLead | character);
        state.PendingLead = 0;
    } else if (charset::IsLeadByte(frame.CurrentCharSet, character)) {
        state.PendingLead = static_cast<uint16_t>(character << kLeadShift);
    } else if (character == kTabChar) {
        out::SpecialChar(instance, VwSpecialTab);
    } else {
        out::Char(instance, character);
    }
}

void CharacterLoop(FilterInstance &instance, TextFrame &frame, StreamState &state) noexcept {
    // Stops one short of the end, so there is a next character to read after each write; AfterLoop
    // writes the last one.
    while (state.Pos + 1 < frame.TextLength) {
        if (state.CurChar == kParagraphEndChar || state.CurChar == kLineBreakChar) return;
        // Both counts drop together, so the shorter run ends the stretch; the next pass then takes
        // a new run just for the list that reached 0.
        if (state.CharRunLeft == 0 || state.ParaRunLeft == 0) return;
        WriteCharacter(instance, frame, state);
        ReadNextCharacter(instance, frame, state);
        state.CharRunLeft -= 1;
        state.ParaRunLeft -= 1;
    }
}

// What stopped the loop: a paragraph end, a line break, the last character
// (written without the tab and lead-byte tests) or a used-up run (nothing).
void AfterLoop(FilterInstance &instance, const TextFrame &frame, StreamState &state) noexcept {
    const bool last = IsLastCharacter(frame, state);
    if (state.CurChar == kParagraphEndChar) {
        instance.resume.ParagraphEnded = 1;
        EmitParagraphEnd(instance);
    } else if (state.CurChar == kLineBreakChar) {
        out::SpecialChar(instance, VwSpecialLineBreak);
    } else if (last) {
        out::Char(instance, state.PendingLead | state.CurChar);
        state.PendingLead = 0;
    }
    // With the last character done, Pos reaches TextLength. That ends the loop in EmitTextStream
    // and stops ConsumeBreakCharacter from reading past a final break.
    if (last) state.Pos += 1;
}

void ConsumeBreakCharacter(FilterInstance &instance, TextFrame &frame, StreamState &state) noexcept {
    if (state.CurChar != kParagraphEndChar && state.CurChar != kLineBreakChar) return;
    if (state.Pos + 1 >= frame.TextLength) return;
    ReadNextCharacter(instance, frame, state);
    // AfterLoop output the break but did not count it against the runs. A run already at 0 can't
    // pay for it, so the flag passes the charge on: in ab, 13, cd with counts 2 and 3, the second
    // run starts with 2 left, for c and d.
    if (state.CharRunLeft == 0) {
        state.CharRunOverrun = true;
    } else {
        state.CharRunLeft -= 1;
    }
    if (state.ParaRunLeft == 0) {
        state.ParaRunOverrun = true;
    } else {
        state.ParaRunLeft -= 1;
    }
}

// The runs in force and their attributes; false when a run list is used up.
bool TakeRunsAndAttributes(FilterInstance &instance, TextFrame &frame, StreamState &state) noexcept {
    if (!TakeCharacterRun(instance, frame, state)) return false;
    if (!TakeParagraphRun(instance, frame, state)) return false;
    // A paragraph run with a bullet forces the character attributes out even when the character
    // run goes on. Clearing HasBullet keeps that to one time per paragraph run, so the field no
    // longer mirrors the entry afterwards.
    if (frame.CharRunChanged || frame.paragraphRun.HasBullet != 0) EmitCharacterAttributes(instance, frame);
    frame.paragraphRun.HasBullet = 0;
    return true;
}

}  // namespace

void SlideNumberText(const FilterInstance &instance, char (&digits)[kSlideNumberDigits + 1]) noexcept {
    constexpr uint16_t kDecimal = 10;
    uint16_t number = static_cast<uint16_t>(instance.resume.SectionNumber + 1);
    char reversed[kSlideNumberDigits] = {};
    int count = 0;
    // At least one digit is produced, even for 0. Digits come out lowest first: section 104 gives
    // number 105, collected as 5, 0, 1 and then turned round.
    do {
        reversed[count++] = static_cast<char>('0' + number % kDecimal);
        number = static_cast<uint16_t>(number / kDecimal);
    } while (number != 0 && count < kSlideNumberDigits);
    for (int index = 0; index < count; ++index) digits[index] = reversed[count - 1 - index];
    digits[count] = '\0';
}

void EmitSlideNumber(const FilterInstance &instance, uint32_t currentCharSet) noexcept {
    // Sections up to 9999 pass, so the largest number written is 10000. The test also keeps out
    // 65535, where adding 1 in 16 bits would give 0.
    if (instance.resume.SectionNumber >= kSlideNumberLimit) return;
    if (IsDoubleByteSet(currentCharSet)) return;
    char digits[kSlideNumberDigits + 1];
    SlideNumberText(instance, digits);
    for (const char *digit = digits; *digit != '\0'; ++digit) out::Char(instance, static_cast<uint8_t>(*digit));
}

void EmitDateTimeField(uint16_t format, const FilterInstance &instance) noexcept {
    constexpr uint16_t kLastDateOnly = 6;
    constexpr uint16_t kLastDateAndTime = 8;
    constexpr uint16_t kLastTimeOnly = 12;
    if (format <= kLastDateOnly) {
        out::SpecialChar(instance, VwSpecialDate);
    } else if (format <= kLastDateAndTime) {
        out::SpecialChar(instance, VwSpecialDate);
        out::Char(instance, kSpace);
        out::SpecialChar(instance, VwSpecialTime);
    } else if (format <= kLastTimeOnly) {
        out::SpecialChar(instance, VwSpecialTime);
    }
}

// A pass takes runs where needed, writes characters up to a break, a run end or the text end, then
// deals with what stopped it. Field modes return after one pass; stored text goes on until Pos
// reaches TextLength or an own-text run list is used up.
void EmitTextStream(FilterInstance &instance, TextFrame &frame) noexcept {
    StreamState state;
    const bool storedText = frame.mode == kOwnText || frame.mode == kFixedDateString || frame.mode == kFooterString;
    if (storedText) state.CurChar = ReadCharacter(frame.characters, instance);
    // Field placeholders stop here too: with length 0 neither the field nor any attributes go out.
    if (frame.TextLength == 0) return;
    do {
        if (!TakeRunsAndAttributes(instance, frame, state)) return;
        switch (frame.mode) {
            case kOwnText:
                break;
            case kFixedDateString:
            case kFooterString:
                // Replaces the counts from the entries on every pass, so the first runs cover the
                // whole string. A pass counts off at most TextLength - 1 characters, so neither
                // count reaches 0 and no second run is read.
                state.CharRunLeft = state.ParaRunLeft = frame.TextLength;
                break;
            case kSlideNumberField:
                EmitSlideNumber(instance, frame.CurrentCharSet);
                return;
            case kDateTimeField:
                EmitDateTimeField(instance.resume.PlaceholderFormat, instance);
                return;
            default:
                return;
        }
        CharacterLoop(instance, frame, state);
        AfterLoop(instance, frame, state);
        ConsumeBreakCharacter(instance, frame, state);
    } while (state.Pos < frame.TextLength);
}

}  // namespace ppt95
