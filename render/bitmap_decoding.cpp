/*
 * Turns bitmap bytes into cairo image surfaces through gdk-pixbuf. DecodePicture and DecodeDib
 * both hand their bytes to DecodeWithLoader, and the loader calls back with the declared size,
 * which is where a picture is refused, scaled down or charged to the caller's PixelBudget. Only
 * then are pixels decoded, copied into a premultiplied surface and given an identity. A failure
 * after the charge gives the pixels back, so the budget holds only what delivered pictures use.
 */
#include "render/bitmap_decoding.h"
#include "render/handles.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
// The header is handed to the loader as raw bytes. Without the packing, two bytes of padding would
// follow the signature and shift each later field.
static_assert(sizeof(BmpFileHeader) == 14);

constexpr size_t kInfoHeaderMinimum = 12;   // the oldest bitmap header
constexpr size_t kInfoHeaderWindows = 40;
constexpr uint32_t kCompressionBitFields = 3;
constexpr size_t kBitFieldMasks = 12;

// Reads byte by byte, so neither the host's byte order nor the alignment of the data matters. Each
// byte is widened before its shift, because a high byte shifted by 24 as a signed int could
// overflow.
uint32_t LittleWord(const uint8_t *bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
uint16_t LittleHalf(const uint8_t *bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

// Where the pixels start after the bitmap's header and colour table: the one
// figure the file header needs that the bitmap does not state itself.
size_t PixelOffset(const uint8_t *dib, size_t length) {
    // Zero stands for a damaged header throughout; a real offset is at least 12, so the two cannot
    // be confused.
    if (length < kInfoHeaderMinimum) return 0;
    const uint32_t headerSize = LittleWord(dib);
    if (headerSize < kInfoHeaderMinimum || headerSize > length) return 0;
    if (headerSize == kInfoHeaderMinimum) {
        const unsigned bits = LittleHalf(dib + 10);
        // The 12-byte header has three bytes per colour and always a full table: at 8 bits the
        // pixels start at 12 + 256 * 3 = 780. Above 8 bits there is no table.
        return headerSize + (bits <= 8 ? (size_t(1) << bits) * 3 : 0);
    }
    // The fields below reach up to byte 35, so a shorter bitmap must be turned away before they
    // are read.
    if (length < kInfoHeaderWindows) return 0;
    const unsigned bits = LittleHalf(dib + 14);
    const uint32_t compression = LittleWord(dib + 16);
    const uint32_t used = LittleWord(dib + 32);
    // A count of zero means the full table for the bit depth. With a 40-byte header, 8 bits and no
    // count, the pixels start at 40 + 256 * 4 = 1064.
    size_t colours = used != 0 ? used : (bits <= 8 ? size_t(1) << bits : 0);
    size_t offset = headerSize + colours * 4;
    // Only the 40-byte header is followed by separate colour masks; longer headers hold them
    // within their own size. A 16-bit bitmap with masks and no colours starts its pixels at 40 +
    // 12 = 52.
    if (headerSize == kInfoHeaderWindows && compression == kCompressionBitFields) offset += kBitFieldMasks;
    return offset <= length ? offset : 0;
}

using LoaderPtr = GObjectHandle<GdkPixbufLoader>;

std::string Count(uint64_t value) { return std::to_string(value); }

std::string TooLarge(int width, int height) {
    return "it declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than a picture may have (" +
           Count(kMaxPicturePixels) + ")";
}

std::string BudgetSpent() {
    return "the document's pictures already take all the pixels they may have together (" + Count(kMaxDocumentPixels) + ")";
}

// Copies a pixbuf's pixels into a cairo image with premultiplied alpha.
cairo_surface_t *SurfaceFromPixbuf(GdkPixbuf *pixbuf, std::string &failure) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // The copy below reads one byte per channel, and in[3] when there is alpha, so other layouts
    // are refused before a pixel is touched.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < (alpha ? 4 : 3) || width <= 0 || height <= 0) {
        failure = "its pixels are of a kind that cannot be drawn";
        return nullptr;
    }
    if (uint64_t(width) * uint64_t(height) > kMaxPicturePixels) {
        failure = TooLarge(width, height);
        return nullptr;
    }
    Surface surface(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height));
    if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
        failure = std::string("its pixels cannot be held: ") + cairo_status_to_string(status);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are written directly and a mark_dirty afterwards,
    // or it may go on using what it held before.
    cairo_surface_flush(surface.get());
    const guchar *source = gdk_pixbuf_read_pixels(pixbuf);
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char *target = cairo_image_surface_get_data(surface.get());
    const int targetStride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // Rows are found by each side's own stride, since both may pad the end of a row.
        const guchar *in = source + size_t(y) * size_t(sourceStride);
        auto *out = reinterpret_cast<uint32_t *>(target + size_t(y) * size_t(targetStride));
        for (int x = 0; x < width; ++x, in += channels) {
            const uint32_t a = alpha ? in[3] : 255;
            // Adding 127 rounds to the nearest value instead of down, and leaves a colour
            // unchanged at alpha 255. For c = 200 and a = 128 it gives (25600 + 127) / 255 = 100.
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            // Cairo's pixel is one 32-bit word in the host's byte order with alpha on top, so it
            // is built by shifts and not byte by byte.
            out[x] = a << 24 | premultiply(in[0]) << 16 | premultiply(in[1]) << 8 | premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface.release();
}

