// The record walk of a text container and the frame around its text.
#include "text/text_frame.h"

#include <cstdint>
#include <cstring>

#include "document/forward_records.h"
#include "document/record.h"
#include "interface/output.h"
#include "text/text_frame_state.h"

namespace ppt95 {

namespace {

using platform::Locked;

namespace mark {
constexpr uint8_t kTextBox = 1;
constexpr uint8_t kRulerReference = 2;
constexpr uint8_t kCharacters = 4;
constexpr uint8_t kCharacterRuns = 8;
constexpr uint8_t kParagraphRuns = 16;
constexpr uint8_t kTextFlags = 32;
// The sum of the six bits above. Once all are set the walk stops early, without reading on to the
// container's end.
constexpr uint8_t kAll = 63;
}  // namespace mark

// Used as the container end when DocumentEnd is 0, so that the position check does not stop the
// walk before the data does.
constexpr uint32_t kNoEnd = 0xFFFFFFFF;

// Text flags values.
constexpr int kWrapFlag = 1;
constexpr int kAnchorFlag = 4;
constexpr int kVerticalFlag = 5;

// 270 degrees in the host's tenths of a degree.
constexpr int32_t kVerticalAngleBase = 2700;
constexpr int32_t kRotatedFrameRightMargin = 75;
constexpr int32_t kRotationUnitsPerDegree = 16;
constexpr int32_t kHostAngleUnitsPerDegree = 10;
// Goes into the record's Size field. It is not the byte count handed to GraphicObject, which is
// the size of the whole record.
constexpr uint32_t kRotatedFrameSize = 24;

// The text box atom's values: 0 unused, then left, top, right, bottom.
constexpr int kBoxLeft = 1;
constexpr int kBoxTop = 2;
constexpr int kBoxRight = 3;
constexpr int kBoxBottom = 4;

// What the walk collects. A missing text box or text flags atom reads as all
// zero; a missing ruler reference names ruler 0.
struct WalkResult {
    // Both blocks belong to the walk result until TakeGeometry frees them.
    Handle textBox = nullptr;
    Handle textFlags = nullptr;
    uint8_t marks = 0;
    // Separators seen so far. The count decides what the next text data record holds: 0
    // characters, 1 character runs, 2 paragraph runs.
    uint8_t separators = 0;
    bool emptyText = false;
};

struct FrameGeometry {
    TextBoxAtom box{};
    TextFlagsAtom flags{};
};

// Reads the value out before the payload is released. The inner scope ends the lock first. An
// absent or empty payload gives 0.
uint32_t TakeReference(RecordInfo &record) noexcept {
    uint32_t value = 0;
    {
        Locked<const ReferenceAtom> reference(record.RecordPayload);
        if (reference && reference.count() >= 1) value = reference->value;
    }
    ReleasePayload(record);
    return value;
}

// A text data record is an atom; one that claims to be a container is still
// taken as data, starting right after its header.
uint32_t TextDataStart(const RecordInfo &record) noexcept {
    return HasContainerFlags(record) ? record.RecordEnd : PayloadStart(record);
}

// Fills the character block by mode and sets TextLength, which keeps only the low 16 bits of the
// length: 0x10002 becomes 2. The old block is freed first because a container can hold more than
// one record that counts as characters.
void LoadCharacters(FilterInstance &instance, TextFrame &frame, uint32_t length) noexcept {
    FreeTextBlock(frame.characters);
    switch (frame.mode) {
        case kOwnText:
            LoadTextBlock(frame.characters, length, kCharacterPart, frame.mode, instance);
            frame.TextLength = static_cast<uint16_t>(length);
            break;
        case kFixedDateString:
            // The value from the resume state takes the place of the record's own length here, and
            // again for the footer below.
            LoadTextBlock(frame.characters, instance.resume.PlaceholderText6, kCharacterPart, frame.mode, instance);
            frame.TextLength = static_cast<uint16_t>(instance.resume.PlaceholderText6);
            break;
        case kFooterString:
            LoadTextBlock(frame.characters, instance.resume.PlaceholderText8, kCharacterPart, frame.mode, instance);
            frame.TextLength = static_cast<uint16_t>(instance.resume.PlaceholderText8);
            break;
        default:
            // The field modes load no characters; the frame counts as one character long, which
            // stands for the field.
            frame.TextLength = 1;
            break;
    }
}

void LoadRuns(FilterInstance &instance, TextBlock &block, uint32_t part, uint32_t length, uint32_t mode) noexcept {
    FreeTextBlock(block);
    LoadTextBlock(block, length, part, mode, instance);
}

// Returns false when the frame's text turns out empty.
bool TakeTextData(FilterInstance &instance, TextFrame &frame, WalkResult &walk, const RecordInfo &record) noexcept {
    const uint32_t start = TextDataStart(record);
    // Worked out before anything is loaded, so that the seek at the end does not depend on how far
    // the loader read.
    const uint32_t end = SaturatingEnd(start, record.RecordLength);
    DocSeek(instance, start);
    switch (walk.separators) {
        case 0:
            // This test comes before the mode is looked at, so an empty record also drops a frame
            // whose text would be a date, a slide number or a footer.
            if (record.RecordLength == 0) return false;
            LoadCharacters(instance, frame, record.RecordLength);
            walk.marks |= mark::kCharacters;
            break;
        case 1:
            LoadRuns(instance, frame.characterRuns, kCharacterRunPart, record.RecordLength, frame.mode);
            walk.marks |= mark::kCharacterRuns;
            break;
        case 2:
            LoadRuns(instance, frame.paragraphRuns, kParagraphRunPart, record.RecordLength, frame.mode);
            walk.marks |= mark::kParagraphRuns;
            break;
        // After three or more separators the data is passed over and sets no mark.
        default:
            break;
    }
    DocSeek(instance, end);
    return true;
}

// One record of the walk; false when the frame's text is empty.
bool TakeRecord(FilterInstance &instance, TextFrame &frame, WalkResult &walk, RecordInfo &record) noexcept {
    switch (record.RecordType) {
        case record_type::kTextPartSeparator:
            walk.separators = static_cast<uint8_t>(walk.separators + 1);  // eight bits: the 256th gives 0 again
            break;
        case record_type::kTextDataRecord:
            return TakeTextData(instance, frame, walk, record);
        case record_type::kTextFlagsAtom:
            // The block moves to the walk result, so it has to outlive the release at the end of
            // this method.
            KeepPayload(walk.textFlags, record);
            walk.marks |= mark::kTextFlags;
            break;
        case record_type::kTextBoxAtom:
            KeepPayload(walk.textBox, record);
            walk.marks |= mark::kTextBox;
            break;
        case record_type::kRulerReferenceAtom:
            frame.rulerIndex = TakeReference(record);
            walk.marks |= mark::kRulerReference;
            break;
        default:
            break;
    }
    ReleasePayload(record);
    return true;
}

// Walks the container's records until all six are found, the container or
// the data ends, or a record would not move the reader forward.
// For a host that reads past damage: a header inside the text container
// that is no record is passed over to the next plausible one inside it.
bool SkipDamagedTextRecord(FilterInstance &instance, uint32_t headerPos, uint32_t containerEnd) noexcept {
    if (!out::WantsRecordSkips(instance) || headerPos >= containerEnd) return false;
    const uint32_t resumeAt = NextPlausibleHeader(instance, headerPos, containerEnd);
    DocSeek(instance, resumeAt);
    out::RecordSkipped(instance, headerPos, resumeAt);
    return resumeAt < containerEnd;
}

// The next record of the walk; past a damaged header for a host that asked.
bool NextFrameRecord(FilterInstance &instance, ForwardRecords &records, RecordInfo &record,
                     uint32_t containerEnd) noexcept {
    while (!records.Next(record)) {
        if (!SkipDamagedTextRecord(instance, records.lastStart(), containerEnd)) return false;
    }
    return true;
}

WalkResult WalkFrameRecords(FilterInstance &instance, TextFrame &frame, uint32_t containerEnd) noexcept {
    WalkResult walk;
    ForwardRecords records(instance, DecodeMode::kPictureAndText);
    RecordInfo record{};
    while (walk.marks != mark::kAll && DocTell(instance) < containerEnd &&
           NextFrameRecord(instance, records, record, containerEnd)) {
        if (!TakeRecord(instance, frame, walk, record)) {
            walk.emptyText = true;
            break;
        }
    }
    if ((walk.marks & mark::kCharacters) == 0) walk.emptyText = true;
    return walk;
}

template <typename Atom>
Atom CopyAtom(Handle block) noexcept {
    Atom atom{};
    Locked<const Atom> locked(block);
    if (locked && locked.count() >= 1) std::memcpy(&atom, locked.get(), sizeof(Atom));
    return atom;
}

// Runs before the empty-text check in EmitTextFrame, so that both handles are freed on either
// path. The atoms are copies and do not depend on the blocks.
FrameGeometry TakeGeometry(WalkResult &walk) noexcept {
    FrameGeometry geometry;
    geometry.box = CopyAtom<TextBoxAtom>(walk.textBox);
    geometry.flags = CopyAtom<TextFlagsAtom>(walk.textFlags);
    walk.textBox = platform::GlobalFree(walk.textBox);
    walk.textFlags = platform::GlobalFree(walk.textFlags);
    return geometry;
}

// Also needed for an empty frame, since runs can have been loaded although no characters were.
void FreeFrameBlocks(TextFrame &frame) noexcept {
    FreeTextBlock(frame.characters);
    FreeTextBlock(frame.characterRuns);
    FreeTextBlock(frame.paragraphRuns);
}

int32_t BoxValue(const TextBoxAtom &box, int index) noexcept { return static_cast<int32_t>(box.values[index]); }

// Sums and differences of document coordinates wrap instead of overflowing.
int32_t Wrap(int64_t value) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// An anchor above 2 adds no switch.
uint32_t AnchorSwitch(uint8_t anchor) noexcept {
    switch (anchor) {
        case 0: return VwFrameAnchorTop;
        case 1: return VwFrameAnchorMiddle;
        case 2: return VwFrameAnchorBottom;
        default: return 0;
    }
}

// Several codes share a switch: 5, 7 and 8 give the same as 1, 6 the same as 0, and those above 8
// the same as 4.
uint32_t BoxCodeSwitch(uint32_t boxCode) noexcept {
    switch (boxCode) {
        case 0: return 0x100;
        case 1: return 0x200;
        case 2: return 0x400;
        case 3: return 0x800;
        case 4: return 0x1000;
        case 5: return 0x200;
        case 6: return 0x100;
        case 7: return 0x200;
        case 8: return 0x200;
        default: return 0x1000;
    }
}

// The parts are distinct bits, so adding them equals combining them. The wrap flag works in
// reverse: zero sets the no-wrap switch. All-zero atoms therefore give 0x4 + 0x10 + 0x100 = 0x114.
uint32_t FrameSwitches(const FrameGeometry &geometry) noexcept {
    uint32_t switches = geometry.flags.values[kWrapFlag] == 0 ? uint32_t{VwFrameNoWrap} : 0;
    switches += AnchorSwitch(geometry.flags.values[kAnchorFlag]);
    switches += BoxCodeSwitch(geometry.box.boxCode);
    return switches;
}

TextFrameRecord MakeTextFrameRecord(const FrameGeometry &geometry) noexcept {
    TextFrameRecord record{};
    record.Left = BoxValue(geometry.box, kBoxLeft);
    record.Top = BoxValue(geometry.box, kBoxTop);
    record.Right = BoxValue(geometry.box, kBoxRight);
    record.Bottom = BoxValue(geometry.box, kBoxBottom);
    record.Switches = FrameSwitches(geometry);
    // Subtracted in 64 bits so that extreme coordinates do not overflow before Wrap cuts the
    // result to 32.
    record.Width = Wrap(int64_t{record.Right} - record.Left);
    return record;
}

// Halves the distance, truncated toward zero, and not the sum: -100 and 901 give -100 + 500 = 400.
int32_t Middle(int32_t low, int32_t high) noexcept { return Wrap(low + (int64_t{high} - low) / 2); }

// Takes the rectangle from the text box but the centre of rotation from the shape in the resume
// state, so the text turns about the shape's middle.
RotatedFrameRecord MakeRotatedFrameRecord(const FilterInstance &instance, const FrameGeometry &geometry,
                                          int32_t angleBase) noexcept {
    const ResumeState &resume = instance.resume;
    RotatedFrameRecord record{};
    record.Size = kRotatedFrameSize;
    record.Left = BoxValue(geometry.box, kBoxLeft);
    record.Top = BoxValue(geometry.box, kBoxTop);
    record.Right = Wrap(int64_t{BoxValue(geometry.box, kBoxRight)} + kRotatedFrameRightMargin);
    record.Bottom = BoxValue(geometry.box, kBoxBottom);
    record.EntryCount = 1;
    record.Rotation.Kind = VwTransformRotation;
    record.Rotation.CentreX = Middle(resume.ShapeLeft, resume.ShapeRight);
    record.Rotation.CentreY = Middle(resume.ShapeTop, resume.ShapeBottom);
    const int32_t rotation = resume.ShapeRotation;
    // The division comes first and drops any part of a degree: 720 gives 45 * 10 = 450, and -24
    // gives -1 * 10 = -10. Vertical text adds 2700.
    record.Rotation.Angle = angleBase + kHostAngleUnitsPerDegree * (rotation / kRotationUnitsPerDegree);
    return record;
}

// Vertical text asks for a rotated frame as a rotated shape does; either is
// opened only when the shape's text turns with it.
void EmitFrameStart(FilterInstance &instance, const FrameGeometry &geometry) noexcept {
    int32_t angleBase = 0;
    if (geometry.flags.values[kVerticalFlag] != 0) {
        angleBase = kVerticalAngleBase;
        instance.resume.TextRotationPending = 1;
    }
    // The rotated frame must go out before the text frame it surrounds. EmitFrameEnd does not
    // close it; a TextRotationPending that is still nonzero afterwards records that it was opened.
    if (instance.resume.TextRotationPending != 0 && instance.resume.ShapeTextRotation != 0) {
        const RotatedFrameRecord rotated = MakeRotatedFrameRecord(instance, geometry, angleBase);
        out::GraphicObject(instance, VwObjectRotatedFrame, sizeof(rotated), &rotated);
    } else {
        instance.resume.TextRotationPending = 0;
    }
    const TextFrameRecord frameRecord = MakeTextFrameRecord(geometry);
    out::GraphicObject(instance, VwObjectTextFrame, sizeof(frameRecord), &frameRecord);
    out::GraphicObject(instance, VwObjectTextBegin, 0, nullptr);
}

// The ruler r of the RulerTable, or an all-zero ruler when r lies beyond it.
RulerEntry RulerAt(const FilterInstance &instance, uint32_t index) noexcept {
    // The entry is returned by value, so the caller holds no lock on the table.
    Locked<const RulerEntry> rulers(instance.doc.RulerTable);
    if (!rulers || index >= rulers.count()) return RulerEntry{};
    return rulers[index];
}

// Closes in the reverse order of EmitFrameStart: the paragraph, the text, then the frame.
void EmitFrameEnd(FilterInstance &instance, TextFrame &frame) noexcept {
    EmitParagraphEnd(instance);
    out::GraphicObject(instance, VwObjectTextEnd, 0, nullptr);
    out::GraphicObject(instance, VwObjectTextFrameEnd, 0, nullptr);
    FreeFrameBlocks(frame);
}

}  // namespace

void EmitTextFrame(FilterInstance &instance, uint32_t mode, uint32_t containerEnd) noexcept {
    // Counted before the walk, so empty frames get a number too. The count is 16 bits wide and
    // goes from 65535 to 0.
    instance.resume.TextFrameNumber = static_cast<uint16_t>(instance.resume.TextFrameNumber + 1);
    TextFrame frame;
    frame.mode = mode;
    WalkResult walk = WalkFrameRecords(instance, frame, containerEnd);
    FrameGeometry geometry = TakeGeometry(walk);
    // Leaves before EmitFrameStart, so an empty frame sends nothing and TextRotationPending keeps
    // its value.
    if (walk.emptyText) {
        FreeFrameBlocks(frame);
        return;
    }
    EmitFrameStart(instance, geometry);
    // Paragraph state must not carry over from the previous frame, or the first paragraph here
    // would be treated as following another.
    instance.resume.ParagraphEnded = 0;
    // The index is known only after the walk, and the ruler has to be in place before the tab
    // stops and the text are written.
    frame.ruler = RulerAt(instance, frame.rulerIndex);
    EmitRulerAndTabStops(instance, frame);
    EmitTextStream(instance, frame);
    EmitFrameEnd(instance, frame);
}

void EmitTextFrame(FilterInstance &instance, uint32_t mode) noexcept {
    const uint32_t documentEnd = instance.doc.DocumentEnd;
    EmitTextFrame(instance, mode, documentEnd == 0 ? kNoEnd : documentEnd);
}

}  // namespace ppt95
