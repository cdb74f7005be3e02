// Decoded atom layouts: what the record reader writes into payload blocks or
// into the instance. Byte-packed, field for field as they are decoded.
#pragma once

#include <cstdint>

namespace ppt95 {

#pragma pack(push, 1)

constexpr int kColourTableCapacity = 32;

struct ColourEntry {
    uint16_t unused;
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

struct ColourTable {
    uint16_t unused[3];
    uint16_t count;  // entries decoded, never more than kColourTableCapacity
    ColourEntry entries[kColourTableCapacity];
};

struct SlideIdentityAtom {
    uint32_t Identifier;
    uint32_t MasterIdentifier;
};

struct ListAtom {
    uint32_t value;
};

struct StyleAtom {
    uint8_t LineNone;
    uint8_t LineDash;
    uint8_t byteField;
    uint8_t LineWidthIndex;
    uint32_t LineColour;
    uint32_t dwordField;
    uint8_t FillOff;
    uint8_t FillKind;
    uint32_t FillCode;
    uint32_t FillColour1;
    uint32_t FillColour2;
    uint8_t keptBytes[2];
    uint32_t kept30;
    uint32_t kept36[2];
    uint8_t kept44;
    uint32_t kept48[2];
};

struct ObjectAtom {
    uint32_t ShapeKind;
    int32_t ShapeAdjust;
    uint8_t ShapeFlip;
    int32_t ShapeLeft;
    int32_t ShapeTop;
    int32_t ShapeRight;
    int32_t ShapeBottom;
    int32_t ShapeRotation;
    uint32_t unusedValue;
    uint8_t ShapeTextRotation;
    uint8_t ShapeIsPicture;
};

struct PlaceholderAtom {
    uint8_t kind;
};

// Six values packed from the text flags atom.
struct TextFlagsAtom {
    uint8_t values[6];
};

struct TextBoxAtom {
    uint32_t boxCode;
    uint8_t unwritten[10];
    uint32_t values[5];  // payload offsets 16 to 32: unused, left, top, right, bottom
};

struct PictureCropAtom {
    uint32_t unwritten[3];
    uint32_t top;     // second payload value
    uint32_t left;    // first
    uint32_t bottom;  // fourth
    uint32_t right;   // third
    uint32_t unwrittenTail[23];
};

constexpr int kRulerLevels = 5;

struct RulerEntry {
    int32_t levels[kRulerLevels][2];
    int32_t values[2];  // payload offsets 40 and 44
    int32_t tabStopCount;
};

struct ReferenceAtom {
    uint32_t value;
};

constexpr int kFontNameBytes = 32;

struct FontEntry {
    char name[kFontNameBytes + 1];
    uint32_t charSet;
};

struct TabStop {
    uint32_t position;
    uint32_t kind;
};

#pragma pack(pop)

static_assert(sizeof(ColourTable) == 264);
static_assert(sizeof(SlideIdentityAtom) == 8);
static_assert(sizeof(StyleAtom) == 49);
static_assert(sizeof(ObjectAtom) == 35);
static_assert(sizeof(TextFlagsAtom) == 6);
static_assert(sizeof(TextBoxAtom) == 34);
static_assert(sizeof(PictureCropAtom) == 120);
static_assert(sizeof(RulerEntry) == 52);
static_assert(sizeof(FontEntry) == 37);
static_assert(sizeof(TabStop) == 8);

}  // namespace ppt95
