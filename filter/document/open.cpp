// VwStreamOpen: the open record for the host, the document stream, the byte
// order, and one scan over the top of the record tree that finds the slide
// list, the masters and the document-wide tables.
#include <cstring>

#include "document/atoms.h"
#include "document/record.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"
#include "properties/charset.h"

namespace ppt95 {

namespace {

using platform::Locked;

constexpr uint32_t kFormatCode = 7;
constexpr char kFormatName[] = "PowerPoint";
constexpr char kDocumentStreamName[] = "PowerPoint Document";
constexpr int kLittleEndianMarker = 3;
constexpr uint32_t kDocumentEndUnknown = 0xFFFFFFFF;

static_assert(sizeof(kFormatName) == 11);
static_assert(sizeof(kDocumentStreamName) <= sizeof(StreamSpec::name));

// ---- Scan state ----------------------------------------------------------------

enum class ScanPhase { kTopLevel, kEnvironment, kSlideList, kMasterList };
enum class ListKind { kPictures = 0, kFonts = 1, kRulers = 2, kNone = 3 };
enum class MasterKind { kNone = 0, kMasterContainer = 1, kMasterListSlide = 2 };

enum DonePart : uint32_t {
    kEnvironmentFound = 1,
    kSlideListFound = 2,
    kMasterListFound = 4,
    kAllPartsFound = kEnvironmentFound | kSlideListFound | kMasterListFound,
};

struct RecordExtent {
    uint32_t end = 0;     // RecordEnd: the payload start of an entered container
    uint32_t length = 0;  // RecordLength
};

struct Scan {
    ScanPhase phase = ScanPhase::kTopLevel;
    uint32_t doneParts = 0;
    ListKind listKind = ListKind::kNone;
    MasterKind masterKind = MasterKind::kNone;
    uint32_t environmentEnd = 0;
    uint32_t masterListEnd = 0;
    RecordExtent masterContainer;
    RecordExtent masterListSlide;
    uint32_t fonts = 0;
    uint32_t pictures = 0;
    uint32_t rulers = 0;
    uint32_t tabStopLists = 0;
};

enum class Step { kGoOn, kDataEnded };

// ---- Document tables ---------------------------------------------------------------

// Resizes a table to `entries` entries, zero-filling new room (so a place
// passed over by empty list entries holds zeros, and a handle there is none).
template <typename Entry>
bool GrowTable(Handle &table, size_t entries) noexcept {
    const size_t bytes = entries * sizeof(Entry);
    if (table == nullptr) {
        table = platform::GlobalAlloc(platform::kMovable | platform::kZeroInit, bytes);
        return table != nullptr;
    }
    if (platform::GlobalSize(table) >= bytes) return true;
    return platform::GlobalReAlloc(table, bytes, platform::kMovable | platform::kZeroInit) != nullptr;
}

// Stores `entry` at `index`, growing the table to hold it. A handle entry
// that cannot be stored is freed, so nothing leaks.
void PutHandleEntry(Handle &table, uint32_t index, Handle entry) noexcept {
    if (!GrowTable<Handle>(table, static_cast<size_t>(index) + 1)) {
        platform::GlobalFree(entry);
        return;
    }
    Locked<Handle> entries(table);
    entries[index] = entry;
}

template <typename Entry>
void PutEntry(Handle &table, uint32_t index, const Entry &entry) noexcept {
    if (!GrowTable<Entry>(table, static_cast<size_t>(index) + 1)) return;
    Locked<Entry> entries(table);
    entries[index] = entry;
}

template <typename T>
T PayloadValue(const RecordInfo &record) noexcept {
    T value{};
    Locked<T> block(record.RecordPayload);
    if (block.count() > 0) value = block[0];
    return value;
}

// Jumps never go back: a length that points behind the reader would make
// the scan read the same records again and again.
void JumpForward(FilterInstance &instance, uint32_t target) noexcept {
    if (target > DocTell(instance)) DocSeek(instance, target);
}

// ---- Environment entries -------------------------------------------------------------

// The font index is 8 bits wide: entries past the last index are dropped,
// which keeps the first fonts where the text refers to them and FontCount
// within the table.
void AddFont(FilterInstance &instance, Scan &scan, Handle font) noexcept {
    DocumentState &doc = instance.doc;
    if (scan.fonts >= kMaxFonts) {
        platform::GlobalFree(font);
        return;
    }
    PutHandleEntry(doc.FontTable, scan.fonts, font);
    ++scan.fonts;
    if (font != nullptr) doc.FontCount = static_cast<uint16_t>(scan.fonts);
}

void AddPicture(FilterInstance &instance, Scan &scan, const RecordInfo &record) noexcept {
    PictureEntry entry{};
    entry.PictureHeaderPos = PayloadStart(record) - kRecordHeaderSize;
    entry.PictureNumber = 0;
    PutEntry(instance.doc.PictureTable, scan.pictures, entry);
    ++scan.pictures;
}

void AddRuler(FilterInstance &instance, Scan &scan, const RecordInfo &record) noexcept {
    if (record.RecordPayload != nullptr) {
        PutEntry(instance.doc.RulerTable, scan.rulers, PayloadValue<RulerEntry>(record));
    }
    ++scan.rulers;
}

void AddTabStopList(FilterInstance &instance, Scan &scan, Handle list) noexcept {
    PutHandleEntry(instance.doc.TabStopTable, scan.tabStopLists, list);
    ++scan.tabStopLists;
}

// An empty entry keeps its place in the current list.
void AddEmptyEntry(FilterInstance &instance, Scan &scan) noexcept {
    switch (scan.listKind) {
        case ListKind::kPictures: ++scan.pictures; break;
        case ListKind::kFonts: AddFont(instance, scan, nullptr); break;
        case ListKind::kRulers:
            ++scan.rulers;
            AddTabStopList(instance, scan, nullptr);
            break;
        case ListKind::kNone: break;
    }
}

void HandleEnvironmentRecord(FilterInstance &instance, Scan &scan, RecordInfo &record) noexcept {
    using namespace record_type;
    switch (record.RecordType) {
        case kFontListMarker: scan.listKind = ListKind::kFonts; break;
        case kPictureListMarker: scan.listKind = ListKind::kPictures; break;
        case kRulerListMarker: scan.listKind = ListKind::kRulers; break;
        case kPictureRecord:
        case kPictureRecord4033: AddPicture(instance, scan, record); break;
        case kEmptyListEntry: AddEmptyEntry(instance, scan); break;
        case kFontEntityAtom: AddFont(instance, scan, TakePayload(record)); break;
        case kRulerAtom: AddRuler(instance, scan, record); break;
        case kTabStopListAtom: AddTabStopList(instance, scan, TakePayload(record)); break;
        default: break;
    }
}

// ---- Masters ---------------------------------------------------------------------------

void HandleSlideIdentity(FilterInstance &instance, const Scan &scan, const RecordInfo &record) noexcept {
    const uint32_t identifier = PayloadValue<SlideIdentityAtom>(record).Identifier;
    if (scan.masterKind == MasterKind::kMasterContainer) instance.resume.FirstMasterRef = identifier;
    if (scan.masterKind == MasterKind::kMasterListSlide) instance.resume.SecondMasterRef = identifier;
}

void HandleMasterColours(FilterInstance &instance, const Scan &scan, RecordInfo &record) noexcept {
    DocumentState &doc = instance.doc;
    if (scan.masterKind == MasterKind::kMasterContainer) KeepPayload(doc.FirstMasterColours, record);
    if (scan.masterKind == MasterKind::kMasterListSlide) KeepPayload(doc.SecondMasterColours, record);
}

// Only a master's first style atom is kept; the scan then leaves the master.
void HandleMasterStyle(FilterInstance &instance, const Scan &scan, RecordInfo &record) noexcept {
    DocumentState &doc = instance.doc;
    if (scan.masterKind == MasterKind::kMasterContainer) {
        KeepPayload(doc.FirstMasterStyle, record);
        doc.FirstMasterStylePos = record.RecordEnd;
        JumpForward(instance, SaturatingEnd(scan.masterContainer.end, scan.masterContainer.length));
    } else if (scan.masterKind == MasterKind::kMasterListSlide) {
        KeepPayload(doc.SecondMasterStyle, record);
        doc.SecondMasterStylePos = record.RecordEnd;
        JumpForward(instance, SaturatingEnd(scan.masterListSlide.end, scan.masterListSlide.length));
    }
}

void HandleMasterListRecord(FilterInstance &instance, Scan &scan, RecordInfo &record) noexcept {
    using namespace record_type;
    switch (record.RecordType) {
        case kMasterContainer:
            scan.masterKind = MasterKind::kMasterContainer;
            scan.masterContainer = {record.RecordEnd, record.RecordLength};
            break;
        case kSlideContainer:
            scan.masterKind = MasterKind::kMasterListSlide;
            scan.masterListSlide = {record.RecordEnd, record.RecordLength};
            break;
        case kSlideIdentityAtom: HandleSlideIdentity(instance, scan, record); break;
        case kColourTableAtom: HandleMasterColours(instance, scan, record); break;
        case kStyleAtom: HandleMasterStyle(instance, scan, record); break;
        default: break;
    }
}

// ---- Top level and the slide list ---------------------------------------------------------

void HandleTopLevelRecord(FilterInstance &instance, Scan &scan, const RecordInfo &record) noexcept {
    using namespace record_type;
    DocumentState &doc = instance.doc;
    if (record.RecordType == kEnvironmentContainer) {
        scan.phase = ScanPhase::kEnvironment;
        scan.environmentEnd = RecordFinish(record);
    } else if (record.RecordType == kListContainer && record.RecordInstance == kSlideListInstance) {
        doc.TabStopListCount = scan.tabStopLists;
        doc.PictureCount = scan.pictures;
        doc.RulerCount = scan.rulers;
        instance.resume.SlideListPos = record.RecordEnd;
        instance.resume.SlideListLength = record.RecordLength;
        scan.phase = ScanPhase::kSlideList;
    } else if (record.RecordType == kListContainer && record.RecordInstance == kMasterListInstance) {
        scan.masterListEnd = RecordFinish(record);
        scan.phase = ScanPhase::kMasterList;
    }
}

// Only the slide list's first list atom is read; the slides are jumped over.
void HandleSlideListRecord(FilterInstance &instance, Scan &scan, const RecordInfo &record) noexcept {
    if (record.RecordType != record_type::kListAtom) return;
    const ResumeState &resume = instance.resume;
    if (record.RecordPayload != nullptr && PayloadValue<ListAtom>(record).value == 0) instance.doc.MasterOnly = 1;
    JumpForward(instance, SaturatingEnd(resume.SlideListPos, resume.SlideListLength));
    scan.phase = ScanPhase::kTopLevel;
    scan.doneParts |= kSlideListFound;
}

void HandleRecord(FilterInstance &instance, Scan &scan, RecordInfo &record) noexcept {
    if (record.RecordType == record_type::kRootContainer) instance.doc.DocumentEnd = RecordFinish(record);
    switch (scan.phase) {
        case ScanPhase::kTopLevel: HandleTopLevelRecord(instance, scan, record); break;
        case ScanPhase::kEnvironment: HandleEnvironmentRecord(instance, scan, record); break;
        case ScanPhase::kSlideList: HandleSlideListRecord(instance, scan, record); break;
        case ScanPhase::kMasterList: HandleMasterListRecord(instance, scan, record); break;
    }
}

// The reader's position after the record was handled, not its RecordEnd:
// the jump at a master's first style atom may land on the master list's end,
// and the record after the list (a slide list, say) must then be read at the
// top level.
void ApplyEndChecks(FilterInstance &instance, Scan &scan) noexcept {
    const uint32_t position = DocTell(instance);
    if (scan.phase == ScanPhase::kEnvironment && scan.environmentEnd <= position) {
        scan.phase = ScanPhase::kTopLevel;
        scan.doneParts |= kEnvironmentFound;
    } else if (scan.phase == ScanPhase::kMasterList && scan.masterListEnd <= position) {
        scan.phase = ScanPhase::kTopLevel;
        scan.doneParts |= kMasterListFound;
    }
}

// Whether the data holds every byte before `end`. Reading the last one leaves
// the reader on `end`, where it stood.
bool DataReaches(FilterInstance &instance, uint32_t end) noexcept {
    DocSeek(instance, end - 1);
    return ReadByte(DocReader(instance)) != kReadFailed;
}

// A record of an unknown type, or one that the data ends inside, is the end
// of the data: a header or payload read past the last byte holds no values,
// and the end it points to would pass for the end of a phase.
bool RecordComplete(FilterInstance &instance, const RecordInfo &record) noexcept {
    return record.RecordType != record_type::kUnknown && DataReaches(instance, record.RecordEnd);
}

// Ends: every record moves the reader forward (no jump goes back, no skip
// wraps around), and past the data the header's type is unknown.
Step ScanDocument(FilterInstance &instance) noexcept {
    Scan scan;
    while (scan.doneParts != kAllPartsFound) {
        RecordInfo record = ReadRecord(instance, DecodeMode::kOpenScan);
        const bool complete = RecordComplete(instance, record);
        if (complete) HandleRecord(instance, scan, record);
        ReleasePayload(record);
        if (!complete) return Step::kDataEnded;
        ApplyEndChecks(instance, scan);
    }
    return Step::kGoOn;
}

// ---- The document stream ----------------------------------------------------------------

void FillOpenInfo(OpenInfo &info, DocumentState &doc) noexcept {
    info.FormatCode = kFormatCode;
    doc.SavedCharSet = info.CharSet;
    info.CharSet = VwCharSetDefault;
    std::memcpy(info.FormatName, kFormatName, sizeof(kFormatName));
}

// The host file itself, or its "PowerPoint Document" stream opened by name.
HostFile *DocumentStream(FilterInstance &instance, HostFile *file) noexcept {
    if (file->query(file, HostQueryIsDocumentStream, 0) != 0) return file;
    StreamSpec request{};
    request.parent = file;
    std::memcpy(request.name, kDocumentStreamName, sizeof(kDocumentStreamName));
    HostFile *stream = nullptr;
    if (file->open(&stream, HostOpenByName, &request, HostOpenFlags) != 0 || stream == nullptr) return nullptr;
    instance.doc.DocumentStreamFile = stream;
    instance.doc.OwnsDocumentStream = 1;
    return stream;
}

bool AttachDocumentReader(FilterInstance &instance, HostFile *file) noexcept {
    DocumentState &doc = instance.doc;
    HostFile *stream = DocumentStream(instance, file);
    if (stream == nullptr) return false;
    doc.DocumentReader = CreateReader(stream);
    if (doc.DocumentReader != nullptr) return true;
    if (doc.OwnsDocumentStream != 0) stream->close(stream);
    doc.OwnsDocumentStream = 0;
    doc.DocumentStreamFile = nullptr;
    return false;
}

void ChooseByteOrder(FilterInstance &instance) noexcept {
    DocumentState &doc = instance.doc;
    const bool littleEndian = ReadByte(*doc.DocumentReader) == kLittleEndianMarker;
    doc.WordReaderRoutine = littleEndian ? &ReadWordLittleEndian : &ReadWordBigEndian;
    doc.DwordReaderRoutine = littleEndian ? &ReadDwordLittleEndian : &ReadDwordBigEndian;
}

}  // namespace

}  // namespace ppt95

using namespace ppt95;

extern "C" uint16_t VwStreamOpen(HostFile *file, uint32_t /*second*/, uint32_t /*third*/, OpenInfo *info,
                                 FilterInstance *instance) noexcept {
    ClearDocumentData(*instance);
    DocumentState &doc = instance->doc;
    doc.DocumentEnd = kDocumentEndUnknown;
    FillOpenInfo(*info, doc);
    doc.HostFileRef = file;
    if (!AttachDocumentReader(*instance, file)) return VwStatusCannotOpen;
    ChooseByteOrder(*instance);
    DocSeek(*instance, 0);
    if (ScanDocument(*instance) == Step::kDataEnded) return VwStatusEndOfDocument;
    DocSeek(*instance, instance->resume.SlideListPos);
    return VwStatusOk;
}
