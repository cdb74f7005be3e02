// The start of a slide section: section type, document properties before the
// first slide, the slide's leading atoms, palette, background and header.
#include <cstring>

#include "document/forward_records.h"
#include "document/record.h"
#include "interface/instance.h"
#include "interface/output.h"
#include "io/buffered_reader.h"
#include "slide/colour.h"
#include "slide/palette.h"

namespace ppt95 {

namespace {

constexpr uint32_t kUnitsPerInch = 576;
constexpr uint32_t kSectionFlags = 0x10000002;

constexpr char kSummaryStream[] = "\005SummaryInformation";
constexpr char kDocumentSummaryStream[] = "\005DocumentSummaryInformation";

// One bit for each atom the walk must meet. Order and repeats don't matter, since bits are only
// ever set; 1 + 2 + 4 + 8 + 16 = 31 ends the walk.
enum FoundPart : uint32_t {
    kFoundSlideAtom = 1,
    kFoundIdentity = 2,
    kFoundColours = 4,
    kFoundObject = 8,
    kFoundStyle = 16,
    kFoundAll = 31,
};

enum PlaceholderSwitch : uint32_t {
    kSwitchText6 = 1,
    kSwitchOn8 = 2,
    kSwitchFixed8 = 4,
    kAllSwitches = 7,
};
constexpr uint8_t kStringsForAllSwitches = 3;

using PropertySetRoutine = uint32_t (*)(BufferedReader *, uint32_t *, FilterInstance *) noexcept;

// ---- Document properties ----------------------------------------------------

void SendPropertyStream(HostFile *file, FilterInstance &instance, const char *name,
                        PropertySetRoutine routine) noexcept {
    if (file == nullptr || file->open == nullptr) return;
    StreamSpec request{};
    request.parent = file;
    // The request is zeroed and its last byte left alone, so a name that has to be cut is still
    // terminated.
    std::strncpy(request.name, name, sizeof(request.name) - 1);
    HostFile *stream = nullptr;
    if (file->open(&stream, HostOpenByName, &request, HostOpenFlags) != 0 || stream == nullptr) return;
    BufferedReader *reader = CreateReader(stream);
    if (reader != nullptr) {
        instance.doc.PropertyReader = reader;
        // The routine may change this copy; storing it back carries the character set from one
        // call of this function to the next.
        uint32_t charSet = instance.doc.SavedCharSet;
        routine(reader, &charSet, &instance);
        instance.doc.SavedCharSet = charSet;
        instance.doc.PropertyReader = nullptr;
        // DestroyReader hands the stream back for closing. Without a reader, stream is still the
        // one opened above, so the one close serves both cases.
        stream = DestroyReader(reader);
    }
    stream->close(stream);
}

void SendDocumentProperties(HostFile *file, FilterInstance &instance) noexcept {
    SendPropertyStream(file, instance, kSummaryStream, &SUMHandleSummaryInformation);
    SendPropertyStream(file, instance, kDocumentSummaryStream, &SUMHandleDocumentSummaryInformation);
}

// ---- Walk -------------------------------------------------------------------

struct Walk {
    SectionHeaderRecord header{};
    uint32_t found = 0;
    // Owned by the walk from the moment KeepPayload fills it: SendBackground frees it, or
    // VwStreamSection does when the walk fails.
    Handle slideStyle = nullptr;
    uint32_t lastRecordEnd = 0;
};

void TakeSlideIdentity(FilterInstance &instance, RecordInfo &record) noexcept {
    {
        platform::Locked<SlideIdentityAtom> identity(record.RecordPayload);
        if (identity.count() > 0) instance.resume.SlideMasterRef = identity->MasterIdentifier;
    }
    ReleasePayload(record);
}

void TakeSlideFrame(FilterInstance &instance, Walk &walk, RecordInfo &record) noexcept {
    SectionHeaderRecord &header = walk.header;
    header.Size = sizeof(SectionHeaderRecord);
    header.UnitsPerInchX = kUnitsPerInch;
    header.UnitsPerInchY = kUnitsPerInch;
    header.Flags = kSectionFlags;
    {
        platform::Locked<ObjectAtom> object(record.RecordPayload);
        if (object.count() > 0) {
            header.Left = object->ShapeLeft;
            header.Top = object->ShapeTop;
            header.Right = object->ShapeRight;
            header.Bottom = object->ShapeBottom;
        }
    }
    ResumeState &resume = instance.resume;
    resume.ShapeLeft = header.Left;
    resume.ShapeTop = header.Top;
    resume.ShapeRight = header.Right;
    resume.ShapeBottom = header.Bottom;
    ReleasePayload(record);
}

// The string that a placeholder settings atom's switches send where.
uint32_t PlaceholderSwitchesOf(const ResumeState &resume) noexcept {
    uint32_t switches = 0;
    if (resume.PlaceholderFixed6 != 0) switches |= kSwitchText6;
    if (resume.PlaceholderFixed8 != 0) switches |= kSwitchFixed8;
    if (resume.PlaceholderOn8 != 0) switches |= kSwitchOn8;
    return switches;
}

// Gives the string to the first switch still set, in the order text 6, on 8, fixed 8, and clears
// that switch; with none left the string is dropped. What is kept is its position and length. With
// three strings and all switches set, the first goes to kind 6, the second to kind 8, and the
// third overwrites the second.
void PlaceString(ResumeState &resume, uint32_t &switches, const RecordInfo &record) noexcept {
    const uint32_t position = PayloadStart(record);
    if ((switches & kSwitchText6) != 0) {
        resume.PlaceholderText6Pos = position;
        resume.PlaceholderText6 = record.RecordLength;
        switches &= ~uint32_t{kSwitchText6};
    } else if ((switches & kSwitchOn8) != 0) {
        resume.PlaceholderText8Pos = position;
        resume.PlaceholderText8 = record.RecordLength;
        switches &= ~uint32_t{kSwitchOn8};
    } else if ((switches & kSwitchFixed8) != 0) {
        resume.PlaceholderText8Pos = position;
        resume.PlaceholderText8 = record.RecordLength;
        switches &= ~uint32_t{kSwitchFixed8};
    }
}

enum class ScanEnd { kContainerDone, kEndOfData };

// One pass over the container's children; the test follows each record.
template <typename OnRecord>
ScanEnd ScanPlaceholderChildren(FilterInstance &instance, Walk &walk, uint32_t end, OnRecord onRecord) noexcept {
    ForwardRecords records(instance, DecodeMode::kSectionStart);
    RecordInfo record{};
    // The test comes after the read, so at least one record is consumed; a container of length 0
    // must be turned away by the caller, or the record after it would be read as a child.
    do {
        if (!records.Next(record)) return ScanEnd::kEndOfData;
        walk.lastRecordEnd = record.RecordEnd;
        onRecord(record);
        ReleasePayload(record);
    } while (DocTell(instance) < end);
    return ScanEnd::kContainerDone;
}

// A placeholder settings container: up to three strings, placed by the
// switches of its settings atom. An empty container has no children to read.
ScanEnd PlaceholderStrings(FilterInstance &instance, Walk &walk, const RecordInfo &container) noexcept {
    if (container.RecordLength == 0) return ScanEnd::kContainerDone;
    const uint32_t start = DocTell(instance);
    const uint32_t end = start + container.RecordLength;
    ResumeState &resume = instance.resume;
    uint32_t switches = 0;
    uint8_t strings = 0;
    // Two passes are needed because the number of strings can overrule the switches: this one
    // counts strings and collects switches, and placing starts once both are known.
    const ScanEnd first = ScanPlaceholderChildren(instance, walk, end, [&](const RecordInfo &record) {
        if (record.RecordType == record_type::kStringAtom) ++strings;
        if (record.RecordType == record_type::kPlaceholderSettingsAtom) switches |= PlaceholderSwitchesOf(resume);
    });
    if (first == ScanEnd::kEndOfData) return first;
    // Three strings turn every switch on, whatever the atom said. Otherwise, with no switch or no
    // string there is nothing to place, and the first pass has already left the reader behind the
    // container.
    if (strings == kStringsForAllSwitches) {
        switches = kAllSwitches;
    } else if (switches == 0 || strings == 0) {
        return ScanEnd::kContainerDone;
    }
    DocSeek(instance, start);
    return ScanPlaceholderChildren(instance, walk, end, [&](const RecordInfo &record) {
        if (record.RecordType == record_type::kStringAtom) PlaceString(resume, switches, record);
    });
}

// The first slide container of the walk bounds the records that a damaged
// header may be skipped over to (only for a host that asked for that).
void KeepSlideEnd(FilterInstance &instance, const RecordInfo &record) noexcept {
    if (out::WantsRecordSkips(instance) && instance.resume.SlideEndPos == 0) {
        instance.resume.SlideEndPos = RecordFinish(record);
    }
}

// For a host that reads past damage: a header that is no record inside the
// slide's container is passed over to the next plausible one.
bool SkipDamagedHeader(FilterInstance &instance, uint32_t headerPos) noexcept {
    const uint32_t end = instance.resume.SlideEndPos;
    if (!out::WantsRecordSkips(instance) || end == 0 || headerPos >= end) return false;
    const uint32_t resumeAt = NextPlausibleHeader(instance, headerPos, end);
    DocSeek(instance, resumeAt);
    out::RecordSkipped(instance, headerPos, resumeAt);
    return resumeAt < end;
}

// For a host that reads past damage: a record inside the slide whose length
// runs past the slide's end keeps what was decoded of it, and reading goes
// on at the next plausible header after its own.
void PassOverLongRecord(FilterInstance &instance, const RecordInfo &record, uint32_t headerPos) noexcept {
    const uint32_t end = instance.resume.SlideEndPos;
    if (!out::WantsRecordSkips(instance) || end == 0 || headerPos >= end) return;
    const uint32_t recordEnd = HasContainerFlags(record) ? RecordFinish(record) : record.RecordEnd;
    if (recordEnd <= end) return;
    const uint32_t resumeAt = NextPlausibleHeader(instance, headerPos, end);
    DocSeek(instance, resumeAt);
    out::RecordSkipped(instance, headerPos, resumeAt);
}

// The standard page, ten inches by seven and a half, for a slide whose
// frame was lost.
constexpr int32_t kStandardPageRight = 10 * kUnitsPerInch;
constexpr int32_t kStandardPageBottom = 15 * kUnitsPerInch / 2;

void TakeStandardFrame(FilterInstance &instance, Walk &walk) noexcept {
    SectionHeaderRecord &header = walk.header;
    header.Size = sizeof(SectionHeaderRecord);
    header.UnitsPerInchX = kUnitsPerInch;
    header.UnitsPerInchY = kUnitsPerInch;
    header.Flags = kSectionFlags;
    header.Right = kStandardPageRight;
    header.Bottom = kStandardPageBottom;
    ResumeState &resume = instance.resume;
    resume.ShapeLeft = 0;
    resume.ShapeTop = 0;
    resume.ShapeRight = header.Right;
    resume.ShapeBottom = header.Bottom;
}

// After damage the slide's container can end before every leading atom was
// found: what was found stands, a lost frame is the standard page, and the
// slide's own content is read from where reading went on after the damage.
// Without this the walk would take the next slide's atoms for its own.
bool EndWalkAtSlideEnd(FilterInstance &instance, Walk &walk, uint32_t resumedAt) noexcept {
    const uint32_t end = instance.resume.SlideEndPos;
    if (resumedAt == 0 || end == 0 || DocTell(instance) < end) return false;
    if ((walk.found & kFoundObject) == 0) TakeStandardFrame(instance, walk);
    DocSeek(instance, resumedAt);
    return true;
}

// Reads the slide's leading atoms; false at the end of the data.
bool WalkLeadingAtoms(FilterInstance &instance, Walk &walk) noexcept {
    ForwardRecords records(instance, DecodeMode::kSectionStart);
    RecordInfo record{};
    uint32_t resumedAt = 0;  // where reading went on after the first damaged header
    while (walk.found != kFoundAll) {
        if (EndWalkAtSlideEnd(instance, walk, resumedAt)) return true;
        if (!records.Next(record)) {
            if (!SkipDamagedHeader(instance, records.lastStart())) return false;
            if (resumedAt == 0) resumedAt = DocTell(instance);
            continue;
        }
        walk.lastRecordEnd = record.RecordEnd;
        switch (record.RecordType) {
            case record_type::kSlideAtom: walk.found |= kFoundSlideAtom; break;
            case record_type::kSlideIdentityAtom:
                TakeSlideIdentity(instance, record);
                walk.found |= kFoundIdentity;
                break;
            case record_type::kSlideContainer: KeepSlideEnd(instance, record); break;
            case record_type::kSkippedContainer1008: DocSkip(instance, record.RecordLength); break;
            case record_type::kColourTableAtom: walk.found |= kFoundColours; break;
            case record_type::kStyleAtom:
                KeepPayload(walk.slideStyle, record);
                walk.found |= kFoundStyle;
                break;
            case record_type::kObjectAtom:
                TakeSlideFrame(instance, walk, record);
                walk.found |= kFoundObject;
                break;
            case record_type::kPlaceholderSettingsContainer:
                if (PlaceholderStrings(instance, walk, record) == ScanEnd::kEndOfData) return false;
                break;
            default: break;
        }
        ReleasePayload(record);
        PassOverLongRecord(instance, record, records.lastStart());
    }
    return true;
}

// ---- Background -------------------------------------------------------------

void ResolveBackground(FilterInstance &instance, SectionHeaderRecord &header, Handle style, uint32_t selector,
                       uint32_t position) noexcept {
    platform::Locked<StyleAtom> fields(style);
    if (fields.count() == 0) return;
    // Set before ResolveFill, because a pattern sends its colours during that call and they depend
    // on the selector.
    instance.resume.SchemeSelector = selector;
    BrushRecord brush{header.BrushStyle, header.BrushColour, header.BrushIdentifier};
    const uint32_t reference = ResolveFill(instance, brush, *fields.get(), kSectionStart, position);
    // Under the first master's scheme, whose colours start at palette entry 8, a solid fill of
    // index 3 gives the brush entry 8 + 3 = 11, while the returned reference is 0 and the
    // background colour becomes entry 8.
    header.BackgroundColour = ResolveColour(instance, reference, instance.resume.SchemeSelector);
    header.BrushStyle = brush.Style;
    header.BrushColour = brush.Colour;
    header.BrushIdentifier = brush.Identifier;
}

void SendBackground(FilterInstance &instance, Walk &walk) noexcept {
    const ResumeState &resume = instance.resume;
    DocumentState &doc = instance.doc;
    // Any value but 1 selects the slide's own fill. Otherwise the first master is tried before the
    // second, and MasterOnly forces the first; a reference matching neither leaves the brush
    // fields zero.
    if (resume.FollowMasterBackground != 1) {
        ResolveBackground(instance, walk.header, walk.slideStyle, kSlideScheme, walk.lastRecordEnd);
    } else if (resume.SlideMasterRef == resume.FirstMasterRef || doc.MasterOnly == 1) {
        ResolveBackground(instance, walk.header, doc.FirstMasterStyle, SchemeForMaster(resume, kFirstMasterScheme),
                          doc.FirstMasterStylePos);
    } else if (resume.SlideMasterRef == resume.SecondMasterRef) {
        ResolveBackground(instance, walk.header, doc.SecondMasterStyle, SchemeForMaster(resume, kSecondMasterScheme),
                          doc.SecondMasterStylePos);
    }
    // Freed on each path, even when a master's style was used, so the walk's style is gone after
    // this call.
    walk.slideStyle = platform::GlobalFree(walk.slideStyle);
}

// ---- Reader placement -------------------------------------------------------

void PlaceReader(FilterInstance &instance) noexcept {
    ResumeState &resume = instance.resume;
    // Must be taken before the seek below moves the reader to the end of the slide list.
    resume.SlideContentPos = DocTell(instance);
    // Undoes the master's selector that ResolveBackground may have left.
    resume.SchemeSelector = kSlideScheme;
    resume.SchemeSelectorCopy = kSlideScheme;
    resume.SkipFirstStyle = 1;
    resume.MasterPass = 1;
    if (resume.FollowMasterObjects == 1) {
        DocSeek(instance, resume.SlideListPos + resume.SlideListLength);
    } else {
        resume.MasterPass = 0;
        DocSeek(instance, resume.SlideContentPos);
    }
    resume.TextFrameNumber = 0;
}

}  // namespace

}  // namespace ppt95

using namespace ppt95;

extern "C" uint16_t VwStreamSection(HostFile *file, FilterInstance *instance) noexcept {
    if (instance == nullptr) return VwStatusEndOfDocument;
    if (instance->doc.DocumentReader == nullptr) return out::EndOfDocument(*instance);
    ResumeState &resume = instance->resume;
    if (resume.SectionNumber != 0) DocSeek(*instance, resume.NextSlidePos);
    if (out::WantsRecordSkips(*instance)) resume.SlideEndPos = 0;
    instance->doc.Groups = OpenGroups{};  // groups end with their slide
    out::SectionType(*instance, VwSectionSlide);
    if (resume.SectionNumber == 0) SendDocumentProperties(file, *instance);
    Walk walk;
    if (!WalkLeadingAtoms(*instance, walk)) {
        platform::GlobalFree(walk.slideStyle);
        return out::EndOfDocument(*instance);
    }
    SendPalette(*instance, instance->doc.FirstMasterColours, instance->doc.SecondMasterColours);
    SendBackground(*instance, walk);
    out::GraphicSectionInfo(*instance, walk.header);
    PlaceReader(*instance);
    return VwStatusOk;
}
