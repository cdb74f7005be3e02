#include "render/bitmap_decoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace ppt95::render {
namespace {

// The file header a stand-alone BMP has before the bitmap a metafile carries.
#pragma pack(push, 1)
struct BmpFileHeader {
    char signature[2];
    uint32_t fileSize;
    uint32_t reserved;
    uint32_t bitsOffset;
};
#pragma pack(pop)
static_assert(sizeof(BmpFileHeader) == 14);

constexpr size_t kInfoHeaderMinimum = 12;   // the oldest bitmap header
constexpr size_t kInfoHeaderWindows = 40;
constexpr uint32_t kCompressionBitFields = 3;
constexpr size_t kBitFieldMasks = 12;

uint32_t LittleWord(const uint8_t *bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
uint16_t LittleHalf(const uint8_t *bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

// Where the pixels start after the bitmap's header and colour table: the one
// figure the file header needs that the bitmap does not state itself.
size_t PixelOffset(const uint8_t *dib, size_t length) {
    if (length < kInfoHeaderMinimum) return 0;
    const uint32_t headerSize = LittleWord(dib);
    if (headerSize < kInfoHeaderMinimum || headerSize > length) return 0;
    if (headerSize == kInfoHeaderMinimum) {
        const unsigned bits = LittleHalf(dib + 10);
        return headerSize + (bits <= 8 ? (size_t(1) << bits) * 3 : 0);
    }
    if (length < kInfoHeaderWindows) return 0;
    const unsigned bits = LittleHalf(dib + 14);
    const uint32_t compression = LittleWord(dib + 16);
    const uint32_t used = LittleWord(dib + 32);
    size_t colours = used != 0 ? used : (bits <= 8 ? size_t(1) << bits : 0);
    size_t offset = headerSize + colours * 4;
    if (headerSize == kInfoHeaderWindows && compression == kCompressionBitFields) offset += kBitFieldMasks;
    return offset <= length ? offset : 0;
}

struct GObjectDeleter {
    void operator()(void *object) const {
        if (object) g_object_unref(object);
    }
};
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, GObjectDeleter>;

// Copies a pixbuf's pixels into a cairo image with premultiplied alpha.
cairo_surface_t *SurfaceFromPixbuf(GdkPixbuf *pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return nullptr;
    cairo_surface_t *surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    const guchar *source = gdk_pixbuf_read_pixels(pixbuf);
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char *target = cairo_image_surface_get_data(surface);
    const int targetStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar *in = source + size_t(y) * sourceStride;
        auto *out = reinterpret_cast<uint32_t *>(target + size_t(y) * targetStride);
        for (int x = 0; x < width; ++x, in += channels) {
            const uint32_t a = alpha ? in[3] : 255;
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = a << 24 | premultiply(in[0]) << 16 | premultiply(in[1]) << 8 | premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

struct Piece {
    const uint8_t *bytes;
    size_t length;
};

// The pieces of a file handed to gdk-pixbuf one after the other.
cairo_surface_t *DecodeWithLoader(const char *type, std::initializer_list<Piece> pieces) {
    GError *error = nullptr;
    LoaderPtr loader(type ? gdk_pixbuf_loader_new_with_type(type, &error) : gdk_pixbuf_loader_new());
    if (!loader) {
        g_clear_error(&error);
        return nullptr;
    }
    bool written = true;
    for (const Piece &piece : pieces)
        if (written) written = gdk_pixbuf_loader_write(loader.get(), piece.bytes, piece.length, &error);
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
    g_clear_error(&error);
    if (!written || !closed) return nullptr;
    GdkPixbuf *pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    return pixbuf ? SurfaceFromPixbuf(pixbuf) : nullptr;
}

}  // namespace

bool IsVectorTarget(cairo_t *cr) {
    const cairo_surface_type_t type = cairo_surface_get_type(cairo_get_target(cr));
    return type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_SVG || type == CAIRO_SURFACE_TYPE_PS;
}

// One identity per decoded picture, so that a PDF holds each picture once
// however many slides show it.
void Identify(cairo_surface_t *surface) {
    static std::atomic<unsigned long> next{0};
    const std::string id = "ppt95-picture-" + std::to_string(next++);
    char *copy = static_cast<char *>(std::malloc(id.size()));
    if (!copy) return;
    std::memcpy(copy, id.data(), id.size());
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<unsigned char *>(copy), id.size(), std::free, copy);
}

cairo_surface_t *DecodeDib(const uint8_t *dib, size_t length) {
    const size_t pixels = PixelOffset(dib, length);
    if (pixels == 0) return nullptr;
    const BmpFileHeader header{{'B', 'M'}, uint32_t(sizeof(BmpFileHeader) + length), 0, uint32_t(sizeof(BmpFileHeader) + pixels)};
    return DecodeWithLoader("bmp", {{reinterpret_cast<const uint8_t *>(&header), sizeof header}, {dib, length}});
}

cairo_surface_t *DecodePicture(const model::Picture &picture) {
    cairo_surface_t *surface = DecodeWithLoader(nullptr, {{picture.data.data(), picture.data.size()}});
    if (!surface) return nullptr;
    Identify(surface);
    // A PDF can hold a JPEG as it is, smaller than its pixels.
    if (picture.kind == model::PictureKind::Jpeg)
        cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, picture.data.data(), picture.data.size(), nullptr, nullptr);
    return surface;
}

}  // namespace ppt95::render
