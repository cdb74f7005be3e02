#include "host/model/builder.h"

#include <algorithm>
#include <cstdint>
#include <exception>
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


namespace ppt95::model {

namespace builder {

namespace {

constexpr uint32_t kFormMask = 0xFF000000;  // the colour form's byte

}  // namespace

Colour Core::Resolve(uint32_t hostColour) const {
    const uint32_t form = hostColour & kFormMask;
    if (form == VwColourExplicit) {
        return Rgb{static_cast<uint8_t>(hostColour & kByte), static_cast<uint8_t>(hostColour >> 8 & kByte),
                   static_cast<uint8_t>(hostColour >> 16 & kByte)};
    }
    if (form == VwColourPalette && slide) {
        const size_t index = hostColour & kByte;
        if (index < slide->palette.size()) return slide->palette[index];
    }
    return std::nullopt;
}

}  // namespace builder

void DocumentBuilder::State::BeginSection() {
    started = true;
    keeping = keepNext;
    slide.reset();
    if (keeping) {
        slide.emplace();
        slide->number = nextNumber;
    }
    graphics.BeginSection();
    text.BeginSection();
    pictures.BeginSection();
}

namespace builder {

namespace {

// ---- Section routines ----------------------------------------------------------------

int32_t OnBreak(uint32_t code, uint32_t, UserWord u1, UserWord) {
    State &s = S(u1);
    if (code == VwBreakParagraph) {
        s.text.EndParagraph();
        return 0;
    }
    if (code == VwBreakSlidesOver || code == VwBreakNextSlide) {
        s.lastBreak = code;
        return VwBreakStop;
    }
    return 0;
}

int32_t OnSectionType(uint32_t, uint32_t, uint32_t, UserWord u1, UserWord) {
    S(u1).BeginSection();
    return 0;
}

int32_t OnPaletteBegin(UserWord u1, UserWord) {
    State &s = S(u1);
    s.properties.EndProperty();
    s.properties.propertiesClosed = true;
    if (s.slide) s.slide->palette.clear();
    return 0;
}

int32_t OnPaletteEntry(uint32_t red, uint32_t green, uint32_t blue, UserWord u1, UserWord) {
    State &s = S(u1);
    if (s.slide) {
        s.slide->palette.push_back(
            Rgb{static_cast<uint8_t>(red & kByte), static_cast<uint8_t>(green & kByte), static_cast<uint8_t>(blue & kByte)});
    }
    return 0;
}

int32_t OnSectionInfo(const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide) return 0;
    const auto header = Read<SectionHeaderRecord>(record, sizeof(SectionHeaderRecord));
    Slide &slide = *s.slide;
    slide.bounds = Rect{header.Left, header.Top, header.Right, header.Bottom};
    slide.unitsPerInch = static_cast<int>(header.UnitsPerInchX);
    slide.backgroundColour = s.Resolve(header.BackgroundColour);
    slide.background =
        s.graphics.MakeBrush(BrushRecord{header.BrushStyle, header.BrushColour, header.BrushIdentifier}, true);
    return 0;
}

// The filter passed over records it could not read inside the slide: what
// lay between is lost, the rest of the slide is kept.
int32_t OnRecordSkipped(uint32_t, uint32_t, UserWord u1, UserWord) {
    State &s = S(u1);
    if (s.slide) s.slide->damaged = true;
    return 0;
}

int32_t OnEndOfData(uint32_t, UserWord, UserWord) { return 0; }

// Tags open and close a property, a bullet, a picture object or a picture fill.
int32_t OnTagBegin(uint32_t tag, uint32_t index, const void *, UserWord u1, UserWord) {
    State &s = S(u1);
    switch (tag) {
        case VwTagProperty: s.properties.BeginProperty(index); break;
        case VwTagPropertyName: s.properties.inPropertyName = s.properties.InProperty(); break;
        case VwTagValueFormat: ++s.properties.formatDepth; break;
        case VwTagBullet:
            s.text.inBullet = true;
            s.text.bullet = Bullet{};
            s.text.bulletCharSet = kDefaultCharSet;
            break;
        case VwTagPictureObject: s.pictures.inPictureObject = true; break;
        case VwTagPictureFill: s.pictures.pictureFill = index; break;
        default: break;
    }
    return 0;
}

int32_t OnTagEnd(uint32_t tag, uint32_t, UserWord u1, UserWord) {
    State &s = S(u1);
    switch (tag) {
        case VwTagProperty: s.properties.EndProperty(); break;
        case VwTagPropertyName: s.properties.inPropertyName = false; break;
        case VwTagValueFormat: s.properties.formatDepth = std::max(0, s.properties.formatDepth - 1); break;
        case VwTagBullet: s.text.inBullet = false; break;
        case VwTagPictureObject: s.pictures.inPictureObject = false; break;
        case VwTagPictureFill: s.pictures.pictureFill.reset(); break;
        default: break;
    }
    return 0;
}

host::RoutineFailure &FailureOf(UserWord u1) { return S(u1).failure; }

void StepDeadline(UserWord u1) { S(u1).deadline.Step(); }

// Every routine behind the wall: an exception ends the document, never the
// process; so does the deadline passing.
template <auto Routine, int32_t kAnswerOnceFailed = 0>
VwRoutine R() {
    return host::Guarded<Routine, &FailureOf, kAnswerOnceFailed, &StepDeadline>();
}

struct RoutineEntry {
    uint32_t id;
    VwRoutine routine;
};

const RoutineEntry kRoutines[] = {
    {OutChar, R<&OnChar>()},
    {OutSpecialChar, R<&OnSpecialChar>()},
    {OutTabStop, R<&OnTabStop>()},
    {OutBreak, R<&OnBreak, VwBreakStop>()},
    {OutSectionType, R<&OnSectionType>()},
    {OutEndOfData, R<&OnEndOfData>()},
    {OutPaletteBegin, R<&OnPaletteBegin>()},
    {OutPaletteEntry, R<&OnPaletteEntry>()},
    {OutFontName, R<&OnFontName>()},
    {OutGraphicSectionInfo, R<&OnSectionInfo>()},
    {OutGraphicObject, R<&OnGraphicObject>()},
    {OutGraphicAttr, R<&OnGraphicAttr>()},
    {OutEmbeddedObject, R<&OnEmbeddedObject>()},
    {OutTagBegin, R<&OnTagBegin>()},
    {OutTagEnd, R<&OnTagEnd>()},
    {OutFieldType, R<&OnFieldType>()},
    {OutFieldValue, R<&OnFieldValue>()},
    {OutBulletInfo, R<&OnBulletInfo>()},
    {OutObjectInfo, R<&OnObjectInfo>()},
    {OutTextColor, R<&OnTextColor>()},
    {OutCharSet, R<&OnCharSet>()},
    {OutPattern, R<&OnPattern>()},
    {OutGradient, R<&OnGradient>()},
    {OutBoolean, R<&OnBoolean>()},
    {OutTextAttr, R<&OnTextAttr>()},
};

}  // namespace

}  // namespace builder

