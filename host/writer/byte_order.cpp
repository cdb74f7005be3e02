#include "host/writer/byte_order.h"

#include <algorithm>
#include <span>

#include "host/writer/record_types.h"
#include "host/writer/record_tree.h"

namespace ppt95::writer {

namespace rt = ppt95::writer::record_type;

namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kHeaderFields = 4;
constexpr size_t kWord = 2;
constexpr size_t kDword = 4;
constexpr size_t kPointSize = 2 * kDword;

// A field's place, counted from the start of the payload. Single bytes are not listed, as
// reversing them changes nothing.
struct Field {
    uint16_t offset;
    uint8_t width;
};

// The multi-byte fields of each decoded atom with a fixed layout, and of the
// document atom, which only other readers decode.
constexpr Field kSlideAtomFields[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {18, 2}};
constexpr Field kTwoDwords[] = {{0, 4}, {4, 4}};
// The inner atom's header, then the count.
constexpr Field kColourTableFields[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}};
constexpr Field kOneDword[] = {{0, 4}};
constexpr Field kStyleFields[] = {{4, 4},  {8, 4},  {14, 2}, {16, 4}, {20, 4}, {24, 4},
                                  {30, 4}, {34, 2}, {36, 4}, {40, 4}, {48, 4}, {52, 4}};
constexpr Field kObjectFields[] = {{0, 4}, {4, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}};
constexpr Field kFourDwords[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}};
constexpr Field kPolygonFields[] = {{0, 4},  {4, 4},  {8, 4},  {12, 4}, {16, 4},
                                    {20, 4}, {24, 4}, {28, 4}, {32, 4}};
constexpr Field kArcFields[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}};
constexpr Field kTextFlagsFields[] = {{8, 2}, {10, 2}, {12, 4}};
constexpr Field kTextBoxFields[] = {{0, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}, {32, 4}};
constexpr Field kRulerFields[] = {{0, 4},  {4, 4},  {8, 4},  {12, 4}, {16, 4}, {20, 4}, {24, 4},
                                  {28, 4}, {32, 4}, {36, 4}, {40, 4}, {44, 4}, {48, 4}};
constexpr Field kPlaceholderSettingsFields[] = {{2, 2}};
constexpr Field kDocumentAtomFields[] = {{0, 4}, {4, 4}, {8, 4}, {12, 4}};
// An array cannot be empty, so this holds a dummy entry and the table takes spans of length 0 over
// it.
constexpr Field kNoFields[] = {{0, 0}};

struct AtomLayout {
    uint32_t type;
    std::span<const Field> fields;
};

constexpr AtomLayout kLayouts[] = {
    {rt::kDocumentAtom, kDocumentAtomFields},
    {rt::kSlideAtom, kSlideAtomFields},
    {rt::kSlideIdentityAtom, kTwoDwords},
    {rt::kColourTableAtom, kColourTableFields},
    {rt::kListAtom, kOneDword},
    {rt::kStyleAtom, kStyleFields},
    {rt::kObjectAtom, kObjectFields},
    {rt::kPlaceholderAtom, std::span<const Field>(kNoFields, 0)},
    {rt::kLineAtom, kFourDwords},
    {rt::kPolygonAtom, kPolygonFields},
    {rt::kArcAtom, kArcFields},
    {rt::kTextFlagsAtom, kTextFlagsFields},
    {rt::kTextBoxAtom, kTextBoxFields},
    {rt::kPictureCropAtom, kFourDwords},
    {rt::kRulerAtom, kRulerFields},
    {rt::kRulerReferenceAtom, kOneDword},
    {rt::kFontEntityAtom, std::span<const Field>(kNoFields, 0)},
    {rt::kStringAtom, std::span<const Field>(kNoFields, 0)},
    {rt::kPictureReferenceAtom, kOneDword},
    {rt::kPlaceholderSettingsAtom, kPlaceholderSettingsFields},
};

// Returns a pointer into the static table, or null for a type it does not list.
const AtomLayout *FindLayout(uint32_t type) {
    for (const AtomLayout &layout : kLayouts) {
        if (layout.type == type) return &layout;
    }
    return nullptr;
}

