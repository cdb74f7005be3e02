// Placeable Windows Metafiles, the picture format PowerPoint 95 stores: a
// header with its checksum, the metafile header, records and the end record.
// The pictures hold a device-independent bitmap (drawn by a stretch record)
// and, if wanted, a few pen-and-brush shapes on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ppt95::writer::wmf {

using Bytes = std::vector<uint8_t>;

// ---- Stored values ------------------------------------------------------------

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint16_t kMemoryMetafile = 1;
constexpr uint16_t kMetaHeaderWords = 9;
constexpr uint16_t kMetafileVersion = 0x0300;

// Record functions.
constexpr uint16_t kMetaEof = 0x0000;
constexpr uint16_t kMetaSetMapMode = 0x0103;
constexpr uint16_t kMetaSetWindowOrg = 0x020B;
constexpr uint16_t kMetaSetWindowExt = 0x020C;
constexpr uint16_t kMetaSelectObject = 0x012D;
constexpr uint16_t kMetaCreatePenIndirect = 0x02FA;
constexpr uint16_t kMetaCreateBrushIndirect = 0x02FC;
constexpr uint16_t kMetaRectangle = 0x041B;
constexpr uint16_t kMetaEllipse = 0x0418;
constexpr uint16_t kMetaStretchDib = 0x0F43;

constexpr uint16_t kAnisotropicMapMode = 8;
constexpr uint16_t kMetaSetBkMode = 0x0102;

// Raster operations: how a bitmap combines with what lies below it.
constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint32_t kSourceAnd = 0x008800C6;
constexpr uint32_t kSourcePaint = 0x00EE0086;   // OR
constexpr uint32_t kSourceInvert = 0x00660046;  // XOR
constexpr uint32_t kNotSourceCopy = 0x00330008;
constexpr uint16_t kTransparentBackground = 1;
constexpr uint16_t kOpaqueBackground = 2;
constexpr uint16_t kRgbColours = 0;  // the bitmap carries its own colours

// Pen and brush styles.
constexpr uint16_t kPenSolid = 0;
constexpr uint16_t kPenDash = 1;
constexpr uint16_t kPenNull = 5;
constexpr uint16_t kBrushSolid = 0;
constexpr uint16_t kBrushNull = 1;

// Every record starts with its size in 16-bit words and its function.
constexpr uint32_t kRecordHeaderWords = 3;

// ---- Fixed records ----------------------------------------------------------------

#pragma pack(push, 1)
struct PlaceableHeader {
    uint32_t key = kPlaceableKey;
    uint16_t handle = 0;
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    uint16_t unitsPerInch = 0;
    uint32_t reserved = 0;
    uint16_t checksum = 0;  // exclusive or of the ten words before it
};

struct MetaHeader {
    uint16_t type = kMemoryMetafile;
    uint16_t headerWords = kMetaHeaderWords;
    uint16_t version = kMetafileVersion;
    uint32_t fileWords = 0;  // the whole metafile after the placeable header
    uint16_t objectCount = 0;
    uint32_t largestRecordWords = 0;
    uint16_t memberCount = 0;
};

struct BitmapInfoHeader {
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0;  // positive: the bottom row is stored first
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t pixelsPerMetreX = 0;
    int32_t pixelsPerMetreY = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
};
#pragma pack(pop)

static_assert(sizeof(PlaceableHeader) == 22);
static_assert(sizeof(MetaHeader) == 18);
static_assert(sizeof(BitmapInfoHeader) == 40);
constexpr std::size_t kPlaceableChecksumWords = 10;

uint16_t PlaceableChecksum(const PlaceableHeader &header);

// ---- Pictures ------------------------------------------------------------------------

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// Logical coordinates of the metafile.
struct Rect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

// A 24-bit bitmap, pixels row by row from the top.
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Colour> pixels;

    Colour &at(int32_t x, int32_t y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The bitmap as a packed DIB: info header, then rows bottom first, each
// padded to four bytes.
Bytes PackedDib(const Bitmap &bitmap);

class MetafileWriter {
public:
    // The picture's frame in logical units, `unitsPerInch` of them to the inch.
    MetafileWriter(int16_t width, int16_t height, uint16_t unitsPerInch);

    MetafileWriter &StretchBitmap(const Bitmap &bitmap, const Rect &destination, uint32_t rop = kSourceCopy);
    // Any packed DIB, sound or not, drawn as a `width` by `height` source.
    MetafileWriter &StretchDib(const Bytes &dib, int32_t width, int32_t height, const Rect &destination,
                               uint32_t rop = kSourceCopy);
    MetafileWriter &BackgroundMode(uint16_t mode);
    // Creates and selects a pen or a brush (each a new object).
    MetafileWriter &Pen(uint16_t style, int16_t width, const Colour &colour);
    MetafileWriter &Brush(uint16_t style, const Colour &colour);
    MetafileWriter &Rectangle(const Rect &rect);
    MetafileWriter &Ellipse(const Rect &rect);

    // The placeable header, the metafile header, the records and the end record.
    Bytes Build() const;

private:
    struct Record {
        uint16_t function;
        Bytes parameters;  // an even number of bytes
    };
    MetafileWriter &Add(uint16_t function, Bytes parameters);
    MetafileWriter &CreateAndSelect(uint16_t function, Bytes parameters);

    int16_t width_;
    int16_t height_;
    uint16_t unitsPerInch_;
    uint16_t objects_ = 0;
    std::vector<Record> records_;
};

// The demo's picture: a 64 by 48 landscape bitmap, a sun and a house drawn
// over it with pens and brushes; two by one and a half inches.
constexpr int32_t kDemoBitmapWidth = 64;
constexpr int32_t kDemoBitmapHeight = 48;
Bitmap DemoBitmap();
Bytes DemoPicture();

}  // namespace ppt95::writer::wmf
