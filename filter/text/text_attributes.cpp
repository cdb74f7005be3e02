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

namespace attr {
constexpr uint32_t kCharacterSwitch = 8;
constexpr uint32_t kSize = 9;
constexpr uint32_t kAlignment = 12;
constexpr uint32_t kIndents = 13;
constexpr uint32_t kLineSpacing = 14;
constexpr uint32_t kTabStopsBegin = 21;
constexpr uint32_t kTabStopsEnd = 23;
constexpr uint32_t kFrameStart = 27;
constexpr uint32_t kBulletEnd = 31;
constexpr uint32_t kAttr64 = 64;
constexpr uint32_t kRulerValue = 88;
constexpr uint32_t kParagraphMark = 93;
constexpr uint32_t kSpaceBefore = 98;
constexpr uint32_t kSpaceAfter = 99;
}  // namespace attr

// Switch numbers of attribute 8.
namespace switches {
constexpr uint32_t kBold = 2;
constexpr uint32_t kItalic = 3;
constexpr uint32_t kUnderline = 4;
constexpr uint32_t kShadow = 8;
constexpr uint32_t kLowered = 10;
constexpr uint32_t kRaised = 11;
}  // namespace switches

constexpr uint32_t kFrameStartValue = 513;
constexpr uint32_t kTen = 10;                 // the value that attributes 31 and 93 carry
constexpr uint32_t kBulletTag = 0xA0120000;
constexpr uint32_t kBulletInfoEight = 8;
constexpr uint32_t kFontNameKind = 1;
constexpr uint32_t kFontSizeScale = 8;
constexpr uint32_t kPercent = 100;
constexpr int32_t kSpacingLimit = 999;
constexpr uint32_t kLow16 = 0xFFFF;
constexpr uint32_t kStyleShadowBit = 4;
constexpr uint32_t kLevelMask = 0xFF;

// Spacing quantities to the host: 240 per 100 above 0, 75 per 10 otherwise.
constexpr int32_t kPositiveSpacingScale = 240;
constexpr int32_t kPositiveSpacingDivisor = 100;
constexpr int32_t kOtherSpacingScale = -75;
constexpr int32_t kOtherSpacingDivisor = 10;

// Host tab kinds.
constexpr uint32_t kLeftTab = 1;
constexpr uint32_t kDecimalTab = 4;
constexpr uint32_t kFullStop = 46;

struct TabKind {
    uint32_t kind;
    uint32_t character;
};

// By the stored kind 0, 1, 2; any other kind is a left tab.
constexpr TabKind kTabKinds[] = {
    {kDecimalTab, kFullStop},
    {2, 0},
    {3, 0},
};

TabKind HostTabKind(uint32_t stored) noexcept {
    return stored < std::size(kTabKinds) ? kTabKinds[stored] : TabKind{kLeftTab, 0};
}

void TextAttr(const FilterInstance &instance, uint32_t code, uint32_t a, uint32_t b = 0, uint32_t c = 0) noexcept {
    out::TextAttr(instance, code, a, b, c);
}

uint32_t Bit(uint32_t value, uint32_t bit) noexcept { return (value >> bit) & 1; }

uint32_t HostAlignment(uint8_t alignment) noexcept {
    switch (alignment) {
        case 1: return 3;
        case 2: return 2;
        case 3: return 4;
        default: return 1;
    }
}

// Values outside -999..999 count as 0.
int32_t ValidSpacing(int32_t value) noexcept { return value < -kSpacingLimit || value > kSpacingLimit ? 0 : value; }

int32_t ConvertSpacing(int32_t value) noexcept {
    if (value > 0) return kPositiveSpacingScale * value / kPositiveSpacingDivisor;
    return kOtherSpacingScale * value / kOtherSpacingDivisor;
}

uint32_t SpacingSign(int32_t value) noexcept { return value > 0 ? 2 : 1; }

// The ruler pair of the paragraph's level; levels beyond the five pairs use the deepest.
const int32_t *RulerPair(const TextFrame &frame) noexcept {
    const uint32_t level = std::min<uint32_t>(frame.paragraphRun.Level & kLevelMask, kRulerLevels - 1);
    return frame.ruler.levels[level];
}

uint32_t Low16(int32_t value) noexcept { return static_cast<uint32_t>(value) & kLow16; }

void SendFont(FilterInstance &instance, TextFrame &frame, int32_t index) noexcept {
    const ChosenFont font = FontAt(instance, index);
    out::FontName(instance, kFontNameKind, font.name);
    out::CharSet(instance, font.charSet);
    frame.CurrentCharSet = font.charSet;
}

void SendColour(const FilterInstance &instance, uint32_t reference) noexcept {
    out::TextColor(instance, ResolveColour(instance, reference, instance.resume.SchemeSelector));
}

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
    info.Indent = static_cast<int32_t>(Low16(pair[0])) - static_cast<int32_t>(Low16(pair[1]));
    info.Number = instance.resume.BulletNumber;
    info.Eight = kBulletInfoEight;
    return info;
}