struct Piece {
    const uint8_t *bytes;
    size_t length;
};

// What the loader learns of the picture's size before it allocates pixels.
struct SizeCheck {
    // Shared between DecodeWithLoader, which owns it on its stack, and OnSizePrepared, which fills
    // it in. `pixels` stays zero until the budget has been charged, so it can be returned after
    // any failure.
    SizeCheck(PixelBudget &spend, PixelSize largest) : budget(spend), fit(largest) {}
    PixelBudget &budget;
    PixelSize fit;
    std::string failure;
    bool scaled = false;
    PixelSize stored;
    uint64_t pixels = 0;
};

// A zero size tells the loader to stop before it allocates anything.
void Refuse(GdkPixbufLoader *loader, SizeCheck &check, std::string failure) {
    check.failure = std::move(failure);
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The stored size is held to the limit even when the picture would be scaled down, but the budget
// is charged only for the size kept. Each side is cut on its own: 1600 x 400 with a fit of 800 x
// 600 is kept as 800 x 400 and costs 320000 pixels.
void OnSizePrepared(GdkPixbufLoader *loader, gint width, gint height, gpointer data) {
    SizeCheck &check = *static_cast<SizeCheck *>(data);
    if (width <= 0 || height <= 0) return Refuse(loader, check, "it declares no pixels");
    if (uint64_t(width) * uint64_t(height) > kMaxPicturePixels) return Refuse(loader, check, TooLarge(width, height));
    check.stored = {width, height};
    const int keptWidth = check.fit.any() ? std::min(width, check.fit.width) : width;
    const int keptHeight = check.fit.any() ? std::min(height, check.fit.height) : height;
    check.scaled = keptWidth != width || keptHeight != height;
    const uint64_t kept = uint64_t(keptWidth) * uint64_t(keptHeight);
    if (!check.budget.Take(kept)) return Refuse(loader, check, BudgetSpent());
    check.pixels = kept;
    if (check.scaled) gdk_pixbuf_loader_set_size(loader, keptWidth, keptHeight);
}

// The pieces of a file handed to gdk-pixbuf one after the other.
Decoded DecodeWithLoader(const char *type, std::initializer_list<Piece> pieces, PixelBudget &budget, PixelSize fit) {
    Decoded decoded;
    host::ErrorHandle error;
    LoaderPtr loader(gdk_pixbuf_loader_new_with_type(type, host::OutParam(error)));
    if (!loader) {
        decoded.failure = std::string("there is no decoder for ") + type + " pictures";
        return decoded;
    }
    SizeCheck check(budget, fit);
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &check);
    bool written = true;
    // A refusal or a failed write ends the feeding; the remaining pieces are skipped.
    for (const Piece &piece : pieces)
        if (written && check.failure.empty()) written = gdk_pixbuf_loader_write(loader.get(), piece.bytes, piece.length, host::OutParam(error));
    // After a failed write the loader is only closed: the write's reason stands.
    const bool closed = written ? gdk_pixbuf_loader_close(loader.get(), host::OutParam(error))
                                : gdk_pixbuf_loader_close(loader.get(), nullptr);
    std::string detail = error && error->message ? error->message : "";
    // The pixbuf belongs to the loader and goes with it, so its pixels are copied while the loader
    // is still held. A refusal's own reason takes precedence over the loader's message, which
    // would only report the consequence.
    GdkPixbuf *pixbuf = check.failure.empty() && written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (pixbuf) decoded.surface = SurfaceFromPixbuf(pixbuf, decoded.failure);
    else if (!check.failure.empty()) decoded.failure = check.failure;
    else decoded.failure = "it cannot be decoded" + (detail.empty() ? std::string() : " (" + detail + ")");
    if (!decoded.surface) {
        budget.Return(check.pixels);
        return decoded;
    }
    decoded.scaled = check.scaled;
    decoded.stored = check.stored;
    decoded.pixels = check.pixels;
    Identify(decoded.surface);
    return decoded;
}

