// One writer for each atom that the filter decodes, and the encoders of the
// text data records. Every helper writes a whole record (header and payload)
// into a RecordWriter in that writer's byte order; text data payloads are
// always little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/writer/record_writer.h"

namespace ppt95::writer {

// The Windows character set of the symbol fonts (Wingdings, Symbol).
inline constexpr uint8_t kSymbolCharSet = 2;

// ---- Payload lengths as the saved documents have them ----------------------
constexpr uint32_t kDocumentAtomLength = 44;
constexpr uint32_t kSlideAtomLength = 24;
constexpr uint32_t kSlideIdentityLength = 8;
constexpr uint32_t kColourTableHeaderLength = 20;
constexpr uint32_t kStyleAtomLength = 56;
constexpr uint32_t kObjectAtomLength = 40;
constexpr uint32_t kPlaceholderAtomLength = 8;
constexpr uint32_t kLineAtomLength = 16;
constexpr uint32_t kPolygonAtomLength = 40;
constexpr uint32_t kArcAtomLength = 32;
constexpr uint32_t kTextFlagsLength = 16;
constexpr uint32_t kTextBoxLength = 36;
constexpr uint32_t kPictureCropLength = 16;
constexpr uint32_t kRulerLength = 52;
constexpr uint32_t kReferenceLength = 4;
constexpr uint32_t kFontEntityLength = 60;
constexpr uint32_t kFontNameOffset = 28;
constexpr uint32_t kFontCharSetOffset = 23;
constexpr uint32_t kFontNameWidth = kFontEntityLength - kFontNameOffset;
constexpr uint32_t kPlaceholderSettingsLength = 8;
constexpr uint32_t kCharacterRunEntrySize = 44;
constexpr uint32_t kParagraphRunEntrySize = 72;

// ---- Field sets -------------------------------------------------------------

struct SlideAtomFields {
    std::array<uint32_t, 4> unused{};
    uint8_t followMasterObjects = 1;
    uint8_t followMasterScheme = 1;
    uint16_t skipped = 0;
    uint8_t followMasterBackground = 1;
};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

struct StyleFields {
    uint8_t lineNone = 0;
    uint8_t lineDash = 0;
    uint8_t byteField = 0;
    uint8_t lineWidthIndex = 0;
    uint32_t lineColour = 0;
    uint32_t dwordField = 0;
    uint8_t fillOff = 0;
    uint8_t fillKind = 0;
    uint16_t skipped14 = 0;
    uint32_t fillCode = 0;
    uint32_t fillColour1 = 0;
    uint32_t fillColour2 = 0;
    std::array<uint8_t, 2> kept28{};
    uint32_t kept30 = 0;
    uint16_t skipped34 = 0;
    std::array<uint32_t, 2> kept36{};
    uint8_t kept44 = 0;
    std::array<uint32_t, 2> kept48{};
};

struct Box {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct ObjectFields {
    uint32_t kind = 0;
    int32_t adjust = 0;
    uint8_t flip = 0;
    Box box;
    int32_t rotation = 0;
    uint32_t unusedValue = 0;
    uint8_t textRotation = 0;
    uint8_t isPicture = 0;
};

// Saved documents give each open line a code for its start and its end:
// 0 none, 1 and 4 arrowheads, 2 and 3 round ends.
struct LineEndsFields {
    uint8_t start = 0;
    uint8_t end = 0;
};

struct LineFields {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

struct PolygonFields {
    Box frame;
    Box box;
    int32_t pointCount = 0;
    uint8_t closed = 0;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

struct ArcFields {
    Box box;
    int32_t start = 0;
    int32_t sweep = 0;
    int32_t rotation = 0;
    uint8_t closed = 0;
};

// The raw values of the text flags atom (the reader packs them itself).
struct TextFlagsFields {
    uint16_t w = 0;
    uint32_t d = 0;
};

struct TextBoxFields {
    uint32_t boxCode = 0;
    int32_t value16 = 0;  // payload offset 16, not used by the frame output
    Box rect;             // payload offsets 20 to 32
};

// Crop values in ten-thousandths of the frame (left/right of its width,
// top/bottom of its height), in payload order.
struct PictureCropFields {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

constexpr int kRulerLevelCount = 5;

struct RulerFields {
    std::array<std::array<int32_t, 2>, kRulerLevelCount> levels{};
    std::array<int32_t, 2> values{};
    int32_t tabStopCount = 0;
};

struct PlaceholderSettingsFields {
    uint8_t on6 = 0;
    uint8_t auto6 = 0;
    uint16_t format = 0;
    uint8_t fixed6 = 0;
    uint8_t on7 = 0;
    uint8_t fixed8 = 0;
    uint8_t on8 = 0;
};

struct TabStopFields {
    uint32_t position = 0;
    uint32_t kind = 0;
};

// One character-run entry of a text data record.
struct CharacterRunEntry {
    uint32_t charCount = 0;
    int16_t fontRef = 0;
    int16_t altFontRef = 0;
    uint32_t fontSize = 0;
    uint16_t styleBits = 0;
    uint32_t textColour = 0;
    int32_t baselineShift = 0;
    uint32_t attr64Value = 0;
};

// One paragraph-run entry of a text data record.
struct ParagraphRunEntry {
    uint32_t charCount = 0;
    uint8_t hasBullet = 0;        // each of the four switches 0..3
    uint8_t bulletHasFont = 0;
    uint8_t bulletHasColour = 0;
    uint8_t bulletHasSize = 0;
    uint32_t bulletColour = 0;
    int16_t bulletChar = 0;
    int16_t bulletFont = 0;
    int16_t bulletFontRef = 0;
    int32_t bulletSize = 0;
    uint32_t stored36 = 0;
    uint32_t stored40 = 0;
    uint32_t level = 0;
    uint32_t alignment = 0;
    int32_t lineSpacing = 0;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    uint32_t stored64 = 0;
    std::array<uint8_t, 4> stored68{};
};

// ---- Payload encoders (no header) -------------------------------------------
void EncodeStyle(Payload &p, const StyleFields &style);
void EncodeObject(Payload &p, const ObjectFields &object);
// Little-endian whatever the document's byte order.
Bytes EncodeCharacterRuns(const std::vector<CharacterRunEntry> &runs);
Bytes EncodeParagraphRuns(const std::vector<ParagraphRunEntry> &runs);
uint8_t BulletSwitchByte(const ParagraphRunEntry &run);

// ---- Whole records -----------------------------------------------------------
// The slide's size and the notes page's (the slide's turned upright); the
// fields after them, which no reader here uses, zero.
void DocumentAtom(RecordWriter &w, const Box &slide);
void SlideAtom(RecordWriter &w, const SlideAtomFields &fields = {});
void SlideIdentity(RecordWriter &w, uint32_t identifier, uint32_t masterIdentifier);
// The stored count is the number of colours unless `declaredCount` says otherwise.
void ColourTable(RecordWriter &w, const std::vector<Rgb> &colours,
                 std::optional<uint32_t> declaredCount = std::nullopt);
void ListAtom(RecordWriter &w, uint32_t value);
void StyleAtom(RecordWriter &w, const StyleFields &style);
void ObjectAtom(RecordWriter &w, const ObjectFields &object);
void PlaceholderAtom(RecordWriter &w, uint8_t kind);
void LineAtom(RecordWriter &w, const LineFields &line);
void LineEndsAtom(RecordWriter &w, const LineEndsFields &ends);
void PolygonAtom(RecordWriter &w, const PolygonFields &polygon);
void ArcAtom(RecordWriter &w, const ArcFields &arc);
// The atom's own count is the number of points unless `ownCount` says otherwise.
void PolygonPoints(RecordWriter &w, const std::vector<Point> &points,
                   std::optional<uint16_t> ownCount = std::nullopt);
void TextFlags(RecordWriter &w, const TextFlagsFields &flags);
void TextBox(RecordWriter &w, const TextBoxFields &box);
void PictureCrop(RecordWriter &w, const PictureCropFields &crop);
void Ruler(RecordWriter &w, const RulerFields &ruler);
void RulerReference(RecordWriter &w, uint32_t index);
// The name fills a 32-byte field; a longer name is written whole with its zero.
void FontEntity(RecordWriter &w, std::string_view name, uint8_t windowsCharSet);
void StringAtom(RecordWriter &w, std::string_view text, uint32_t flags = 0, uint32_t instance = 0);
void PictureReference(RecordWriter &w, uint32_t index);
void PlaceholderSettings(RecordWriter &w, const PlaceholderSettingsFields &settings);
void TabStopList(RecordWriter &w, const std::vector<TabStopFields> &stops);
// A picture record (2012 or 4033) whose payload is the picture data.
void PictureRecord(RecordWriter &w, uint32_t type, const Bytes &data);
// A text data record: the bytes as they are (little-endian content).
void TextData(RecordWriter &w, const Bytes &data, uint32_t instance = 0);
void TextData(RecordWriter &w, std::string_view characters, uint32_t instance = 0);
// A text part separator container holding one text data record.
void SeparatedTextData(RecordWriter &w, const Bytes &data, uint32_t instance = 0);

}  // namespace ppt95::writer
