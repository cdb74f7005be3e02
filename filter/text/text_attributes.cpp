// Paragraph and character attributes, bullets, the ruler and its tab stops.
#include <algorithm>
#include <iterator>

#include "interface/output.h"
#include "slide/colour.h"
#include "text/text_fonts.h"
#include "text/text_frame_state.h"

namespace ppt95 {

namespace {

using platform::Locked;

constexpr uint32_t kFrameStartValue = 513;
constexpr uint32_t kTen = 10;                 // the value that attributes 31 and 93 carry
constexpr uint32_t kBulletInfoEight = 8;
constexpr uint32_t kFontNameKind = 1;
constexpr uint32_t kFontSizeScale = 8;
constexpr uint32_t kPercent = 100;
// The limit also keeps the products in ConvertSpacing small: 240 * 999 is 239760, far inside 32
// bits.
constexpr int32_t kSpacingLimit = 999;
constexpr uint32_t kLow16 = 0xFFFF;
constexpr uint32_t kStyleShadowBit = 4;
// The ruler level is taken from the low byte alone, so a stored level of 0x102 selects the pair of
// level 2.
constexpr uint32_t kLevelMask = 0xFF;

// Spacing quantities to the host: 240 per 100 above 0, 75 per 10 otherwise.
constexpr int32_t kPositiveSpacingScale = 240;
constexpr int32_t kPositiveSpacingDivisor = 100;
constexpr int32_t kOtherSpacingScale = -75;
constexpr int32_t kOtherSpacingDivisor = 10;

constexpr uint32_t kFullStop = 46;  // a decimal tab's alignment character

// What the host is told about one tab stop: its kind and the character it aligns on, which is 0
// for kinds other than decimal.
struct TabKind {
    uint32_t kind;
    uint32_t character;
};

// By the stored kind 0, 1, 2; any other kind is a left tab.
constexpr TabKind kTabKinds[] = {
    {VwTabDecimal, kFullStop},
    {VwTabCentre, 0},
    {VwTabRight, 0},
};

// The bound check comes before the lookup because the stored kind is unchecked document data; a
// stored 3 or 200 must not index past the table.
TabKind HostTabKind(uint32_t stored) noexcept {
    return stored < std::size(kTabKinds) ? kTabKinds[stored] : TabKind{VwTabLeft, 0};
}

void TextAttr(const FilterInstance &instance, uint32_t code, uint32_t a, uint32_t b = 0, uint32_t c = 0) noexcept {
    out::TextAttr(instance, code, a, b, c);
}

// `bit` must be below 32, as a wider shift is undefined.
uint32_t Bit(uint32_t value, uint32_t bit) noexcept { return (value >> bit) & 1; }

// 0 and values above 3 fall to left alignment, so a damaged byte still gives the host a valid
// code.
uint32_t HostAlignment(uint8_t alignment) noexcept {
    switch (alignment) {
        case 1: return VwAlignCentre;
        case 2: return VwAlignRight;
        case 3: return VwAlignJustify;
        default: return VwAlignLeft;
    }
}

// Values outside -999..999 count as 0.
int32_t ValidSpacing(int32_t value) noexcept { return value < -kSpacingLimit || value > kSpacingLimit ? 0 : value; }

// Multiplies before dividing, so that only the final result is truncated. 90 gives 240 * 90 / 100
// = 216; -24 gives -75 * -24 / 10 = 180. A value of 0 or below therefore comes out as zero or a
// positive amount, and the sign survives only in the form sent beside it.
int32_t ConvertSpacing(int32_t value) noexcept {
    if (value > 0) return kPositiveSpacingScale * value / kPositiveSpacingDivisor;
    return kOtherSpacingScale * value / kOtherSpacingDivisor;
}

// Splits at the same point as ConvertSpacing, with 0 on the fixed side; the two must stay in step
// or the host would read an amount in the wrong form.
uint32_t SpacingForm(int32_t value) noexcept { return value > 0 ? VwSpacingProportional : VwSpacingFixed; }

// The ruler pair of the paragraph's level; levels beyond the five pairs use the deepest.
const int32_t *RulerPair(const TextFrame &frame) noexcept {
    // A level byte of 7 becomes 4, the last pair, which keeps the index inside `levels`.
    const uint32_t level = std::min<uint32_t>(frame.paragraphRun.Level & kLevelMask, kRulerLevels - 1);
    return frame.ruler.levels[level];
}

// Negative values wrap instead of being clamped: -1 becomes 65535.
uint32_t Low16(int32_t value) noexcept { return static_cast<uint32_t>(value) & kLow16; }

// Name and character set go out as a pair. The set is also kept in the frame, so after a bullet
// CurrentCharSet is that of the bullet's font until the next font is sent.
void SendFont(FilterInstance &instance, TextFrame &frame, int32_t index) noexcept {
    const ChosenFont font = FontAt(instance, index);
    out::FontName(instance, kFontNameKind, font.name);
    out::CharSet(instance, font.charSet);
    frame.CurrentCharSet = font.charSet;
}

// The reference is resolved at the time of sending, with the scheme selected at that moment.
void SendColour(const FilterInstance &instance, uint32_t reference) noexcept {
    out::TextColor(instance, ResolveColour(instance, reference, instance.resume.SchemeSelector));
}

// The bullet's own size is a percentage of the character run's size. For a font size of 20, a
// bullet without its own size gives 20 * 8 = 160, and one of 75 percent gives 20 * 75 * 8 / 100 =
// 120. The product is formed in 64 bits and only the result is cut to 16.
uint32_t BulletSize(const TextFrame &frame) noexcept {
    const int64_t fontSize = frame.characterRun.FontSize;
    if (frame.paragraphRun.BulletHasSize == 0) return static_cast<uint32_t>(fontSize * kFontSizeScale) & kLow16;
    const int64_t size = fontSize * frame.paragraphRun.BulletSize * kFontSizeScale / kPercent;
    return static_cast<uint32_t>(size) & kLow16;
}

::BulletInfo MakeBulletInfo(const FilterInstance &instance, const TextFrame &frame) noexcept {
    const int32_t *pair = RulerPair(frame);
    ::BulletInfo info{};
    info.Character = frame.paragraphRun.BulletChar;
    // Both ends are cut to 16 bits before the subtraction, not after it, so the difference keeps
    // its sign: a pair of 100 and 300 gives -200.
    info.Indent = static_cast<int32_t>(Low16(pair[0])) - static_cast<int32_t>(Low16(pair[1]));
    info.Number = instance.resume.BulletNumber;
    info.Eight = kBulletInfoEight;
    return info;
}

// The character run must be loaded before this is called: it supplies the size, shadow, font and
// colour that the paragraph does not set for its bullet. Those attributes go out between the
// bullet's begin and end tags, and the bullet's description follows once the tag is closed.
void EmitBullet(FilterInstance &instance, TextFrame &frame) noexcept {
    const ParagraphRun &paragraph = frame.paragraphRun;
    out::TagBegin(instance, VwTagBullet, instance.resume.BulletNumber, nullptr);
    TextAttr(instance, VwTextAttrSize, BulletSize(frame));
    // Bold, italic and underline are sent as off whatever the character run says; shadow alone is
    // taken over from it.
    TextAttr(instance, VwTextAttrSwitch, VwSwitchBold, 0);
    TextAttr(instance, VwTextAttrSwitch, VwSwitchItalic, 0);
    TextAttr(instance, VwTextAttrSwitch, VwSwitchShadow, Bit(frame.characterRun.StyleBits, kStyleShadowBit));
    TextAttr(instance, VwTextAttrSwitch, VwSwitchUnderline, 0);
    SendFont(instance, frame,
             paragraph.BulletHasFont != 0 ? BulletFontIndex(paragraph)
                                          : CharacterRunFontIndex(frame.characterRun, instance.doc.FontCount));
    SendColour(instance, paragraph.BulletHasColour != 0 ? paragraph.BulletColour : frame.characterRun.TextColour);
    TextAttr(instance, VwTextAttrBulletEnd, kTen);
    out::TagEnd(instance, VwTagBullet, kIndexNone);
    out::BulletInfo(instance, MakeBulletInfo(instance, frame));
    TextAttr(instance, VwTextAttrParagraphMark, kTen, 0, 1);
    // Counted up last, because the begin tag and the bullet info must both carry the same number.
    instance.resume.BulletNumber += 1;
}

// The checked values are stored back into the run, so later readers of the frame see them too: a
// space after of 1000 becomes 0 here and stays 0.
void EmitSpacing(FilterInstance &instance, ParagraphRun &paragraph) noexcept {
    paragraph.LineSpacing = ValidSpacing(paragraph.LineSpacing);
    paragraph.SpaceBefore = ValidSpacing(paragraph.SpaceBefore);
    paragraph.SpaceAfter = ValidSpacing(paragraph.SpaceAfter);
    TextAttr(instance, VwTextAttrLineSpacing, paragraph.LineSpacing > 0 ? VwLineSpacingProportional : VwLineSpacingExact,
             static_cast<uint32_t>(ConvertSpacing(paragraph.LineSpacing)));
    // In this pass the host gets the line spacing only; the paragraph distances are left out.
    if (instance.resume.MasterPass == 1) return;
    // While no paragraph end is recorded, the stored space before is replaced by 0.
    if (instance.resume.ParagraphEnded == 0) {
        TextAttr(instance, VwTextAttrSpaceBefore, VwSpacingProportional, 0);
    } else {
        TextAttr(instance, VwTextAttrSpaceBefore, SpacingForm(paragraph.SpaceBefore),
                 static_cast<uint32_t>(ConvertSpacing(paragraph.SpaceBefore)));
    }
    TextAttr(instance, VwTextAttrSpaceAfter, SpacingForm(paragraph.SpaceAfter),
             static_cast<uint32_t>(ConvertSpacing(paragraph.SpaceAfter)));
}

// The record starts zeroed, so fields not set here reach the host as 0.
void SendTabStop(const FilterInstance &instance, TabKind kind, uint32_t position) noexcept {
    TabStopRecord record{};
    record.Kind = kind.kind;
    record.Character = kind.character;
    record.Position = position;
    out::TabStop(instance, record);
}

// The ruler's own tab stops, never more than its list holds.
void SendRulerTabStops(const FilterInstance &instance, const TextFrame &frame) noexcept {
    Locked<const Handle> lists(instance.doc.TabStopTable);
    // The ruler's index also selects its tab stop list. A missing table, an index past its end or
    // an empty entry means that no stops are sent.
    if (!lists || frame.rulerIndex >= lists.count()) return;
    Locked<const TabStop> stops(lists[frame.rulerIndex]);
    if (!stops) return;
    // The ruler's count comes from the document and may exceed the list. Only its low 16 bits
    // count, so 0x10002 stands for 2, and the list's real length caps the result.
    const size_t count = std::min<size_t>(static_cast<uint32_t>(frame.ruler.tabStopCount) & kLow16, stops.count());
    for (size_t index = 0; index < count; ++index) SendTabStop(instance, HostTabKind(stops[index].kind), stops[index].position);
}

}  // namespace

// Sends the frame's opening attributes in a fixed order, with the tab stops enclosed between their
// begin and end attributes. The end attribute goes out even when there are no stops.
void EmitRulerAndTabStops(FilterInstance &instance, const TextFrame &frame) noexcept {
    constexpr int kValueAt44 = 1;
    TextAttr(instance, VwTextAttrFrameStart, kFrameStartValue);
    TextAttr(instance, VwTextAttrRulerValue, static_cast<uint32_t>(frame.ruler.values[kValueAt44]));
    TextAttr(instance, VwTextAttrTabStopsBegin, 0);
    const int32_t leading = frame.ruler.levels[0][0];
    // The first indent of the top level acts as an extra left tab ahead of the ruler's own stops.
    // It does not count for TabStopsSent, which follows the ruler's count alone.
    if (leading != 0) SendTabStop(instance, TabKind{VwTabLeft, 0}, static_cast<uint32_t>(leading));
    if (frame.ruler.tabStopCount > 0) {
        instance.resume.TabStopsSent = 1;
        SendRulerTabStops(instance, frame);
    } else {
        instance.resume.TabStopsSent = 0;
    }
    TextAttr(instance, VwTextAttrTabStopsEnd, 0);
}

// The frame is changed on the way: EmitSpacing corrects the spacing values and a bullet's font
// replaces the current character set. The bullet comes last, after the alignment, indents and
// spacing of its paragraph.
void EmitParagraphAttributes(FilterInstance &instance, TextFrame &frame) noexcept {
    ParagraphRun &paragraph = frame.paragraphRun;
    TextAttr(instance, VwTextAttrAlignment, HostAlignment(paragraph.Alignment));
    const int32_t *pair = RulerPair(frame);
    TextAttr(instance, VwTextAttrIndents, Low16(pair[0]), 0, Low16(pair[1]));
    EmitSpacing(instance, paragraph);
    if (paragraph.HasBullet != 0) EmitBullet(instance, frame);
}

// Sends the whole state of the run, switches that are off included, so nothing from the run before
// carries over.
void EmitCharacterAttributes(FilterInstance &instance, TextFrame &frame) noexcept {
    const CharacterRun &run = frame.characterRun;
    TextAttr(instance, VwTextAttrSize, (uint32_t{run.FontSize} * kFontSizeScale) & kLow16);
    // Marks the run as sent.
    frame.CharRunChanged = false;
    TextAttr(instance, VwTextAttrSwitch, VwSwitchBold, Bit(run.StyleBits, 0));
    TextAttr(instance, VwTextAttrSwitch, VwSwitchItalic, Bit(run.StyleBits, 1));
    TextAttr(instance, VwTextAttrSwitch, VwSwitchUnderline, Bit(run.StyleBits, 2));
    TextAttr(instance, VwTextAttrSwitch, VwSwitchShadow, Bit(run.StyleBits, kStyleShadowBit));
    // Raised and lowered are separate switches, and both are sent so that one turns off when the
    // other turns on. A shift of -30 gives raised 0 and lowered 1; a shift of 0 clears both.
    TextAttr(instance, VwTextAttrSwitch, VwSwitchRaised, run.BaselineShift > 0 ? 1 : 0);
    TextAttr(instance, VwTextAttrSwitch, VwSwitchLowered, run.BaselineShift < 0 ? 1 : 0);
    TextAttr(instance, VwTextAttr64, 1, run.Attr64Value);
    SendFont(instance, frame, CharacterRunFontIndex(run, instance.doc.FontCount));
    SendColour(instance, run.TextColour);
}

// The closing paragraph mark ends in 0, where the mark sent after a bullet ends in 1.
void EmitParagraphEnd(FilterInstance &instance) noexcept {
    out::Break(instance, VwBreakParagraph);
    TextAttr(instance, VwTextAttrParagraphMark, kTen, 0, 0);
}

}  // namespace ppt95