DocumentBuilder::DocumentBuilder(Document &document, size_t memoryLimit, const host::Deadline &deadline)
    : state_(std::make_unique<State>(document, memoryLimit, deadline)) {}

DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::Install(FilterInstance *instance) {
    using namespace builder;
    uint32_t localValue = 0;
    VwLocalUp(0, &localValue, instance);
    for (const RoutineEntry &entry : kRoutines) VwSetSoRtn(entry.id, entry.routine, instance);
    VwSetExtensionRtn(OutLineEnds, R<&OnLineEnds>(), instance);
    VwSetExtensionRtn(OutLineWidth, R<&OnLineWidth>(), instance);
    VwSetExtensionRtn(OutRecordSkipped, R<&OnRecordSkipped>(), instance);
    VwSetExtensionRtn(OutGroupBegin, R<&OnGroupBeginOfFile>(), instance);
    VwSetExtensionRtn(OutGroupEnd, R<&OnGroupEndOfFile>(), instance);
    VwSetUser(reinterpret_cast<UserWord>(state_.get()), 0, instance);
}

void DocumentBuilder::KeepNextSection(int number) {
    state_->keepNext = true;
    state_->nextNumber = number;
    state_->started = false;
}

void DocumentBuilder::DropNextSection() {
    state_->keepNext = false;
    state_->started = false;
}

uint32_t DocumentBuilder::lastBreak() const noexcept { return state_->lastBreak; }

void DocumentBuilder::ForgetBreak() noexcept { state_->lastBreak = kNoBreak; }

bool DocumentBuilder::sectionStarted() const noexcept { return state_->started; }

bool DocumentBuilder::failed() const noexcept { return state_->failure.failed(); }

std::string DocumentBuilder::failureReason() const { return host::DescribeFailure(state_->failure); }

bool DocumentBuilder::failedInProperties() const noexcept { return failed() && state_->properties.InProperty(); }

bool DocumentBuilder::outOfTime() const noexcept {
    if (!failed()) return false;
    try {
        std::rethrow_exception(state_->failure.error);
    } catch (const host::BudgetExceeded &) {
        return true;
    } catch (...) {
    }
    return false;
}

std::optional<Slide> DocumentBuilder::TakeSlide() {
    State &s = *state_;
    if (s.failure.failed()) return std::nullopt;
    // A frame the document ended inside still shows what it had; closing it
    // counts against the limit like any routine, and fails the same way.
    try {
        if (s.slide && s.text.frame) s.text.EndFrame();
        if (s.slide) s.graphics.fileGroups.EndAll(*s.slide);
    } catch (...) {
        s.failure.error = std::current_exception();
        return std::nullopt;
    }
    std::optional<Slide> taken = std::move(s.slide);
    s.slide.reset();
    return taken;
}

std::string DateFieldText(const Time &time) { return time.Iso8601().substr(0, 10); }

std::string TimeFieldText(const Time &time) {
    const std::string iso = time.Iso8601();
    return iso.size() >= 16 ? iso.substr(11, 5) : std::string();
}

void DocumentBuilder::Finish(const Time &fieldTime) {
    Document &document = state_->document;
    const std::string date = DateFieldText(fieldTime);
    const std::string time = TimeFieldText(fieldTime);
    for (Slide &slide : document.slides) {
        for (int index : slide.pictures()) {
            if (static_cast<size_t>(index) < document.pictures.size()) {
                document.pictures[static_cast<size_t>(index)].slides.push_back(slide.number);
            }
        }
        for (Item &item : slide.items) {
            auto *frame = std::get_if<TextFrame>(&item);
            if (frame == nullptr) continue;
            for (Paragraph &paragraph : frame->paragraphs) {
                for (Run &run : paragraph.runs) {
                    if (run.field == FieldKind::Date) run.text = date;
                    if (run.field == FieldKind::Time) run.text = time;
                }
            }
        }
    }
    document.warnings.unconvertedCharacters = state_->decoder.unconverted();
}

}  // namespace ppt95::model
