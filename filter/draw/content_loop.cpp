// VwStreamRead: walks the current slide's records, draws each object at its
// style atom, hands text containers to the text frame output and asks the
// host after every finished object whether to go on.
#include "document/record.h"
#include "draw/arcs.h"
#include "draw/draw_state.h"
#include "draw/groups.h"
#include "draw/object_style.h"
#include "draw/shapes.h"
#include "interface/graphic_modes.h"
#include "interface/instance.h"
#include "interface/output.h"
#include "slide/colour.h"
#include "text/text_frame.h"

namespace ppt95::draw {

namespace {

constexpr uint32_t kStartObjectValue = 1;
constexpr uint32_t kShortestTextContainer = 32;  // this long or shorter: no text is output

enum PlaceholderKindCode : uint8_t {
    kNoPlaceholder = 0,
    kDatePlaceholder = 6,
    kSlideNumberPlaceholder = 7,
    kFooterPlaceholder = 8,
};

enum class Step {
    kGoOn,
    kReturn,  // the call ends with status 0
    kEndOfData,
};

// The position just after the record: an atom has been read past already.
uint32_t EndOfRecord(const RecordInfo &record) noexcept {
    return HasContainerFlags(record) ? RecordFinish(record) : record.RecordEnd;
}

void SkipRecord(FilterInstance &instance, const RecordInfo &record) noexcept {
    DocSeek(instance, EndOfRecord(record));
}

void SetSchemeForMaster(FilterInstance &instance, SchemeSelector masterScheme) noexcept {
    instance.resume.SchemeSelector = SchemeForMaster(instance.resume, masterScheme);
}

// Past the slides only a new section can go on, so the call ends whatever
// the host answers: a host that says "go on" would otherwise get the same
// break again without end, or the master's records as the slide's.
Step SlidesOver(FilterInstance &instance, DrawState &state) noexcept {
    EndAllGroups(instance);
    state.lastBreakAnswer = out::Break(instance, VwBreakSlidesOver);
    return Step::kReturn;
}

void StartCall(FilterInstance &instance) noexcept {
    SetBackMode(instance, VwBackTransparent);
    SetDrawMode(instance, VwDrawCopy);
    const uint32_t value = kStartObjectValue;
    out::GraphicObject(instance, VwObjectStart, sizeof(value), &value);
}

// The slide ends before the record at `headerPos`, where the next section begins.
Step EndSlideAt(FilterInstance &instance, DrawState &state, uint32_t headerPos) noexcept {
    ResumeState &s = instance.resume;
    EndAllGroups(instance);
    DocSeek(instance, headerPos);
    s.SectionNumber = static_cast<uint16_t>(s.SectionNumber + 1);
    s.NextSlidePos = headerPos;
    state.lastBreakAnswer = out::Break(instance, VwBreakNextSlide);
    return Step::kReturn;
}

Step HandleSlideContainer(FilterInstance &instance, DrawState &state, const RecordInfo &record,
                          uint32_t headerPos) noexcept {
    ResumeState &s = instance.resume;
    const bool ownMaster = s.SecondMasterRef == s.SlideMasterRef && InMasterPass(instance);
    if (ownMaster || instance.doc.MasterOnly != 0) {
        SetSchemeForMaster(instance, kSecondMasterScheme);
        return Step::kGoOn;
    }
    // The next slide begins: the reader goes back onto its header, and only
    // a new section can go on from there, whatever the answer.
    if (!InMasterPass(instance)) return EndSlideAt(instance, state, headerPos);
    SkipRecord(instance, record);
    return Step::kGoOn;
}

Step HandleMasterContainer(FilterInstance &instance, DrawState &state, const RecordInfo &record) noexcept {
    if (!InMasterPass(instance)) return SlidesOver(instance, state);
    if (instance.resume.FirstMasterRef == instance.resume.SlideMasterRef) {
        SetSchemeForMaster(instance, kFirstMasterScheme);
    } else {
        SkipRecord(instance, record);
    }
    return Step::kGoOn;
}

bool PlaceholderShown(const FilterInstance &instance, uint8_t kind) noexcept {
    const ResumeState &s = instance.resume;
    switch (kind) {
        case kDatePlaceholder: return s.PlaceholderOn6 != 0;
        case kSlideNumberPlaceholder: return s.PlaceholderOn7 != 0;
        case kFooterPlaceholder: return s.PlaceholderOn8 != 0;
        default: return false;
    }
}

uint8_t PlaceholderKindOf(const RecordInfo &record) noexcept {
    platform::Locked<PlaceholderAtom> atom(record.RecordPayload);
    return atom && atom.count() > 0 ? atom->kind : 0;
}

// A dropped placeholder ends at its container's end, unless the search for
// its kind already read beyond that: going back would read those records
// again, and a run of placeholders that all end early would then be read
// over and over.
void SkipPlaceholder(FilterInstance &instance, const RecordInfo &container) noexcept {
    const uint32_t end = EndOfRecord(container);
    if (end > DocTell(instance)) DocSeek(instance, end);
}

// A master placeholder is drawn only when the slide switches it on.
Step FilterPlaceholder(FilterInstance &instance, DrawState &state, const RecordInfo &container) noexcept {
    for (;;) {
        RecordInfo record = ReadRecord(instance, DecodeMode::kSlideDrawing);
        if (record.RecordType == record_type::kUnknown) {
            ReleasePayload(record);
            return Step::kEndOfData;
        }
        state.lastRecordEnd = record.RecordEnd;
        if (record.RecordType != record_type::kPlaceholderAtom) {
            ReleasePayload(record);
            continue;
        }
        const uint8_t kind = PlaceholderKindOf(record);
        instance.resume.PlaceholderKind = kind;
        if (!PlaceholderShown(instance, kind)) {
            SkipPlaceholder(instance, container);
            instance.resume.PlaceholderKind = 0;
        }
        ReleasePayload(record);
        return Step::kGoOn;
    }
}

// The text mode by the kind of the master placeholder around the text, or
// false when the text is not output.
bool ChooseTextMode(const FilterInstance &instance, uint32_t &mode) noexcept {
    const ResumeState &s = instance.resume;
    switch (s.PlaceholderKind) {
        case kNoPlaceholder:
            mode = kOwnText;
            return true;
        case kSlideNumberPlaceholder:
            mode = kSlideNumberField;
            return s.PlaceholderOn7 != 0;
        case kFooterPlaceholder:
            mode = kFooterString;
            return s.PlaceholderOn8 != 0 && s.PlaceholderText8 != 0;
        case kDatePlaceholder:
            if (s.PlaceholderOn6 == 0) return false;
            if (s.PlaceholderAuto6 != 0) {
                mode = kDateTimeField;
                return true;
            }
            mode = kFixedDateString;
            return s.PlaceholderFixed6 != 0 && s.PlaceholderText6 != 0;
        default:
            return false;
    }
}

// The text of a text container read up to `end`. A container whose length
// cannot be right (`lengthLost`) is read to the end of the slide instead,
// and reading goes on where its text ended, not at an end it does not have.
Step HandleTextContainer(FilterInstance &instance, DrawState &state, const RecordInfo &record,
                         bool lengthLost = false) noexcept {
    // A text record that is no container has no records of its own to output.
    const bool hasText = HasContainerFlags(record) && record.RecordLength > kShortestTextContainer;
    const uint32_t end = lengthLost ? instance.resume.SlideEndPos : EndOfRecord(record);
    uint32_t mode = kOwnText;
    if (hasText && ChooseTextMode(instance, mode)) EmitTextFrame(instance, mode, end);
    if (instance.resume.TextRotationPending != 0) {
        if (hasText) out::GraphicObject(instance, VwObjectRotatedFrameEnd, 0, nullptr);
        instance.resume.TextRotationPending = 0;
    }
    instance.resume.PlaceholderKind = 0;
    if (!lengthLost) SkipRecord(instance, record);
    state.lastBreakAnswer = out::Break(instance, VwBreakObject);
    return Step::kGoOn;
}

void CopyBox(DrawState &state, int32_t left, int32_t top, int32_t right, int32_t bottom,
             PendingGeometry geometry) noexcept {
    state.box = ObjectBox{left, top, right, bottom};
    state.geometry = geometry;
}

Step HandleRecord(FilterInstance &instance, DrawState &state, const RecordInfo &record, uint32_t headerPos) noexcept {
    ResumeState &s = instance.resume;
    const DocumentState &doc = instance.doc;
    switch (record.RecordType) {
        case record_type::kUnknown:
            return Step::kEndOfData;
        case record_type::kSlideContainer:
            return HandleSlideContainer(instance, state, record, headerPos);
        case record_type::kMasterContainer:
            return HandleMasterContainer(instance, state, record);
        case record_type::kListContainer:
            if (s.MasterEndPos == 0) s.MasterEndPos = EndOfRecord(record);
            return Step::kGoOn;
        case record_type::kStyleAtom:
            HandleStyleAtom(instance, state);
            return state.endOfData ? Step::kEndOfData : Step::kGoOn;
        case record_type::kGroupContainer:
            BeginGroup(instance, record);
            return Step::kGoOn;
        case record_type::kObjectAtom:
            ClearLineEnds(instance);
            CopyBox(state, s.ShapeLeft, s.ShapeTop, s.ShapeRight, s.ShapeBottom, PendingGeometry::kShape);
            GrowGroup(instance, s.ShapeLeft, s.ShapeTop, s.ShapeRight, s.ShapeBottom);
            return Step::kGoOn;
        case record_type::kPlaceholderContainer:
            return InMasterPass(instance) ? FilterPlaceholder(instance, state, record) : Step::kGoOn;
        case record_type::kSkippedContainer3012:
            SkipRecord(instance, record);
            return Step::kGoOn;
        case record_type::kLineAtom:
            ClearLineEnds(instance);
            CopyBox(state, doc.LineX1, doc.LineY1, doc.LineX2, doc.LineY2, PendingGeometry::kLine);
            GrowGroup(instance, doc.LineX1, doc.LineY1, doc.LineX2, doc.LineY2);
            return Step::kGoOn;
        case record_type::kPolygonAtom:
            ClearLineEnds(instance);
            state.geometry = PendingGeometry::kPolygon;
            GrowGroup(instance, doc.PolyBoxLeft, doc.PolyBoxTop, doc.PolyBoxRight, doc.PolyBoxBottom);
            return Step::kGoOn;
        case record_type::kArcAtom:
            ClearLineEnds(instance);
            SetUpArc(instance, state);
            GrowGroup(instance, doc.ArcLeft, doc.ArcTop, doc.ArcRight, doc.ArcBottom);
            return Step::kGoOn;
        case record_type::kTextContainer:
            return HandleTextContainer(instance, state, record);
        default:
            return Step::kGoOn;
    }
}

// The master's objects are over once a record reaches the master's end.
Step EndMasterPass(FilterInstance &instance, DrawState &state) noexcept {
    ResumeState &s = instance.resume;
    if (!InMasterPass(instance) || s.MasterEndPos > state.lastRecordEnd) return Step::kGoOn;
    if (instance.doc.MasterOnly != 0) return SlidesOver(instance, state);
    s.MasterPass = 0;
    EndAllGroups(instance);
    DocSeek(instance, s.SlideContentPos);
    if (s.FollowMasterScheme == 0) s.SchemeSelector = kSlideScheme;
    return Step::kGoOn;
}

// ---- Past damaged records (for a host that installed OutRecordSkipped) ----------

// The end of the container the records being read belong to: the slide's
// own, or the master list during the master pass; 0 when unknown.
uint32_t ContainerBound(const FilterInstance &instance) noexcept {
    return InMasterPass(instance) ? instance.resume.MasterEndPos : instance.resume.SlideEndPos;
}

// The header cannot be right where it stands: its type is unknown, or it
// claims more than its container holds.
bool ImpossibleRecord(const RecordInfo &record, uint32_t bound) noexcept {
    return record.RecordType == record_type::kUnknown || EndOfRecord(record) > bound;
}

// Goes on at the next plausible header inside the container; true when the
// record was passed over so. The host hears where reading stopped and resumed.
// A container of a known type whose length alone cannot be right is read
// from its first record on, which the flat walk does anyway: only what
// depends on its end (a text container's text) is bounded by the slide's.
bool SkipDamagedRecord(FilterInstance &instance, DrawState &state, const RecordInfo &record,
                       uint32_t headerPos) noexcept {
    if (!out::WantsRecordSkips(instance)) return false;
    const uint32_t bound = ContainerBound(instance);
    if (bound == 0 || headerPos >= bound || !ImpossibleRecord(record, bound)) return false;
    if (record.RecordType != record_type::kUnknown && HasContainerFlags(record)) {
        out::RecordSkipped(instance, headerPos, record.RecordEnd);
        if (record.RecordType == record_type::kTextContainer && !InMasterPass(instance)) {
            HandleTextContainer(instance, state, record, true);
        }
        state.lastRecordEnd = DocTell(instance);
        return true;
    }
    const uint32_t resumeAt = NextPlausibleHeader(instance, headerPos, bound);
    DocSeek(instance, resumeAt);
    state.lastRecordEnd = resumeAt;
    out::RecordSkipped(instance, headerPos, resumeAt);
    return true;
}

// The slide's container is over and what follows it is no record: the
// slide is whole, and where the next one starts is for the host to find.
bool DamageAfterSlide(const FilterInstance &instance, const RecordInfo &record, uint32_t headerPos) noexcept {
    const uint32_t end = instance.resume.SlideEndPos;
    return out::WantsRecordSkips(instance) && !InMasterPass(instance) && end != 0 && headerPos >= end &&
           record.RecordType == record_type::kUnknown;
}


// One record and what follows from it.
Step Iterate(FilterInstance &instance, DrawState &state) noexcept {
    const uint32_t headerPos = DocTell(instance);
    EndGroupsBefore(instance, headerPos);
    if (headerPos >= instance.doc.DocumentEnd) {
        // A master skipped at the very end of the document leaves the reader
        // here; its objects are over, the slide's own are still to come.
        if (InMasterPass(instance) && instance.doc.MasterOnly == 0 && instance.resume.MasterEndPos <= headerPos) {
            state.lastRecordEnd = headerPos;
            return EndMasterPass(instance, state);
        }
        return SlidesOver(instance, state);
    }
    RecordInfo record = ReadRecord(instance, DecodeMode::kSlideDrawing);
    state.lastRecordEnd = record.RecordEnd;
    if (SkipDamagedRecord(instance, state, record, headerPos)) {
        ReleasePayload(record);
        return EndMasterPass(instance, state);
    }
    if (DamageAfterSlide(instance, record, headerPos)) {
        ReleasePayload(record);
        return EndSlideAt(instance, state, headerPos);
    }
    const Step step = HandleRecord(instance, state, record, headerPos);
    ReleasePayload(record);
    return step == Step::kGoOn ? EndMasterPass(instance, state) : step;
}

}  // namespace

}  // namespace ppt95::draw

extern "C" uint16_t VwStreamRead(HostFile *, FilterInstance *instance) noexcept {
    using namespace ppt95::draw;
    DrawState state;
    StartCall(*instance);
    for (;;) {
        const Step step = Iterate(*instance, state);
        if (step == Step::kEndOfData) {
            EndAllGroups(*instance);
            return ppt95::out::EndOfDocument(*instance);
        }
        if (step == Step::kReturn) return 0;
        if ((static_cast<uint32_t>(state.lastBreakAnswer) & VwBreakAnswerMask) != 0) return 0;
    }
}
