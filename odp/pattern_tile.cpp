#include "odp/pattern_tile.h"

#include <zlib.h>

#include <stdexcept>
#include <string_view>

namespace ppt95::odp {
namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgba = 6;

void PutBigEndian(std::string &out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char(value >> shift & 0xFF);
}

// The checksum covers the type and the data but not the length, so those two are joined before it
// is taken.
void PutChunk(std::string &out, const char (&type)[5], const std::string &data) {
    PutBigEndian(out, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBigEndian(out, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), uInt(typed.size()))));
}

void PutPixel(std::string &out, const model::Rgb &colour, bool opaque) {
    out += char(colour.red);
    out += char(colour.green);
    out += char(colour.blue);
    out += char(opaque ? 0xFF : 0);
}

}  // namespace

std::string PatternTilePng(const std::array<uint8_t, 8> &rows, const model::Colour &foreground, const model::Colour &background) {
    // A clear pixel is the foreground's colour with no cover: a reader that
    // scales the tile blends it with its neighbours, and clear black would darken them.
    const model::Rgb clear = foreground.value_or(background.value_or(model::Rgb{}));
    std::string pixels;
    for (uint8_t row : rows) {
        pixels += '\0';  // no filter
        for (int x = 0; x < kPatternSide; ++x) {
            const model::Colour &colour = (row >> (7 - x) & 1) ? foreground : background;
            PutPixel(pixels, colour.value_or(clear), colour.has_value());
        }
    }
    std::string packed(compressBound(uLong(pixels.size())), '\0');
    uLongf packedSize = uLongf(packed.size());
    if (compress(reinterpret_cast<Bytef *>(packed.data()), &packedSize, reinterpret_cast<const Bytef *>(pixels.data()), uLong(pixels.size())) != Z_OK)
        throw std::runtime_error("cannot compress a pattern");
    packed.resize(packedSize);

    std::string header;
    PutBigEndian(header, kPatternSide);
    PutBigEndian(header, kPatternSide);
    header += char(kBitDepth);
    header += char(kColourTypeRgba);
    header.append(3, '\0');  // deflate, adaptive filtering, no interlace
    std::string png(kSignature);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace ppt95::odp
