/*
 * Sends embedded pictures to the host as a position and length in the document stream, not as
 * picture bytes. SendPictureObject reads a crop atom and a reference atom from where the document
 * reader stands, while SendPictureFill is given the picture's index directly. Both start from
 * NewEmbeddedObject, look up the picture's header position in the document's picture table and let
 * LocatePictureData fill in where the data lies. That step moves the shared reader, so each path
 * seeks back afterwards. Each kind of picture has its own running number in the resume state,
 * which goes up only after a picture is sent.
 */
#include "slide/picture.h"

#include <cstring>

#include "document/forward_records.h"
#include "document/record.h"
#include "interface/output.h"

namespace ppt95 {

namespace {

constexpr uint32_t kPictureObjectValue128 = 8;
constexpr uint32_t kPictureFillValue128 = 4;
constexpr uint32_t kValue132 = 6;
constexpr char kDocumentStreamName[] = "PowerPoint Document";

constexpr uint32_t kObjectInfoOne = 1;
constexpr uint32_t kObjectInfoTwo = 2;

constexpr uint32_t kPictureFillAttrValue = 15;

constexpr uint32_t kCropScale = 10000;
constexpr uint32_t kLengthFieldOffset = 8;  // in the picture record's header

// One bit for each atom, so the pair is complete in either order and a repeated atom does not
// count twice.
enum FoundBits : uint32_t { kFoundCrop = 1, kFoundReference = 2, kFoundBoth = 3 };

// Fields not set here start at zero; the crop, frame and data position are for the caller to fill
// in.
EmbeddedObjectRecord NewEmbeddedObject(uint32_t kind, uint32_t value128) noexcept {
    EmbeddedObjectRecord record{};
    record.Size = sizeof(EmbeddedObjectRecord);
    record.One = 1;
    record.ObjectKind = kind;
    record.Value128 = value128;
    record.Value132 = kValue132;
    // The size counts the terminating null, so the copied name is always terminated.
    static_assert(sizeof(kDocumentStreamName) <= sizeof(record.StreamName));
    std::memcpy(record.StreamName, kDocumentStreamName, sizeof(kDocumentStreamName));
    return record;
}

// Frame sizes wrap like the 32-bit values they come from.
uint32_t Difference(int32_t high, int32_t low) noexcept {
    return static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
}

// Crops are in ten-thousandths of the frame: 1000 of a width of 5760 gives 576. The product wraps
// at 32 bits before the division.
uint32_t CropPart(uint32_t value, uint32_t size) noexcept { return value * size / kCropScale; }

// The frame size must already be in the record. With width 5760, left 576 and right 288, the
// visible width is 4896.
void ApplyCrop(EmbeddedObjectRecord &record, const PictureCropAtom &crop) noexcept {
    const uint32_t height = record.FrameHeight;
    const uint32_t width = record.FrameWidth;
    record.CropTop = CropPart(crop.top, height);
    record.CropLeft = CropPart(crop.left, width);
    record.CropBottom = CropPart(crop.bottom, height);
    record.CropRight = CropPart(crop.right, width);
    record.VisibleHeight = height - record.CropBottom - record.CropTop;
    record.VisibleWidth = width - record.CropRight - record.CropLeft;
}

// With an empty payload the crop and visible fields stay as they were.
void ReadCrop(EmbeddedObjectRecord &record, Handle payload) noexcept {
    platform::Locked<PictureCropAtom> crop(payload);
    if (crop.count() > 0) ApplyCrop(record, *crop.get());
}

// Where the picture record's data lies: just after its header, for the
// length its header gives. Moves the reader; the caller brings it back.
void LocatePictureData(FilterInstance &instance, EmbeddedObjectRecord &record, uint32_t headerPos) noexcept {
    // The length is read through the document's reader rather than from the picture table, which
    // supplies just the header's position.
    DocSeek(instance, headerPos + kLengthFieldOffset);
    record.DataLength = ReadDocDword(instance);
    record.DataPosition = headerPos + kRecordHeaderSize;
}

bool PictureHeaderPos(const FilterInstance &instance, uint32_t index, uint32_t &headerPos) noexcept {
    platform::Locked<PictureEntry> table(instance.doc.PictureTable);
    // On failure headerPos is left untouched, so the caller must test the result first.
    if (index >= table.count()) return false;
    headerPos = table[index].PictureHeaderPos;
    return true;
}

uint32_t ReferencedIndex(Handle payload, bool &present) noexcept {
    platform::Locked<ReferenceAtom> reference(payload);
    // An empty payload yields 0, which is also a valid index; present tells the two apart.
    present = reference.count() > 0;
    return present ? reference->value : 0;
}

bool EndsPicture(uint32_t type) noexcept {
    return type == record_type::kPictureEnd4032 ||
           type == record_type::kPictureEnd4047 || type == record_type::kPictureEnd4075;
}

// Reads up to the crop-and-reference pair. False when the picture is to be
// dropped: an end type, the end of the data (or a length that runs back), or
// a reference outside the picture table.
bool ReadPictureAtoms(FilterInstance &instance, EmbeddedObjectRecord &record) noexcept {
    ForwardRecords records(instance, DecodeMode::kPictureAndText);
    RecordInfo info{};
    uint32_t found = 0;
    // Reading stops as soon as both atoms are seen, so an end record that follows them stays
    // unread.
    while (found != kFoundBoth) {
        if (!records.Next(info)) return false;
        if (EndsPicture(info.RecordType)) {
            // After a successful Next, each way out of the loop body has to release the payload.
            ReleasePayload(info);
            return false;
        }
        if (info.RecordType == record_type::kPictureCropAtom) {
            ReadCrop(record, info.RecordPayload);
            found |= kFoundCrop;
        } else if (info.RecordType == record_type::kPictureReferenceAtom) {
            bool present = false;
            const uint32_t index = ReferencedIndex(info.RecordPayload, present);
            uint32_t headerPos = 0;
            if (!present || !PictureHeaderPos(instance, index, headerPos)) {
                ReleasePayload(info);
                return false;
            }
            LocatePictureData(instance, record, headerPos);
            // LocatePictureData left the reader in the picture's header. Without this seek the
            // next record would be read from there.
            DocSeek(instance, info.RecordEnd);
            found |= kFoundReference;
        }
        ReleasePayload(info);
    }
    return true;
}

ObjectInfoRecord NewObjectInfo(const ResumeState &resume, const EmbeddedObjectRecord &object) noexcept {
    ObjectInfoRecord info{};
    info.One = kObjectInfoOne;
    info.Two = kObjectInfoTwo;
    info.Left = resume.ShapeLeft;
    info.Top = resume.ShapeTop;
    // This is the full frame, not the visible part left after cropping.
    info.Width = object.FrameWidth;
    info.Height = object.FrameHeight;
    return info;
}

}  // namespace

void SendPictureObject(FilterInstance &instance) noexcept {
    if (instance.doc.DocumentReader == nullptr) return;
    ResumeState &resume = instance.resume;
    EmbeddedObjectRecord record = NewEmbeddedObject(VwEmbeddedPicture, kPictureObjectValue128);
    // The frame comes before the atoms are read, because ApplyCrop scales by it.
    record.FrameHeight = Difference(resume.ShapeBottom, resume.ShapeTop);
    record.FrameWidth = Difference(resume.ShapeRight, resume.ShapeLeft);
    // Nothing has been sent yet, so a dropped picture leaves no open tag and uses up no number.
    if (!ReadPictureAtoms(instance, record)) return;
    const uint32_t number = resume.PictureObjectNumber;
    out::TagBegin(instance, VwTagPictureObject, number, nullptr);
    out::EmbeddedObject(instance, record);
    out::TagEnd(instance, VwTagPictureObject, number);
    // The object info follows the closed tag and carries the same number, which ties the two
    // together.
    out::ObjectInfo(instance, number, NewObjectInfo(resume, record));
    resume.PictureObjectNumber = number + 1;
}

uint32_t SendPictureFill(FilterInstance &instance, uint32_t pictureIndex) noexcept {
    // The lock is held to the end, since entry points into the table and is written both before
    // and after the host calls.
    platform::Locked<PictureEntry> table(instance.doc.PictureTable);
    if (pictureIndex >= table.count() || instance.doc.DocumentReader == nullptr) return 0;
    PictureEntry *entry = &table[pictureIndex];
    ResumeState &resume = instance.resume;
    const uint32_t number = resume.PictureFillNumber;
    out::TagBegin(instance, VwTagPictureFill, number, nullptr);
    const PictureFillAttrRecord attr{{kPictureFillAttrValue, 0, 0, 0, 0}};
    out::GraphicAttr(instance, VwAttrPictureFill, sizeof(attr), &attr);
    EmbeddedObjectRecord record = NewEmbeddedObject(VwEmbeddedPictureFill, kPictureFillValue128);
    entry->PictureSentFrame = resume.TextFrameNumber;
    // The position is saved before LocatePictureData moves the reader, and restored once the host
    // has returned.
    const uint32_t kept = DocTell(instance);
    LocatePictureData(instance, record, entry->PictureHeaderPos);
    // The host may read the picture through the same file during the call.
    out::EmbeddedObject(instance, record);
    DocSeek(instance, kept);
    out::TagEnd(instance, VwTagPictureFill, number);
    // The table entry remembers the number its picture was last sent under.
    entry->PictureNumber = number;
    resume.PictureFillNumber = number + 1;
    return number;
}

}  // namespace ppt95
