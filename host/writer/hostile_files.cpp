#include "host/writer/hostile_files.h"
#include "host/writer/little_endian.h"

#include <algorithm>
#include <string_view>

#include "host/writer/sample_document.h"
#include "host/writer/wmf_writer.h"

namespace ppt95::writer {
namespace {

void PutBig32(Bytes &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

constexpr uint32_t kCrcPolynomial = 0xEDB88320;

uint32_t Crc32(const uint8_t *data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // The subtraction turns the low bit into a mask of 0 or 0xFFFFFFFF, so the polynomial is
        // applied only when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (kCrcPolynomial & (0u - (crc & 1)));
    }
    return ~crc;
}

// Length, type, data and the CRC over type and data.
void PngChunk(Bytes &out, std::string_view type, const Bytes &data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    // Kept as an offset because the inserts may reallocate; the CRC starts here and so leaves out
    // the length field.
    const size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

constexpr uint32_t kAdlerModulus = 65521;
constexpr size_t kStoredBlockLimit = 65535;

// A zlib stream of one final stored block of `count` zero bytes.
Bytes ZerosInZlib(size_t count) {
    Bytes out = {0x78, 0x01, 0x01};
    // The length field has 16 bits, so `count` must not exceed kStoredBlockLimit. For 2 bytes the
    // length and its complement are 02 00 FD FF, and the checksum is 0x00020001.
    const auto length = static_cast<uint16_t>(count);
    PutLittle16(out, length);
    PutLittle16(out, static_cast<uint16_t>(~length));
    out.insert(out.end(), count, 0);
    // Adler-32 of zeros: the first sum stays 1, the second adds it once per byte.
    PutBig32(out, static_cast<uint32_t>(count % kAdlerModulus) << 16 | 1u);
    return out;
}

}  // namespace

Bytes GifOnScreen(uint16_t width, uint16_t height) {
    // The size bits of this flag byte are 0, meaning two colours, so exactly six bytes of table
    // must follow the screen descriptor.
    constexpr uint8_t kGlobalTableOfTwo = 0x80;
    constexpr uint8_t kImageSeparator = 0x2C;
    constexpr uint8_t kTrailer = 0x3B;
    constexpr uint8_t kMinimumCodeSize = 2;
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLittle16(gif, width);
    PutLittle16(gif, height);
    gif.insert(gif.end(), {kGlobalTableOfTwo, 0, 0});
    gif.insert(gif.end(), {0, 0, 0, 255, 255, 255});
    gif.push_back(kImageSeparator);
    for (uint16_t value : {0, 0, 1, 1}) PutLittle16(gif, value);  // left, top, width, height
    gif.push_back(0);
    // The codes clear (4), 0 and end (5), three bits each, lowest bits first.
    gif.insert(gif.end(), {kMinimumCodeSize, 2, 0x44, 0x01, 0});
    gif.push_back(kTrailer);
    return gif;
}

Bytes PngDeclaring(uint32_t width, uint32_t height) {
    constexpr uint8_t kBitDepth = 1;
    constexpr uint8_t kGrey = 0;
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    header.insert(header.end(), {kBitDepth, kGrey, 0, 0, 0});  // deflate, adaptive filters, no interlace
    PngChunk(png, "IHDR", header);
    // A width of 9 gives 1 + 16 / 8 = 3 bytes.
    const size_t rowBytes = 1 + (size_t(width) + 7) / 8;  // the filter byte, then the bits
    // Above a width of 524272 the row no longer fits one stored block and is cut to 65535 bytes.
    PngChunk(png, "IDAT", ZerosInZlib(std::min(rowBytes, kStoredBlockLimit)));
    PngChunk(png, "IEND", {});
    return png;
}

Bytes MetafileWithBareBitmap(int32_t width, int32_t height, uint32_t headerSize) {
    wmf::BitmapInfoHeader info;
    info.headerSize = headerSize;
    info.width = width;
    info.height = height;
    const auto *bytes = reinterpret_cast<const uint8_t *>(&info);
    // The whole structure is copied whatever `headerSize` says; that argument changes only the
    // declared field.
    const Bytes dib(bytes, bytes + sizeof info);
    constexpr int16_t kSide = 1000;
    return wmf::MetafileWriter(kSide, kSide, kSide).StretchDib(dib, width, height, {0, 0, kSide, kSide}).Build();
}

DocumentPlan SampleDocumentShowing(const Bytes &picture) {
    DocumentPlan plan = SampleDocument();
    plan.environment.pictures.at(size_t(kShownPicture - 1))->data = picture;
    return plan;
}

DocumentPlan SampleDocumentWithFrame(const Box &frame, std::optional<int32_t> shapeTop) {
    DocumentPlan plan = SampleDocument();
    plan.slides.at(0).frame.box = frame;
    if (shapeTop) {
        // The rectangle is recognised by having no text, so every textless shape on this slide
        // would move.
        for (ContentItem &item : plan.slides.at(1).content)
            if (auto *shape = std::get_if<ShapeItem>(&item); shape && !shape->text) shape->object.box.top = *shapeTop;
    }
    return plan;
}

DocumentPlan SampleDocumentWithSlides(int count) {
    DocumentPlan plan = SampleDocument();
    // A copy, not a reference, because the list it comes from is cleared next.
    const SlidePlan bullets = plan.slides.at(1);
    plan.slides.clear();
    for (int index = 0; index < count; ++index) {
        plan.slides.push_back(bullets);
        // Identifiers run on from the original's, so no two copies share one; a count of zero or
        // less leaves no slides.
        plan.slides.back().identifier = bullets.identifier + static_cast<uint32_t>(index);
    }
    return plan;
}

}  // namespace ppt95::writer
