#include "host/writer/wmf_writer.h"
#include "host/writer/little_endian.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace ppt95::writer::wmf {

// The fixed records are copied as they lie in memory; metafiles are little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr uint32_t kDibRowAlignment = 4;
constexpr uint32_t kBytesPerPixel = 3;

// Copies the object's bytes as they lie, so T must be trivially copyable and free of padding, as
// the packed header structs are.
template <class T>
void AppendRecord(Bytes &out, const T &record) {
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &record, sizeof(T));
}

void PutS16(Bytes &out, int16_t value) { PutLittle16(out, static_cast<uint16_t>(value)); }

// A colour reference: red in the lowest byte.
void PutColour(Bytes &out, const Colour &colour) {
    out.push_back(colour.red);
    out.push_back(colour.green);
    out.push_back(colour.blue);
    out.push_back(0);
}

// Rectangle and ellipse records list the corners bottom-right first.
Bytes CornerParameters(const Rect &rect) {
    Bytes p;
    PutS16(p, rect.bottom);
    PutS16(p, rect.right);
    PutS16(p, rect.top);
    PutS16(p, rect.left);
    return p;
}

// Window origin and extent records take y before x.
Bytes PointParameters(int16_t x, int16_t y) {
    Bytes p;
    PutS16(p, y);
    PutS16(p, x);
    return p;
}

// Rounds up to a multiple of four: width 3 gives 9 bytes and (9 + 3) / 4 * 4 = 12, while width 64
// gives 192 and stays there.
uint32_t RowBytes(int32_t width) {
    const uint32_t raw = static_cast<uint32_t>(width) * kBytesPerPixel;
    return (raw + kDibRowAlignment - 1) / kDibRowAlignment * kDibRowAlignment;
}

int16_t ToShort(int32_t value) {
    if (value < INT16_MIN || value > INT16_MAX) throw std::invalid_argument("metafile coordinate out of range");
    return static_cast<int16_t>(value);
}

// The bytes promote to int, so falling channels work too: 190 to 110 at step 1 of 15 adds -80 /
// 15, truncated to -5, and gives 185. Steps 0 and `steps` return the end values exactly. A band of
// one row has no steps and keeps its first colour.
uint8_t Blend(uint8_t from, uint8_t to, int32_t step, int32_t steps) {
    if (steps <= 0) return from;
    return static_cast<uint8_t>(from + (to - from) * step / steps);
}

Colour Mix(const Colour &from, const Colour &to, int32_t step, int32_t steps) {
    return {Blend(from.red, to.red, step, steps), Blend(from.green, to.green, step, steps),
            Blend(from.blue, to.blue, step, steps)};
}

}  // namespace

// Copies the first twenty bytes, which end just before the checksum field, so the value held there
// does not affect the sum.
uint16_t PlaceableChecksum(const PlaceableHeader &header) {
    uint16_t words[kPlaceableChecksumWords];
    std::memcpy(words, &header, sizeof(words));
    uint16_t sum = 0;
    for (uint16_t word : words) sum ^= word;
    return sum;
}

Bytes PackedDib(const Bitmap &bitmap) {
    // The signs are checked first, since a negative size would become huge when cast to size_t.
    // The pixel count must match because the loop below indexes without bounds checks.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) {
        throw std::invalid_argument("bitmap size and pixels disagree");
    }
    const uint32_t rowBytes = RowBytes(bitmap.width);
    BitmapInfoHeader info;
    info.width = bitmap.width;
    info.height = bitmap.height;
    info.imageSize = rowBytes * static_cast<uint32_t>(bitmap.height);
    Bytes out;
    AppendRecord(out, info);
    for (int32_t y = bitmap.height - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        for (int32_t x = 0; x < bitmap.width; ++x) {
            const Colour &c = bitmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) + x];
            out.push_back(c.blue);
            out.push_back(c.green);
            out.push_back(c.red);
        }
        // Counting from the row's start fills the row with zeros up to its padded length: three
        // bytes after the nine of a row three pixels wide.
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

MetafileWriter::MetafileWriter(int16_t width, int16_t height, uint16_t unitsPerInch)
    : width_(width), height_(height), unitsPerInch_(unitsPerInch) {
    Bytes mapMode;
    PutLittle16(mapMode, kAnisotropicMapMode);
    Add(kMetaSetMapMode, std::move(mapMode));
    Add(kMetaSetWindowOrg, PointParameters(0, 0));
    Add(kMetaSetWindowExt, PointParameters(width, height));
}

// Record sizes count 16-bit words, so an odd parameter block gets a zero byte. Only a caller's DIB
// of odd length needs it; the other blocks built here are whole words.
MetafileWriter &MetafileWriter::Add(uint16_t function, Bytes parameters) {
    if (parameters.size() % 2 != 0) parameters.push_back(0);
    records_.push_back({function, std::move(parameters)});
    return *this;
}

MetafileWriter &MetafileWriter::CreateAndSelect(uint16_t function, Bytes parameters) {
    Add(function, std::move(parameters));
    Bytes select;
    PutLittle16(select, objects_++);
    return Add(kMetaSelectObject, std::move(select));
}

MetafileWriter &MetafileWriter::StretchBitmap(const Bitmap &bitmap, const Rect &destination, uint32_t rop) {
    return StretchDib(PackedDib(bitmap), bitmap.width, bitmap.height, destination, rop);
}

