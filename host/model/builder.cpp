#include "host/model/builder.h"

#include <algorithm>
#include <exception>

#include "host/model/builder_state.h"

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
    // The type is not looked at; the call itself marks the start of the section.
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
        // Order of arrival is the index that Resolve looks up, so entries must not be sorted or
        // skipped.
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

// Nothing to close here, as TakeSlide ends a frame that is still open.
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

// Lets the guard find the failure record from the same user word the routine gets; StepDeadline
// does likewise for the time check.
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

// OnBreak is the one entry that names an answer other than 0 for use after a failure: it says
// stop, so the filter does not run on for nothing. The routines for line ends and line width are
// missing here because Install registers them through a different call.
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

// Defined here, where State is complete; the unique_ptr could not delete it from the header alone.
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

// Takes effect when the next section begins, not at once. Clearing `started` lets the caller see
// afterwards, through sectionStarted, whether a section came at all.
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
    // The type of a stored exception can be learnt only by rethrowing it, and rethrowing a null
    // pointer is not allowed, so the failure test has to come first.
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

// The first ten characters are the date: "2001-02-03T04:05:06" gives "2001-02-03".
std::string DateFieldText(const Time &time) { return time.Iso8601().substr(0, 10); }

std::string TimeFieldText(const Time &time) {
    const std::string iso = time.Iso8601();
    // Characters 11 to 15 are the hour and minute, "04:05" in "2001-02-03T04:05:06". The length is
    // tested because substr throws when it starts past the end.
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