void EmitBullet(FilterInstance &instance, TextFrame &frame) noexcept {
    const ParagraphRun &paragraph = frame.paragraphRun;
    out::TagBegin(instance, kBulletTag, instance.resume.BulletNumber, nullptr);
    TextAttr(instance, attr::kSize, BulletSize(frame));
    TextAttr(instance, attr::kCharacterSwitch, switches::kBold, 0);
    TextAttr(instance, attr::kCharacterSwitch, switches::kItalic, 0);
    TextAttr(instance, attr::kCharacterSwitch, switches::kShadow, Bit(frame.characterRun.StyleBits, kStyleShadowBit));
    TextAttr(instance, attr::kCharacterSwitch, switches::kUnderline, 0);
    SendFont(instance, frame,
             paragraph.BulletHasFont != 0 ? BulletFontIndex(paragraph)
                                          : CharacterRunFontIndex(frame.characterRun, instance.doc.FontCount));
    SendColour(instance, paragraph.BulletHasColour != 0 ? paragraph.BulletColour : frame.characterRun.TextColour);
    TextAttr(instance, attr::kBulletEnd, kTen);
    out::TagEnd(instance, kBulletTag, kIndexNone);
    out::BulletInfo(instance, MakeBulletInfo(instance, frame));
    TextAttr(instance, attr::kParagraphMark, kTen, 0, 1);
    instance.resume.BulletNumber += 1;
}

void EmitSpacing(FilterInstance &instance, ParagraphRun &paragraph) noexcept {
    paragraph.LineSpacing = ValidSpacing(paragraph.LineSpacing);
    paragraph.SpaceBefore = ValidSpacing(paragraph.SpaceBefore);
    paragraph.SpaceAfter = ValidSpacing(paragraph.SpaceAfter);
    constexpr uint32_t kMultiple = 4;
    constexpr uint32_t kExact = 3;
    TextAttr(instance, attr::kLineSpacing, paragraph.LineSpacing > 0 ? kMultiple : kExact,
             static_cast<uint32_t>(ConvertSpacing(paragraph.LineSpacing)));
    if (instance.resume.MasterPass == 1) return;
    if (instance.resume.ParagraphEnded == 0) {
        TextAttr(instance, attr::kSpaceBefore, 2, 0);
    } else {
        TextAttr(instance, attr::kSpaceBefore, SpacingSign(paragraph.SpaceBefore),
                 static_cast<uint32_t>(ConvertSpacing(paragraph.SpaceBefore)));
    }
    TextAttr(instance, attr::kSpaceAfter, SpacingSign(paragraph.SpaceAfter),
             static_cast<uint32_t>(ConvertSpacing(paragraph.SpaceAfter)));
}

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
    if (!lists || frame.rulerIndex >= lists.count()) return;
    Locked<const TabStop> stops(lists[frame.rulerIndex]);
    if (!stops) return;
    const size_t count = std::min<size_t>(static_cast<uint32_t>(frame.ruler.tabStopCount) & kLow16, stops.count());
    for (size_t index = 0; index < count; ++index) SendTabStop(instance, HostTabKind(stops[index].kind), stops[index].position);
}

}  // namespace

void EmitRulerAndTabStops(FilterInstance &instance, const TextFrame &frame) noexcept {
    constexpr int kValueAt44 = 1;
    TextAttr(instance, attr::kFrameStart, kFrameStartValue);
    TextAttr(instance, attr::kRulerValue, static_cast<uint32_t>(frame.ruler.values[kValueAt44]));
    TextAttr(instance, attr::kTabStopsBegin, 0);
    const int32_t leading = frame.ruler.levels[0][0];
    if (leading != 0) SendTabStop(instance, TabKind{kLeftTab, 0}, static_cast<uint32_t>(leading));
    if (frame.ruler.tabStopCount > 0) {
        instance.resume.TabStopsSent = 1;
        SendRulerTabStops(instance, frame);
    } else {
        instance.resume.TabStopsSent = 0;
    }
    TextAttr(instance, attr::kTabStopsEnd, 0);
}

void EmitParagraphAttributes(FilterInstance &instance, TextFrame &frame) noexcept {
    ParagraphRun &paragraph = frame.paragraphRun;
    TextAttr(instance, attr::kAlignment, HostAlignment(paragraph.Alignment));
    const int32_t *pair = RulerPair(frame);
    TextAttr(instance, attr::kIndents, Low16(pair[0]), 0, Low16(pair[1]));
    EmitSpacing(instance, paragraph);
    if (paragraph.HasBullet != 0) EmitBullet(instance, frame);
}

void EmitCharacterAttributes(FilterInstance &instance, TextFrame &frame) noexcept {
    const CharacterRun &run = frame.characterRun;
    TextAttr(instance, attr::kSize, (uint32_t{run.FontSize} * kFontSizeScale) & kLow16);
    frame.CharRunChanged = false;
    TextAttr(instance, attr::kCharacterSwitch, switches::kBold, Bit(run.StyleBits, 0));
    TextAttr(instance, attr::kCharacterSwitch, switches::kItalic, Bit(run.StyleBits, 1));
    TextAttr(instance, attr::kCharacterSwitch, switches::kUnderline, Bit(run.StyleBits, 2));
    TextAttr(instance, attr::kCharacterSwitch, switches::kShadow, Bit(run.StyleBits, kStyleShadowBit));
    TextAttr(instance, attr::kCharacterSwitch, switches::kRaised, run.BaselineShift > 0 ? 1 : 0);
    TextAttr(instance, attr::kCharacterSwitch, switches::kLowered, run.BaselineShift < 0 ? 1 : 0);
    TextAttr(instance, attr::kAttr64, 1, run.Attr64Value);
    SendFont(instance, frame, CharacterRunFontIndex(run, instance.doc.FontCount));
    SendColour(instance, run.TextColour);
}

void EmitParagraphEnd(FilterInstance &instance) noexcept {
    constexpr uint32_t kParagraphBreak = 1;
    out::Break(instance, kParagraphBreak);
    TextAttr(instance, attr::kParagraphMark, kTen, 0, 0);
}

}  // namespace ppt95