MetafileWriter &MetafileWriter::StretchDib(const Bytes &dib, int32_t width, int32_t height, const Rect &destination,
                                           uint32_t rop) {
    Bytes p;
    PutLittle32(p, rop);
    PutLittle16(p, kRgbColours);
    PutS16(p, ToShort(height));
    PutS16(p, ToShort(width));
    PutS16(p, 0);  // source y
    PutS16(p, 0);  // source x
    PutS16(p, ToShort(destination.bottom - destination.top));
    PutS16(p, ToShort(destination.right - destination.left));
    PutS16(p, destination.top);
    PutS16(p, destination.left);
    p.insert(p.end(), dib.begin(), dib.end());
    return Add(kMetaStretchDib, std::move(p));
}

MetafileWriter &MetafileWriter::BackgroundMode(uint16_t mode) {
    Bytes p;
    PutLittle16(p, mode);
    return Add(kMetaSetBkMode, std::move(p));
}

MetafileWriter &MetafileWriter::Pen(uint16_t style, int16_t width, const Colour &colour) {
    Bytes p;
    PutLittle16(p, style);
    PutS16(p, width);
    PutS16(p, 0);  // the width point's unused y
    PutColour(p, colour);
    return CreateAndSelect(kMetaCreatePenIndirect, std::move(p));
}

MetafileWriter &MetafileWriter::Brush(uint16_t style, const Colour &colour) {
    Bytes p;
    PutLittle16(p, style);
    PutColour(p, colour);
    PutLittle16(p, 0);  // hatch
    return CreateAndSelect(kMetaCreateBrushIndirect, std::move(p));
}

MetafileWriter &MetafileWriter::Rectangle(const Rect &rect) { return Add(kMetaRectangle, CornerParameters(rect)); }

MetafileWriter &MetafileWriter::Ellipse(const Rect &rect) { return Add(kMetaEllipse, CornerParameters(rect)); }

Bytes MetafileWriter::Build() const {
    Bytes body;
    uint32_t largest = kRecordHeaderWords;
    for (const Record &record : records_) {
        const uint32_t words = kRecordHeaderWords + static_cast<uint32_t>(record.parameters.size() / 2);
        largest = std::max(largest, words);
        PutLittle32(body, words);
        PutLittle16(body, record.function);
        body.insert(body.end(), record.parameters.begin(), record.parameters.end());
    }
    PutLittle32(body, kRecordHeaderWords);
    PutLittle16(body, kMetaEof);

    MetaHeader meta;
    meta.fileWords = static_cast<uint32_t>((sizeof(MetaHeader) + body.size()) / 2);
    meta.objectCount = objects_;
    meta.largestRecordWords = largest;

    PlaceableHeader placeable;
    placeable.right = width_;
    placeable.bottom = height_;
    placeable.unitsPerInch = unitsPerInch_;
    placeable.checksum = PlaceableChecksum(placeable);

    Bytes out;
    AppendRecord(out, placeable);
    AppendRecord(out, meta);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bitmap DemoBitmap() {
    constexpr Colour kSkyTop{40, 90, 200};
    constexpr Colour kSkyHorizon{190, 220, 255};
    constexpr Colour kGrassNear{20, 110, 30};
    constexpr Colour kGrassFar{120, 190, 80};
    constexpr int32_t kHorizon = kDemoBitmapHeight * 2 / 3;
    Bitmap bitmap{kDemoBitmapWidth, kDemoBitmapHeight, {}};
    bitmap.pixels.resize(static_cast<size_t>(kDemoBitmapWidth) * kDemoBitmapHeight);
    for (int32_t y = 0; y < kDemoBitmapHeight; ++y) {
        for (int32_t x = 0; x < kDemoBitmapWidth; ++x) {
            // The sky has 32 rows and 31 steps, the grass 16 rows and 15 steps, so the first and
            // last row of each band get its end colours exactly.
            bitmap.at(x, y) = y < kHorizon ? Mix(kSkyTop, kSkyHorizon, y, kHorizon - 1)
                                           : Mix(kGrassFar, kGrassNear, y - kHorizon, kDemoBitmapHeight - kHorizon - 1);
        }
    }
    // A road running from the horizon to the bottom edge.
    constexpr Colour kRoad{110, 100, 90};
    for (int32_t y = kHorizon; y < kDemoBitmapHeight; ++y) {
        // Half the width grows from 1 at row 32 to 1 + 15 * 10 / 16 = 10 at row 47, so the road
        // spans columns 39 to 41 at the horizon and 30 to 50 at the bottom, within the 64 columns.
        const int32_t half = 1 + (y - kHorizon) * 10 / (kDemoBitmapHeight - kHorizon);
        for (int32_t x = 40 - half; x <= 40 + half; ++x) bitmap.at(x, y) = kRoad;
    }
    return bitmap;
}

// The bitmap fills the whole frame and has to come first, or it would cover the shapes. The last
// rectangle uses a null brush, so only its dashed outline is drawn and the picture inside stays
// visible.
Bytes DemoPicture() {
    constexpr int16_t kWidth = 1152;
    constexpr int16_t kHeight = 864;
    constexpr uint16_t kUnitsPerInch = 576;
    return MetafileWriter(kWidth, kHeight, kUnitsPerInch)
        .StretchBitmap(DemoBitmap(), {0, 0, kWidth, kHeight})
        .Pen(kPenSolid, 12, {230, 120, 0})
        .Brush(kBrushSolid, {255, 220, 40})
        .Ellipse({820, 90, 1040, 310})
        .Pen(kPenSolid, 16, {60, 30, 20})
        .Brush(kBrushSolid, {200, 50, 40})
        .Rectangle({180, 420, 460, 700})
        .Pen(kPenDash, 1, {255, 255, 255})
        .Brush(kBrushNull, {})
        .Rectangle({24, 24, kWidth - 24, kHeight - 24})
        .Build();
}

}  // namespace ppt95::writer::wmf
