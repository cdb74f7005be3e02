// The builder's text: frames, paragraphs, runs and bullets.
#include <algorithm>
#include <set>

#include "host/model/builder_state.h"

namespace ppt95::model::builder {

namespace {

constexpr double kSizeUnitsPerPoint = 8.0;
constexpr double kSpacingUnitsPerLine = 240.0;   // proportional spacing: 240 is one line
constexpr double kSpacingUnitsPerPoint = 20.0;   // fixed spacing in twentieths of a point

// Text holds no control characters: paragraph ends and line breaks come as
// calls of their own, and a tab only as the frame's last character. One
// below the space is bytes written over the text.
constexpr uint32_t kFirstTextCharacter = 0x20;
constexpr uint32_t kTab = 9;

Alignment AlignmentOf(uint32_t code) {
    switch (code) {
        case VwAlignRight: return Alignment::Right;
        case VwAlignCentre: return Alignment::Centre;
        case VwAlignJustify: return Alignment::Justify;
        default: return Alignment::Left;
    }
}

TabKind TabKindOf(uint32_t code) {
    switch (code) {
        case VwTabCentre: return TabKind::Centre;
        case VwTabRight: return TabKind::Right;
        case VwTabDecimal: return TabKind::Decimal;
        default: return TabKind::Left;
    }
}

Spacing SpacingOf(uint32_t form, uint32_t value, uint32_t proportionalForm) {
    const bool proportional = form == proportionalForm;
    const double amount = static_cast<int32_t>(value);
    return Spacing{proportional, amount / (proportional ? kSpacingUnitsPerLine : kSpacingUnitsPerPoint)};
}

bool SameFormat(const Run &run, const CharacterFormat &format) {
    return run.font == format.font && run.size == format.size && run.bold == format.bold &&
           run.italic == format.italic && run.underline == format.underline && run.shadow == format.shadow &&
           run.baseline == format.baseline && run.colour == format.colour && run.charSet == format.charSet;
}

Run RunOf(const CharacterFormat &format) {
    Run run;
    run.font = format.font;
    run.size = format.size;
    run.bold = format.bold;
    run.italic = format.italic;
    run.underline = format.underline;
    run.shadow = format.shadow;
    run.baseline = format.baseline;
    run.colour = format.colour;
    run.charSet = format.charSet;
    return run;
}

bool AllDigits(const std::string &text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void AssignLevels(TextFrame &target) {
    std::set<int32_t> indents;
    for (const Paragraph &paragraph : target.paragraphs) indents.insert(paragraph.indent);
    for (Paragraph &paragraph : target.paragraphs) {
        paragraph.level = static_cast<int>(std::distance(indents.begin(), indents.find(paragraph.indent)));
    }
}

void OnSwitch(TextState &text, uint32_t number, bool on) {
    CharacterFormat &f = text.format;
    const CharacterFormat before = f;
    switch (number) {
        case VwSwitchBold: f.bold = on; break;
        case VwSwitchItalic: f.italic = on; break;
        case VwSwitchUnderline: f.underline = on; break;
        case VwSwitchShadow: f.shadow = on; break;
        case VwSwitchRaised:
            if (on) f.baseline = 1;
            else if (f.baseline > 0) f.baseline = 0;
            break;
        case VwSwitchLowered:
            if (on) f.baseline = -1;
            else if (f.baseline < 0) f.baseline = 0;
            break;
        default: break;
    }
    if (f.bold != before.bold || f.italic != before.italic || f.underline != before.underline ||
        f.shadow != before.shadow || f.baseline != before.baseline) {
        text.formatChanged = true;
    }
}

}  // namespace

// ---- TextState -----------------------------------------------------------------------

void TextState::BeginSection() {
    pendingRotation.reset();
    frame.reset();
    inText = false;
    seenOwnFrame = false;
}

Paragraph TextState::NewParagraph() {
    Paragraph paragraph;
    paragraph.alignment = paragraphFormat.alignment;
    paragraph.firstIndent = paragraphFormat.firstIndent;
    paragraph.indent = paragraphFormat.indent;
    paragraph.lineSpacing = paragraphFormat.lineSpacing;
    paragraph.spaceBefore = paragraphFormat.spaceBefore;
    paragraph.spaceAfter = paragraphFormat.spaceAfter;
    if (pendingBullet) {
        paragraph.bullet = std::move(pendingBullet);
        pendingBullet.reset();
    }
    return paragraph;
}

Run &TextState::RunFor(FieldKind field) {
    Paragraph &paragraph = frame->paragraphs.back();
    if (!paragraph.runs.empty() && field == FieldKind::None && paragraph.runs.back().field == FieldKind::None &&
        (!formatChanged || SameFormat(paragraph.runs.back(), format))) {
        formatChanged = false;
        return paragraph.runs.back();
    }
    formatChanged = false;
    core.Hold(sizeof(Run));
    Run &run = paragraph.runs.emplace_back(RunOf(format));
    run.field = field;
    return run;
}

void TextState::EndParagraph() {
    if (!Writing()) return;
    frame->paragraphs.back().endSize = format.size;
    core.Hold(sizeof(Paragraph));
    frame->paragraphs.push_back(NewParagraph());
}

void TextState::EndText() {
    inText = false;
    if (!frame) return;
    std::vector<Paragraph> &paragraphs = frame->paragraphs;
    // The frame's end sends a paragraph end of its own: the paragraph it opened holds nothing.
    if (!paragraphs.empty() && paragraphs.back().runs.empty()) paragraphs.pop_back();
    for (Paragraph &paragraph : paragraphs) {
        for (Run &run : paragraph.runs) run.text = SymbolFontText(run.text, run.font);
    }
    // Paragraph attributes of the slide's own text carry spacing before and
    // after; the master pass sends none, and it comes before the slide's own
    // objects. A frame without them that comes before any frame with them is
    // the master's.
    frame->fromMaster = !frameHasSpacing && !seenOwnFrame;
    if (frameHasSpacing) seenOwnFrame = true;
    AssignLevels(*frame);
    const std::optional<Slide> &slide = core.slide;
    if (frame->fromMaster && slide && frame->text() == std::to_string(slide->number) && AllDigits(frame->text())) {
        for (Paragraph &paragraph : paragraphs) {
            for (Run &run : paragraph.runs) run.field = FieldKind::SlideNumber;
        }
    }
}

void TextState::EndFrame() {
    if (!frame) return;
    if (inText) EndText();
    core.AddItem(std::move(*frame));
    frame.reset();
}

void TextState::AddFont(const std::string &name) {
    if (!core.slide || name.empty()) return;
    std::vector<std::string> &fonts = core.document.fonts;
    if (std::find(fonts.begin(), fonts.end(), name) == fonts.end()) fonts.push_back(name);
}

// ---- Routines ------------------------------------------------------------------------

int32_t OnChar(uint32_t code, UserWord u1, UserWord) {
    State &s = S(u1);
    if (s.properties.formatDepth > 0) return 0;
    if (s.properties.InProperty()) {
        s.properties.PropertyChar(code);
    } else if (s.text.Writing()) {
        if (code < kFirstTextCharacter && code != kTab) s.slide->damaged = true;
        s.AppendCharacter(s.text.format.charSet, code, s.text.RunFor(FieldKind::None).text);
    }
    return 0;
}

int32_t OnSpecialChar(uint32_t code, UserWord u1, UserWord) {
    State &s = S(u1);
    TextState &text = s.text;
    if (s.properties.formatDepth > 0 || s.properties.InProperty() || !text.Writing()) return 0;
    switch (code) {
        case VwSpecialTab:
            s.Hold(1);
            text.RunFor(FieldKind::None).text += '\t';
            break;
        case VwSpecialLineBreak:
            s.Hold(1);
            text.RunFor(FieldKind::None).text += '\n';
            break;
        case VwSpecialDate:
            text.RunFor(FieldKind::Date);
            break;
        case VwSpecialTime:
            text.RunFor(FieldKind::Time);
            break;
        default:
            break;
    }
    return 0;
}

int32_t OnTabStop(const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide || !s.text.frame) return 0;
    const auto stop = Read<TabStopRecord>(record, sizeof(TabStopRecord));
    s.text.frame->tabs.push_back(TabStop{TabKindOf(stop.Kind), static_cast<int32_t>(stop.Position)});
    return 0;
}

int32_t OnFontName(uint32_t, const char *name, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide) return 0;
    TextState &text = s.text;
    const char *font = name != nullptr ? name : "";
    if (text.inBullet) {
        text.bullet.font = font;
        text.AddFont(text.bullet.font);
    } else if (text.format.font != font) {
        text.format.font = font;
        text.formatChanged = true;
        text.AddFont(text.format.font);
    }
    return 0;
}