// Atoms whose layout depends on their content.
bool HasVariableLayout(uint32_t type) { return type == rt::kPolygonPointsAtom || type == rt::kTabStopListAtom; }

class Converter {
public:
    // Starting from a full copy means that whatever is not swapped is kept, including tails and
    // unknown atoms.
    Converter(const Bytes &in, ByteOrder from) : in_(in), out_(in), from_(from) {}

    // Moves the result out, so a Converter can be run once.
    Bytes Run() {
        Walk(0, in_.size());
        return std::move(out_);
    }

private:
    // Does no bounds check; callers make sure that the bytes exist. Little-endian 05 00 01 00
    // gives 0x10005.
    uint32_t Read(size_t at, size_t width) const {
        uint32_t v = 0;
        for (size_t i = 0; i < width; ++i) {
            const size_t shift = from_ == ByteOrder::kLittle ? 8 * i : 8 * (width - 1 - i);
            v |= uint32_t{in_[at + i]} << shift;
        }
        return v;
    }

    // Reverses a field that lies wholly inside [.., end).
    void Swap(size_t at, size_t width, size_t end) {
        // Compares against the room left instead of adding, so a large offset cannot wrap. With at
        // = 36, end = 38 and width 4, the field is cut off and stays unswapped.
        if (width < kWord || at > end || width > end - at) return;
        std::reverse(out_.begin() + static_cast<std::ptrdiff_t>(at),
                     out_.begin() + static_cast<std::ptrdiff_t>(at + width));
    }

    void SwapFixed(const AtomLayout &layout, size_t start, size_t end) {
        for (const Field &field : layout.fields) Swap(start + field.offset, field.width, end);
    }

    void SwapPoints(size_t start, size_t end) {
        if (end - start < kWord) return;
        const uint32_t count = Read(start, kWord);
        Swap(start, kWord, end);
        for (uint32_t index = 0; index < count; ++index) {
            const size_t point = start + kWord + index * kPointSize;
            // The count may claim more than the payload holds. With 40 claimed and one point
            // present, the second would start exactly at the end, and the loop stops.
            if (point >= end) break;
            Swap(point, kDword, end);
            Swap(point + kDword, kDword, end);
        }
    }

    void SwapDwords(size_t start, size_t end) {
        // Leftover bytes stay: a 6-byte payload has its first dword swapped and its last two bytes
        // kept.
        for (size_t at = start; at + kDword <= end; at += kDword) Swap(at, kDword, end);
    }

    void SwapPayload(uint32_t type, size_t start, size_t end) {
        if (const AtomLayout *layout = FindLayout(type)) {
            SwapFixed(*layout, start, end);
        } else if (type == rt::kPolygonPointsAtom) {
            SwapPoints(start, end);
        } else if (type == rt::kTabStopListAtom) {
            SwapDwords(start, end);
        }
    }

    void Walk(size_t pos, size_t end) {
        while (pos + kHeaderSize <= end) {
            const uint32_t type = Read(pos, kDword);
            const uint32_t flags = Read(pos + kDword, kDword);
            const uint32_t length = Read(pos + 2 * kDword, kDword);
            for (size_t field = 0; field < kHeaderFields; ++field) Swap(pos + field * kDword, kDword, end);
            const size_t start = pos + kHeaderSize;
            // Cuts a record at its parent's end when it claims more, so nested records cannot
            // reach beyond it.
            const size_t recordEnd = length > end - start ? end : start + length;
            const bool decoded = FindLayout(type) != nullptr || HasVariableLayout(type);
            if (decoded) {
                SwapPayload(type, start, recordEnd);
            } else if (IsEnteredContainer(type, flags)) {
                Walk(start, recordEnd);
            }
            if (recordEnd == end) break;
            // Moves on by at least a header's size, so records of length zero cannot stall the
            // loop.
            pos = recordEnd;
        }
    }

    // Refers to the caller's stream, which must outlive the converter.
    const Bytes &in_;
    Bytes out_;
    ByteOrder from_;
};

}  // namespace

Bytes ConvertByteOrder(const Bytes &stream, ByteOrder from) { return Converter(stream, from).Run(); }

}  // namespace ppt95::writer
