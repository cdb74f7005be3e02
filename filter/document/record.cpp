// The record reader: one header, the known-type check, the decoding of the
// atoms the filter uses, and the skip to the record's end.
#include "document/record.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "document/atoms.h"
#include "interface/output.h"
#include "properties/charset.h"

namespace ppt95 {

namespace {

using platform::Locked;

// ---- Known record types ------------------------------------------------------

struct TypeRange {
    // Both ends are inclusive, so a lone type such as 2012 is stored with first equal to last.
    uint32_t first;
    uint32_t last;
};

// Sorted and disjoint, so that a binary search finds the one range that can
// hold a type.
constexpr TypeRange kKnownRecordTypes[] = {
    {3, 3},       {10, 10},     {1000, 1002}, {1005, 1010},   {1012, 1012}, {1015, 1019}, {1021, 1032},
    {2000, 2001}, {2005, 2006}, {2012, 2012}, {2014, 2014},   {2017, 2028}, {2030, 2031}, {3000, 3002},
    {3005, 3005}, {3007, 3019}, {3025, 3025}, {3029, 3029},   {3031, 3031}, {3034, 3036}, {3038, 3038},
    {4000, 4003}, {4005, 4005}, {4013, 4016}, {4019, 4019},   {4021, 4026}, {4028, 4028}, {4032, 4033},
    {4035, 4048}, {4050, 4058}, {4064, 4077}, {5000, 5002},   {10000, 10004},
};

// Kept by hand apart from the table, so that a mistyped range breaks the build. Whoever adds or
// removes a type must change this number as well.
constexpr size_t kKnownRecordTypeCount = 137;

// Runs at compile time and checks what the search in IsKnownRecordType relies on. Neighbouring
// ranges may touch, as {1, 2} and {3, 4} would, but may not share a type.
constexpr bool RangesSortedAndDisjoint() {
    for (size_t index = 0; index < std::size(kKnownRecordTypes); ++index) {
        if (kKnownRecordTypes[index].first > kKnownRecordTypes[index].last) return false;
        if (index > 0 && kKnownRecordTypes[index - 1].last >= kKnownRecordTypes[index].first) return false;
    }
    return true;
}

// With inclusive ends a range holds last - first + 1 types: {1005, 1010} adds 6. The sum counts no
// type twice only because the ranges are disjoint, which the first assertion below checks.
constexpr size_t TypesInRanges() {
    size_t total = 0;
    for (const TypeRange &range : kKnownRecordTypes) total += range.last - range.first + 1;
    return total;
}

static_assert(RangesSortedAndDisjoint());
static_assert(TypesInRanges() == kKnownRecordTypeCount);

// Records skipped by their length even when their flags mark a container
// (the unnamed ones are outside the known list and never get this far).
constexpr uint32_t kSkippedType3037 = 3037;
// Both ends of this span belong to it.
constexpr uint32_t kSkippedTypesFrom4006 = 4006;
constexpr uint32_t kSkippedTypesTo4012 = 4012;
constexpr uint32_t kSkippedType4017 = 4017;

// Asked by StaysOnFirstChild once the flags have matched. A type listed here is passed over by its
// length, so its payload is not walked as child records.
bool SkippedEvenAsContainer(uint32_t type) noexcept {
    return type == record_type::kPolygonPointsAtom || type == kSkippedType3037 ||
           (type >= kSkippedTypesFrom4006 && type <= kSkippedTypesTo4012) || type == kSkippedType4017 ||
           type == record_type::kStringAtom;
}

// ---- Field readers -------------------------------------------------------------

uint32_t Dword(FilterInstance &instance) noexcept { return ReadDocDword(instance); }
// The cast keeps the bit pattern, so 0xFFFFFFFF becomes -1.
int32_t SignedDword(FilterInstance &instance) noexcept { return static_cast<int32_t>(ReadDocDword(instance)); }
uint16_t Word(FilterInstance &instance) noexcept { return static_cast<uint16_t>(ReadDocWord(instance)); }
// A missing byte reads as 0xFF; values past the data carry no meaning.
uint8_t Byte(FilterInstance &instance) noexcept { return static_cast<uint8_t>(ReadByte(DocReader(instance))); }
// The skip is relative to the current position, so it lands right only if the reads before it took
// exactly their bytes.
void Skip(FilterInstance &instance, uint32_t bytes) noexcept { DocSkip(instance, bytes); }

// True once a byte read has found no more data.
bool DataEnded(FilterInstance &instance) noexcept { return DocReader(instance).Remaining < 0; }

// Copies a decoded value into a new movable block of exactly sizeof(T) bytes, which then belongs
// to the caller. The copy is bytewise, so T must be a plain layout without pointers to itself or
// owned resources. If the block cannot be locked, the copy is left out and the handle is returned
// as it is.
template <typename T>
Handle NewBlock(const T &value) noexcept {
    Handle block = platform::GlobalAlloc(platform::kMovable | platform::kZeroInit, sizeof(T));
    Locked<T> bytes(block);
    if (bytes) std::memcpy(bytes.get(), &value, sizeof(T));
    return block;
}

// ---- Payload layouts -------------------------------------------------------------

constexpr uint32_t kColourTableSkip = 16;
// Three colour bytes and one that is dropped. DecodeColourTable multiplies by this to pass over
// surplus entries.
constexpr uint32_t kColourEntryBytes = 4;
constexpr uint32_t kObjectFlipPadding = 3;
constexpr uint32_t kPolygonTailPadding = 3;
// The number in such a name is the payload offset where the gap starts. In the style atom the
// fields before the first gap take 4 + 4 + 4 + 2 = 14 bytes, and the gap of 2 brings the reader to
// offset 16.
constexpr uint32_t kStyleSkip14 = 2;
constexpr uint32_t kStyleSkip34 = 2;
constexpr uint32_t kStyleSkip45 = 3;
// The 16-bit word sits at payload offset 8, the gap at offset 10 and the 32-bit word at offset 12.
constexpr uint32_t kTextFlagsSkip = 8;
constexpr uint32_t kTextFlagsSkip10 = 2;
constexpr uint32_t kTextBoxSkip = 12;
// The character set byte is at payload offset 23. After it and the skip of 4, the name starts at
// offset 28.
constexpr uint32_t kFontCharSetOffset = 23;
constexpr uint32_t kFontNameSkip = 4;
constexpr uint32_t kSlideAtomSkip18 = 2;
// A points atom's count is 16 bits, so no atom can fill more points than this.
constexpr int32_t kMaxPolygonPoints = 0xFFFF;
// Far more tab stops than any ruler sets; bounds the block of a lying length.
constexpr uint32_t kMaxTabStopListBytes = 0x10000;

// ---- Decoders into the instance -------------------------------------------------

void DecodeSlideAtom(FilterInstance &instance) noexcept {
    ResumeState &resume = instance.resume;
    // The array's size also decides how many payload bytes are consumed here, so changing its
    // length would shift every field read after it.
    constexpr size_t kUnusedValues = sizeof(ResumeState::slideAtomValues) / sizeof(uint32_t);
    for (size_t index = 0; index < kUnusedValues; ++index) {
        resume.slideAtomValues[index] = Dword(instance);
    }
    resume.FollowMasterObjects = Byte(instance);
    resume.FollowMasterScheme = Byte(instance);
    // The four values and two bytes before this take 18 bytes, and the gap moves the reader to
    // offset 20.
    Skip(instance, kSlideAtomSkip18);
    resume.FollowMasterBackground = Byte(instance);
}

// Consecutive 32-bit signed values, in payload order, into the given fields.
void ReadSignedValues(FilterInstance &instance, std::initializer_list<int32_t *> fields) noexcept {
    for (int32_t *field : fields) *field = SignedDword(instance);
}

// Takes 16 bytes and overwrites the ends of the line read before; no block is made.
void DecodeLineAtom(FilterInstance &instance) noexcept {
    DocumentState &doc = instance.doc;
    ReadSignedValues(instance, {&doc.LineX1, &doc.LineY1, &doc.LineX2, &doc.LineY2});
}

// Start code, then end code, one byte each; a shorter atom leaves the rest
// without a head.
void DecodeLineEndsAtom(FilterInstance &instance, const RecordHeader &header) noexcept {
    // Both codes are written on each call, so an atom of length 0 or 1 also clears what an earlier
    // line left behind.
    DocumentState &doc = instance.doc;
    doc.LineEndStart = header.length >= 1 ? Byte(instance) : uint8_t{0};
    doc.LineEndEnd = header.length >= 2 ? Byte(instance) : uint8_t{0};
}

// Nine 32-bit values, one byte and three bytes of padding make 40 bytes. The point count is stored
// as read, negative or huge, and DecodePolygonPoints limits it when it sizes its block.
void DecodePolygonAtom(FilterInstance &instance) noexcept {
    DocumentState &doc = instance.doc;
    ReadSignedValues(instance, {&doc.PolyFrameLeft, &doc.PolyFrameTop, &doc.PolyFrameRight, &doc.PolyFrameBottom,
                                &doc.PolyBoxLeft, &doc.PolyBoxTop, &doc.PolyBoxRight, &doc.PolyBoxBottom,
                                &doc.PolyPointCount});
    doc.PolyClosed = Byte(instance);
    // ReadRecord seeks to the end of an ordinary atom anyway. The padding matters when the header
    // carries container flags, because the reader then stays where the decoder stopped.
    Skip(instance, kPolygonTailPadding);
}

void DecodeArcAtom(FilterInstance &instance) noexcept {
    DocumentState &doc = instance.doc;
    ReadSignedValues(instance, {&doc.ArcLeft, &doc.ArcTop, &doc.ArcRight, &doc.ArcBottom, &doc.ArcStart,
                                &doc.ArcSweep, &doc.ArcRotation});
    doc.ArcClosed = Byte(instance);
}

// Takes eight bytes in all. The one 16-bit field goes through Word, so it follows the document's
// byte order.
void DecodePlaceholderSettings(FilterInstance &instance) noexcept {
    ResumeState &resume = instance.resume;
    resume.PlaceholderOn6 = Byte(instance);
    resume.PlaceholderAuto6 = Byte(instance);
    resume.PlaceholderFormat = Word(instance);
    resume.PlaceholderFixed6 = Byte(instance);
    resume.PlaceholderOn7 = Byte(instance);
    resume.PlaceholderFixed8 = Byte(instance);
    resume.PlaceholderOn8 = Byte(instance);
}

// The room is what the polygon atom read before promised: none without one,
// and never more than a points atom can carry. Points the atom does not give
// stay zero.
void DecodePolygonPoints(FilterInstance &instance) noexcept {
    DocumentState &doc = instance.doc;
    // The old block goes first, and the field takes the result of the free. The early return below
    // therefore leaves no handle to a freed block.
    doc.PolyPoints = platform::GlobalFree(doc.PolyPoints);
    // A count of -5 gives no room, and 70000 is held at 65535.
    const int32_t room = std::clamp(doc.PolyPointCount, 0, kMaxPolygonPoints);
    const uint16_t given = Word(instance);
    if (room == 0) return;
    doc.PolyPoints = platform::GlobalAlloc(platform::kMovable | platform::kZeroInit,
                                           static_cast<size_t>(room) * sizeof(Point32));
    Locked<Point32> points(doc.PolyPoints);
    // Leaving early with points unread does no harm to the position, since ReadRecord moves past a
    // points atom by its length whatever its flags say.
    if (!points) return;
    // With room for 4 points, an atom giving 6 stores 4, and one giving 2 stores 2 and leaves two
    // zero points.
    const int32_t stored = std::min<int32_t>(given, room);
    for (int32_t index = 0; index < stored; ++index) {
        // Separate statements fix the order of the reads: x comes before y in the payload.
        const int32_t x = SignedDword(instance);
        const int32_t y = SignedDword(instance);
        points[static_cast<size_t>(index)] = Point32{x, y};
    }
}

// ---- Decoders into blocks (or into the instance, by mode) -----------------------

// Writes the count and the colours read over `table`; the words the reader
// does not write keep what they held. Entries beyond the table's room are
// passed over, so the reader ends where the whole list ends.
void DecodeColourTable(FilterInstance &instance, ColourTable &table) noexcept {
    Skip(instance, kColourTableSkip);
    // Only the low 16 bits count: 0x12340028 declares 40 entries.
    const uint16_t declared = static_cast<uint16_t>(Dword(instance));
    const uint16_t kept = std::min<uint16_t>(declared, kColourTableCapacity);
    table.count = kept;
    for (uint16_t index = 0; index < kept; ++index) {
        table.entries[index].red = Byte(instance);
        table.entries[index].green = Byte(instance);
        table.entries[index].blue = Byte(instance);
        // The entry's fourth byte is read and dropped to stay in step with the four-byte entries.
        Byte(instance);
    }
    // With 40 declared and 32 kept, this passes over 8 * 4 = 32 bytes. Because of it, a table
    // flagged as a container, which ReadRecord does not seek past, still ends after its whole
    // list.
    Skip(instance, static_cast<uint32_t>(declared - kept) * kColourEntryBytes);
}

// A section start updates the instance's own table and returns no block. The other modes leave
// that table alone and hand the caller a new block.
Handle ColourTableAtom(FilterInstance &instance, DecodeMode mode) noexcept {
    if (mode == DecodeMode::kSectionStart) {
        // Decoding starts from a copy of the current table, so entries beyond the new count and
        // the unread words survive the write back.
        ColourTable table = instance.resume.SlideColourTable;
        DecodeColourTable(instance, table);
        instance.resume.SlideColourTable = table;
        return nullptr;
    }
    // Starts from zero instead, so the block carries nothing over from the instance's table.
    ColourTable table{};
    DecodeColourTable(instance, table);
    return NewBlock(table);
}

// The reads and skips follow the payload byte by byte and add up to 56 bytes. Moving one line, or
// changing the width of one read, shifts each field after it.
StyleAtom DecodeStyle(FilterInstance &instance) noexcept {
    StyleAtom style{};
    style.LineNone = Byte(instance);
    style.LineDash = Byte(instance);
    style.byteField = Byte(instance);
    style.LineWidthIndex = Byte(instance);
    style.LineColour = Dword(instance);
    style.dwordField = Dword(instance);
    style.FillOff = Byte(instance);
    style.FillKind = Byte(instance);
    Skip(instance, kStyleSkip14);
    style.FillCode = Dword(instance);
    style.FillColour1 = Dword(instance);
    style.FillColour2 = Dword(instance);
    style.keptBytes[0] = Byte(instance);
    style.keptBytes[1] = Byte(instance);
    style.kept30 = Dword(instance);
    Skip(instance, kStyleSkip34);
    style.kept36[0] = Dword(instance);
    style.kept36[1] = Dword(instance);
    style.kept44 = Byte(instance);
    Skip(instance, kStyleSkip45);
    style.kept48[0] = Dword(instance);
    style.kept48[1] = Dword(instance);
    return style;
}

Handle StyleAtomRecord(FilterInstance &instance, DecodeMode mode) noexcept {
    // Decoded before the mode is looked at, so the reader advances by the same amount in either
    // case.
    const StyleAtom style = DecodeStyle(instance);
    if (mode == DecodeMode::kSlideDrawing) {
        instance.doc.Style = style;
        return nullptr;
    }
    return NewBlock(style);
}

// Ten fixed fields and a gap of 3 after the flip byte put the four sides at offsets 12 to 27, and
// the last byte read is at offset 37.
ObjectAtom DecodeObject(FilterInstance &instance) noexcept {
    ObjectAtom object{};
    object.ShapeKind = Dword(instance);
    object.ShapeAdjust = SignedDword(instance);
    object.ShapeFlip = Byte(instance);
    Skip(instance, kObjectFlipPadding);
    object.ShapeLeft = SignedDword(instance);
    object.ShapeTop = SignedDword(instance);
    object.ShapeRight = SignedDword(instance);
    object.ShapeBottom = SignedDword(instance);
    object.ShapeRotation = SignedDword(instance);
    object.unusedValue = Dword(instance);
    object.ShapeTextRotation = Byte(instance);
    object.ShapeIsPicture = Byte(instance);
    return object;
}

// Copies field by field because the instance keeps these values under its own members, one of them
// with another name. A field added to ObjectAtom needs a line here, or slide drawing would miss
// it.
void StoreObjectInPlace(ResumeState &resume, const ObjectAtom &object) noexcept {
    resume.ShapeKind = object.ShapeKind;
    resume.ShapeAdjust = object.ShapeAdjust;
    resume.ShapeFlip = object.ShapeFlip;
    resume.ShapeLeft = object.ShapeLeft;
    resume.ShapeTop = object.ShapeTop;
    resume.ShapeRight = object.ShapeRight;
    resume.ShapeBottom = object.ShapeBottom;
    resume.ShapeRotation = object.ShapeRotation;
    resume.objectAtomValue = object.unusedValue;
    resume.ShapeTextRotation = object.ShapeTextRotation;
    resume.ShapeIsPicture = object.ShapeIsPicture;
}

Handle ObjectAtomRecord(FilterInstance &instance, DecodeMode mode) noexcept {
    const ObjectAtom object = DecodeObject(instance);
    if (mode == DecodeMode::kSlideDrawing) {
        StoreObjectInPlace(instance.resume, object);
        return nullptr;
    }
    return NewBlock(object);
}

Handle SlideIdentityRecord(FilterInstance &instance) noexcept {
    SlideIdentityAtom identity{};
    identity.Identifier = Dword(instance);
    identity.MasterIdentifier = Dword(instance);
    return NewBlock(identity);
}

Handle ListAtomRecord(FilterInstance &instance, DecodeMode mode) noexcept {
    // In the other modes the value is not even read; for an atom without container flags,
    // ReadRecord's seek then passes over it.
    if (mode != DecodeMode::kOpenScan) return nullptr;
    return NewBlock(ListAtom{Dword(instance)});
}

Handle PlaceholderAtomRecord(FilterInstance &instance) noexcept { return NewBlock(PlaceholderAtom{Byte(instance)}); }

// Serves both the ruler reference and the picture reference, which share the layout of one 32-bit
// value.
Handle ReferenceAtomRecord(FilterInstance &instance) noexcept { return NewBlock(ReferenceAtom{Dword(instance)}); }

// Unpacks six small values from a 16-bit and a 32-bit word, one byte each in the block.
Handle TextFlagsRecord(FilterInstance &instance) noexcept {
    Skip(instance, kTextFlagsSkip);
    const uint32_t w = Word(instance);
    Skip(instance, kTextFlagsSkip10);
    const uint32_t d = Dword(instance);
    constexpr uint32_t kTwoBits = 0x3;
    constexpr uint32_t kFourBits = 0xF;
    constexpr uint32_t kBits8And9AsBits4And5 = 0x30;  // after a shift right by 4
    TextFlagsAtom flags{};
    flags.values[0] = static_cast<uint8_t>(w & kTwoBits);
    flags.values[1] = static_cast<uint8_t>((w >> 2) & kTwoBits);
    // This value keeps its bits in positions 4 and 5 rather than at the bottom: w = 0x0306 gives
    // 0x30, not 3.
    flags.values[2] = static_cast<uint8_t>((w >> 4) & kBits8And9AsBits4And5);
    flags.values[3] = static_cast<uint8_t>(d & kFourBits);
    flags.values[4] = static_cast<uint8_t>((d >> 4) & kFourBits);
    flags.values[5] = static_cast<uint8_t>((d >> 8) & kTwoBits);
    return NewBlock(flags);
}

Handle TextBoxRecord(FilterInstance &instance) noexcept {
    TextBoxAtom box{};
    box.boxCode = Dword(instance);
    Skip(instance, kTextBoxSkip);
    // The array's size sets how many values are read, so it must match the payload.
    constexpr size_t kBoxValues = sizeof(TextBoxAtom::values) / sizeof(uint32_t);
    for (size_t index = 0; index < kBoxValues; ++index) box.values[index] = Dword(instance);
    return NewBlock(box);
}

Handle PictureCropRecord(FilterInstance &instance) noexcept {
    PictureCropAtom crop{};
    crop.left = Dword(instance);
    crop.top = Dword(instance);
    crop.right = Dword(instance);
    crop.bottom = Dword(instance);
    return NewBlock(crop);
}

Handle RulerRecord(FilterInstance &instance) noexcept {
    RulerEntry ruler{};
    for (int level = 0; level < kRulerLevels; ++level) {
        ruler.levels[level][0] = SignedDword(instance);
        ruler.levels[level][1] = SignedDword(instance);
    }
    ruler.values[0] = SignedDword(instance);
    ruler.values[1] = SignedDword(instance);
    ruler.tabStopCount = SignedDword(instance);
    return NewBlock(ruler);
}

struct FontCharSetCode {
    uint8_t windowsCharSet;
    uint32_t code;
};

constexpr FontCharSetCode kFontCharSetCodes[] = {
    {128, VwCharSetJapanese},
    {129, VwCharSetKorean},
    {134, VwCharSetSimplifiedChinese},
    {136, VwCharSetTraditionalChinese},
};

// Scans the short table and falls back to the default for a code not listed, such as 0, 2 or 255.
uint32_t FontCharSet(uint8_t windowsCharSet) noexcept {
    for (const FontCharSetCode &entry : kFontCharSetCodes) {
        if (entry.windowsCharSet == windowsCharSet) return entry.code;
    }
    return VwCharSetDefault;
}

Handle FontEntityRecord(FilterInstance &instance) noexcept {
    FontEntry font{};
    Skip(instance, kFontCharSetOffset);
    font.charSet = FontCharSet(Byte(instance));
    Skip(instance, kFontNameSkip);
    for (int index = 0; index < kFontNameBytes; ++index) {
        font.name[index] = static_cast<char>(Byte(instance));
        // Stops at the terminator, so bytes that follow it in the payload stay out of the block
        // and the rest of the name remains zero.
        if (font.name[index] == 0) break;
    }
    // A name that fills all kFontNameBytes has no terminator of its own, so the extra last element
    // supplies it.
    font.name[kFontNameBytes] = 0;
    return NewBlock(font);
}

// The block keeps the record's length (up to a bound) but holds only whole
// pairs: a trailing partial pair is dropped, its bytes left zero. A list
// flagged as a container leaves the reader where a walk of the whole list in
// pairs would; any other is skipped to its length afterwards.
Handle TabStopListRecord(FilterInstance &instance, const RecordHeader &header, uint32_t payloadStart) noexcept {
    const uint32_t length = header.length;
    // An empty list gets no block, and the reader is already where it should end.
    if (length == 0) return nullptr;
    const uint32_t blockBytes = std::min(length, kMaxTabStopListBytes);
    Handle block = platform::GlobalAlloc(platform::kMovable | platform::kZeroInit, blockBytes);
    {
        // The inner scope ends the lock object before the handle is returned.
        Locked<TabStop> stops(block);
        // The count covers whole pairs in the block: 12 bytes hold one. The second test stops a
        // list whose length promises more than the data has.
        for (size_t pair = 0; pair < stops.count() && !DataEnded(instance); ++pair) {
            const uint32_t position = Dword(instance);
            const uint32_t kind = Dword(instance);
            stops[pair] = TabStop{position, kind};
        }
    }
    if (header.flags == kContainerFlags) {
        // Rounds the length up to whole pairs of 8 bytes: 12 becomes (12 + 7) / 8 * 8 = 16. The
        // sum is done in 64 bits because a length near the 32-bit limit would wrap, and the result
        // is capped before it is narrowed again.
        const uint64_t walked =
            (static_cast<uint64_t>(length) + sizeof(TabStop) - 1) / sizeof(TabStop) * sizeof(TabStop);
        // Seeks from the payload's start, so the end does not depend on how many pairs the loop
        // above read.
        DocSeek(instance, SaturatingEnd(payloadStart, static_cast<uint32_t>(std::min<uint64_t>(walked, UINT32_MAX))));
    }
    return block;
}

// ---- Dispatch ----------------------------------------------------------------------

Handle DecodePayload(FilterInstance &instance, DecodeMode mode, const RecordHeader &header,
                     uint32_t payloadStart) noexcept {
    using namespace record_type;
    // Sees known types only. Those without a decoder end in the default case with no block, and
    // their payload is left for ReadRecord to skip or for the caller to walk.
    switch (header.type) {
        case kSlideAtom: DecodeSlideAtom(instance); return nullptr;
        case kSlideIdentityAtom: return SlideIdentityRecord(instance);
        case kColourTableAtom: return ColourTableAtom(instance, mode);
        case kListAtom: return ListAtomRecord(instance, mode);
        case kStyleAtom: return StyleAtomRecord(instance, mode);
        case kObjectAtom: return ObjectAtomRecord(instance, mode);
        case kPlaceholderAtom: return PlaceholderAtomRecord(instance);
        case kLineAtom: DecodeLineAtom(instance); return nullptr;
        case kLineEndsAtom:
            // Read only for a host that asked, so that others see the reads of before.
            if (mode == DecodeMode::kSlideDrawing && out::WantsLineEnds(instance)) DecodeLineEndsAtom(instance, header);
            return nullptr;
        case kPolygonAtom: DecodePolygonAtom(instance); return nullptr;
        case kArcAtom: DecodeArcAtom(instance); return nullptr;
        case kPolygonPointsAtom: DecodePolygonPoints(instance); return nullptr;
        case kTextFlagsAtom: return TextFlagsRecord(instance);
        case kTextBoxAtom: return TextBoxRecord(instance);
        case kPictureCropAtom: return PictureCropRecord(instance);
        case kRulerAtom: return RulerRecord(instance);
        case kRulerReferenceAtom: return ReferenceAtomRecord(instance);
        case kPictureReferenceAtom: return ReferenceAtomRecord(instance);
        case kFontEntityAtom: return FontEntityRecord(instance);
        case kPlaceholderSettingsAtom: DecodePlaceholderSettings(instance); return nullptr;
        case kTabStopListAtom: return TabStopListRecord(instance, header, payloadStart);
        default: return nullptr;
    }
}

// Atoms carry small flags and containers 0xFFFF; flags that are neither
// were damaged, and the nearer of the two is taken (a container keeps most
// of the low sixteen bits set), for a host that asked to read past damage.
constexpr uint32_t kMaxAtomFlags = 0xFF;
constexpr int kContainerBitsKept = 12;

uint32_t RepairedFlags(uint32_t flags) noexcept {
    if (flags == kContainerFlags || flags <= kMaxAtomFlags) return flags;
    return std::popcount(flags & kContainerFlags) >= kContainerBitsKept ? kContainerFlags : 0;
}

RecordHeader ReadHeader(FilterInstance &instance) noexcept {
    RecordHeader header{};
    header.type = Dword(instance);
    header.flags = Dword(instance);
    header.length = Dword(instance);
    header.instance = Dword(instance);
    if (out::WantsRecordSkips(instance)) header.flags = RepairedFlags(header.flags);
    return header;
}

bool StaysOnFirstChild(const RecordHeader &header) noexcept {
    return header.flags == kContainerFlags && !SkippedEvenAsContainer(header.type);
}

// ---- Past damaged headers ------------------------------------------------------------

// No slide holds more than this, so a search for the next header gives up
// here rather than walk a hostile container of any size byte by byte.
constexpr uint32_t kMaxHeaderSearch = 1u << 20;

// A header that lies inside the container, of a known type, with flags and
// a length that fit it; its type, flags and length in `header`.
bool PlausibleHeaderAt(FilterInstance &instance, uint32_t position, uint32_t bound, RecordHeader &header) noexcept {
    if (bound - position < kRecordHeaderSize) return false;
    DocSeek(instance, position);
    header.type = ReadDocDword(instance);
    if (!IsKnownRecordType(header.type)) return false;
    header.flags = ReadDocDword(instance);
    header.length = ReadDocDword(instance);
    if (header.flags != kContainerFlags && header.flags > kMaxAtomFlags) return false;
    return header.length <= bound - position - kRecordHeaderSize;
}

// A plausible header that leads on to another, or to the container's end:
// bytes of a damaged record that happen to look like one header seldom
// look like two in a row.
bool PlausibleRecordAt(FilterInstance &instance, uint32_t position, uint32_t bound) noexcept {
    RecordHeader header{};
    if (!PlausibleHeaderAt(instance, position, bound, header)) return false;
    const uint32_t end = position + kRecordHeaderSize + header.length;
    const bool entered = header.flags == kContainerFlags && header.length > 0 && !SkippedEvenAsContainer(header.type);
    const uint32_t next = entered ? position + kRecordHeaderSize : end;
    if (next == bound) return true;
    RecordHeader following{};
    return PlausibleHeaderAt(instance, next, entered ? end : bound, following);
}

}  // namespace

uint32_t NextPlausibleHeader(FilterInstance &instance, uint32_t from, uint32_t bound) noexcept {
    const uint32_t last = bound - from > kMaxHeaderSearch ? from + kMaxHeaderSearch : bound;
    for (uint32_t position = from + 1; position < last; ++position) {
        if (PlausibleRecordAt(instance, position, bound)) return position;
    }
    return bound;
}

// Finds the first range that starts after the type; only the one before it can hold the type. For
// 1011 that is {1005, 1010}, which ends too early, so the answer is no. For 2 no range comes
// before, and the first test answers.
bool IsKnownRecordType(uint32_t type) noexcept {
    const TypeRange *end = std::end(kKnownRecordTypes);
    const TypeRange *after =
        std::upper_bound(std::begin(kKnownRecordTypes), end, type,
                         [](uint32_t value, const TypeRange &range) { return value < range.first; });
    return after != std::begin(kKnownRecordTypes) && type <= (after - 1)->last;
}

// Reads the header, decodes the payload, then settles the position. The caller owns a returned
// block and frees it with ReleasePayload or takes it over.
RecordInfo ReadRecord(FilterInstance &instance, DecodeMode mode) noexcept {
    const RecordHeader header = ReadHeader(instance);
    RecordInfo record{0, header.flags, header.length, header.instance, 0, nullptr};
    // For an unknown type the reader stays right after the header; the length is reported but not
    // acted on.
    if (!IsKnownRecordType(header.type)) return record;
    record.RecordType = header.type;

    // Noted before decoding, since a decoder may read less or more than the record's length.
    const uint32_t payloadStart = DocTell(instance);
    record.RecordPayload = DecodePayload(instance, mode, header, payloadStart);
    // An absolute seek can go either way: an identity atom of 4 bytes is read as 8, and this goes
    // back 4.
    if (!StaysOnFirstChild(header)) DocSeek(instance, SaturatingEnd(payloadStart, header.length));
    // For an entered container without a decoder this is the start of its first child; for a
    // skipped record it is the record's end.
    record.RecordEnd = DocTell(instance);
    return record;
}

}  // namespace ppt95