Decoded Failed(std::string failure) {
    Decoded decoded;
    decoded.failure = std::move(failure);
    return decoded;
}

// Gives gdk-pixbuf's name for the format, or null for a kind that DecodePicture then refuses.
const char *LoaderTypeOf(model::PictureKind kind) {
    using model::PictureKind;
    switch (kind) {
    case PictureKind::Bmp: return "bmp";
    case PictureKind::Png: return "png";
    case PictureKind::Jpeg: return "jpeg";
    case PictureKind::Gif: return "gif";
    case PictureKind::Tiff: return "tiff";
    default: return nullptr;
    }
}

}  // namespace

// Asks for the surface the context was created on, so a group pushed in between does not change
// the answer.
bool IsVectorTarget(cairo_t *cr) {
    const cairo_surface_type_t type = cairo_surface_get_type(cairo_get_target(cr));
    return type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_SVG || type == CAIRO_SURFACE_TYPE_PS;
}

// One identity per decoded picture, so that a PDF holds each picture once
// however many slides show it.
void Identify(cairo_surface_t *surface) {
    // The counter is shared by the whole process and atomic, so decoding on several threads still
    // gives distinct identities.
    static std::atomic<unsigned long> next{0};
    const std::string id = "ppt95-picture-" + std::to_string(next++);
    // Cairo keeps the pointer instead of copying the bytes, so they need heap memory that
    // std::free can release later. Without memory the picture merely goes without an identity.
    char *copy = static_cast<char *>(std::malloc(id.size()));
    if (!copy) return;
    std::memcpy(copy, id.data(), id.size());
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<unsigned char *>(copy), id.size(), std::free, copy);
}

Decoded DecodeDib(const uint8_t *dib, size_t length, PixelBudget &budget) {
    const size_t pixels = PixelOffset(dib, length);
    if (pixels == 0) return Failed("its bitmap header is damaged");
    // Both figures count from the start of the made-up file. A 5064-byte bitmap whose pixels start
    // at 1064 gets a file size of 5078 and an offset of 1078.
    const BmpFileHeader header{{'B', 'M'}, uint32_t(sizeof(BmpFileHeader) + length), 0, uint32_t(sizeof(BmpFileHeader) + pixels)};
    return DecodeWithLoader("bmp", {{reinterpret_cast<const uint8_t *>(&header), sizeof header}, {dib, length}}, budget, {});
}

// An unscaled JPEG's surface refers to the bytes in `picture.data` without owning them, so the
// picture must outlive the surface. A scaled one gets no such data, since the file still has the
// stored size.
Decoded DecodePicture(const model::Picture &picture, PixelBudget &budget, PixelSize fit) {
    const char *type = LoaderTypeOf(picture.kind);
    if (!type) return Failed("it is not a bitmap");
    Decoded decoded = DecodeWithLoader(type, {{picture.data.data(), picture.data.size()}}, budget, fit);
    // A PDF can hold a JPEG as it is, smaller than its pixels.
    if (decoded.surface && !decoded.scaled && picture.kind == model::PictureKind::Jpeg)
        cairo_surface_set_mime_data(decoded.surface, CAIRO_MIME_TYPE_JPEG, picture.data.data(), picture.data.size(), nullptr, nullptr);
    return decoded;
}

// Takes all or nothing. Comparing first keeps the unsigned remainder from wrapping round.
bool PixelBudget::Take(uint64_t pixels) {
    if (pixels > left_) return false;
    left_ -= pixels;
    return true;
}

void PaintPlaceholder(cairo_t *cr, double width, double height) {
    constexpr double kFill = 0.88, kLine = 0.55;
    cairo_save(cr);
    // cairo_save does not cover the path, so one left over by the caller would otherwise be filled
    // too.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source_rgb(cr, kFill, kFill, kFill);
    // The rectangle is kept, so the stroke below draws the outline together with the two
    // diagonals.
    cairo_fill_preserve(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, width, height);
    cairo_move_to(cr, width, 0);
    cairo_line_to(cr, 0, height);
    // A line one device unit wide, whatever the picture's own units.
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, kLine, kLine, kLine);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace ppt95::render
