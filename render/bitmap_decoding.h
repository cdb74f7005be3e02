// Bitmaps made into cairo images through gdk-pixbuf: stand-alone pictures and
// the device-independent bitmaps a metafile carries. A picture's size is read
// before its pixels, so that one that declares more than it may have is
// refused before anything is allocated for it.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/model/document.h"

namespace ppt95::render {

// A picture decodes to at most this many pixels at its stored size (a 16
// megapixel photograph; four bytes each while decoding)...
inline constexpr uint64_t kMaxPicturePixels = uint64_t{16} << 20;
// ...and the pictures of one document, as drawn, to at most this many together.
inline constexpr uint64_t kMaxDocumentPixels = uint64_t{64} << 20;

// What the pictures of one document may still take.
class PixelBudget {
public:
    explicit PixelBudget(uint64_t pixels = kMaxDocumentPixels) : left_(pixels) {}
    uint64_t left() const { return left_; }
    bool Take(uint64_t pixels);
    void Return(uint64_t pixels) { left_ += pixels; }

private:
    uint64_t left_;
};

// The largest size a picture is needed at, in pixels; zero for "as stored"
// (a PDF or SVG reader scales images itself).
struct PixelSize {
    int width = 0;
    int height = 0;
    bool any() const { return width > 0 && height > 0; }
};

struct Decoded {
    cairo_surface_t *surface = nullptr;  // a new image the caller destroys, or null
    std::string failure;                 // when null: why, in words
    bool scaled = false;                 // smaller than stored, to fit the size asked for
    PixelSize stored;                    // the size the picture declares
    uint64_t pixels = 0;                 // what was taken from the budget
};

// A stand-alone bitmap picture (BMP, PNG, JPEG, GIF, TIFF) as a cairo image
// with an identity, no wider or taller than `fit` when that is given (it is
// drawn stretched to its frame, so each side is fitted on its own).
Decoded DecodePicture(const model::Picture &picture, PixelBudget &budget, PixelSize fit = {});

// A device-independent bitmap as a WMF carries it (header, colours, pixels)
// made into a cairo image through gdk-pixbuf's BMP loader.
Decoded DecodeDib(const uint8_t *dib, size_t length, PixelBudget &budget);

// One identity per decoded picture, so that a PDF holds each picture once
// however many slides show it.
void Identify(cairo_surface_t *surface);

// Images drawn on pixels are padded at their edges so that these do not fade
// into what lies behind; a PDF or SVG reader scales images itself.
bool IsVectorTarget(cairo_t *cr);

// What stands in for a picture that cannot be drawn, over (0, 0)-(width,
// height) of `cr`'s user space: a light grey box, outlined, crossed.
void PaintPlaceholder(cairo_t *cr, double width, double height);

}  // namespace ppt95::render