void OnRotatedFrame(State &s, const void *record, uint32_t size) {
    const auto rotated = Read<RotatedFrameRecord>(record, size);
    s.text.pendingRotation =
        Transform{Transform::Kind::Rotation, Point{rotated.Rotation.CentreX, rotated.Rotation.CentreY},
                  rotated.Rotation.Angle};
}

void OnTextFrame(State &s, const void *record, uint32_t size) {
    const auto header = Read<TextFrameRecord>(record, size);
    TextState &text = s.text;
    TextFrame opened;
    opened.bounds = Rect{header.Left, header.Top, header.Right, header.Bottom};
    opened.wrap = (header.Switches & VwFrameNoWrap) == 0;
    opened.anchor = (header.Switches & VwFrameAnchorMiddle) != 0   ? VerticalAnchor::Middle
                    : (header.Switches & VwFrameAnchorBottom) != 0 ? VerticalAnchor::Bottom
                                                                   : VerticalAnchor::Top;
    opened.title = (header.Switches & VwFrameTitle) != 0;
    opened.body = (header.Switches & VwFrameBody) != 0;
    opened.rotation = text.pendingRotation;
    text.pendingRotation.reset();
    text.frame = std::move(opened);
    text.frameHasSpacing = false;
    text.inText = false;
}

void OnTextBegin(State &s) {
    TextState &text = s.text;
    if (!text.frame) return;
    text.inText = true;
    text.paragraphFormat = Paragraph{};
    text.pendingBullet.reset();
    text.frame->paragraphs.clear();
    text.frame->paragraphs.push_back(text.NewParagraph());
    text.formatChanged = true;
}

int32_t OnBulletInfo(uint32_t, uint32_t, const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    TextState &text = s.text;
    if (!text.Writing()) return 0;
    const auto info = Read<BulletInfo>(record, sizeof(BulletInfo));
    Bullet made = text.bullet;
    made.indent = info.Indent;
    s.decoder.Append(text.bulletCharSet, static_cast<uint32_t>(info.Character), made.character);
    made.character = SymbolFontBullet(made.character, made.font);
    Paragraph &current = text.frame->paragraphs.back();
    if (current.runs.empty()) {
        current.bullet = std::move(made);
    } else {
        text.pendingBullet = std::move(made);
    }
    return 0;
}

int32_t OnTextColor(uint32_t, uint32_t colour, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide) return 0;
    TextState &text = s.text;
    const Colour resolved = s.Resolve(colour);
    if (text.inBullet) {
        text.bullet.colour = resolved;
    } else if (text.format.colour != resolved) {
        text.format.colour = resolved;
        text.formatChanged = true;
    }
    return 0;
}

int32_t OnCharSet(uint32_t charSet, UserWord u1, UserWord) {
    State &s = S(u1);
    TextState &text = s.text;
    if (s.properties.InProperty()) {
        s.properties.propertyCharSet = charSet;
    } else if (text.inBullet) {
        text.bulletCharSet = charSet;
    } else if (text.format.charSet != charSet) {
        text.format.charSet = charSet;
        text.formatChanged = true;
    }
    return 0;
}

int32_t OnTextAttr(uint32_t code, uint32_t a, uint32_t b, uint32_t c, UserWord u1, UserWord) {
    State &s = S(u1);
    TextState &text = s.text;
    if (s.properties.formatDepth > 0 || s.properties.InProperty() || !s.slide || !text.frame) return 0;
    switch (code) {
        case VwTextAttrSize: {
            const double points = a / kSizeUnitsPerPoint;
            if (text.inBullet) {
                text.bullet.size = points;
            } else if (text.format.size != points) {
                text.format.size = points;
                text.formatChanged = true;
            }
            break;
        }
        case VwTextAttrSwitch:
            if (!text.inBullet) OnSwitch(text, a, b != 0);
            break;
        case VwTextAttrAlignment: text.SetParagraph([a](Paragraph &p) { p.alignment = AlignmentOf(a); }); break;
        case VwTextAttrIndents:
            // The ruler pair: where the text of the level starts, then where its first line (and bullet) starts.
            text.SetParagraph([a, c](Paragraph &p) {
                p.indent = static_cast<int32_t>(a);
                p.firstIndent = static_cast<int32_t>(c);
            });
            break;
        case VwTextAttrLineSpacing:
            text.SetParagraph([a, b](Paragraph &p) { p.lineSpacing = SpacingOf(a, b, VwLineSpacingProportional); });
            break;
        case VwTextAttrSpaceBefore:
            text.frameHasSpacing = true;
            text.SetParagraph([a, b](Paragraph &p) { p.spaceBefore = SpacingOf(a, b, VwSpacingProportional); });
            break;
        case VwTextAttrSpaceAfter:
            text.frameHasSpacing = true;
            text.SetParagraph([a, b](Paragraph &p) { p.spaceAfter = SpacingOf(a, b, VwSpacingProportional); });
            break;
        default: break;
    }
    return 0;
}

}  // namespace ppt95::model::builder
