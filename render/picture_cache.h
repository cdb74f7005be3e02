// Pictures of a document made drawable once, then placed as often as slides
// show them: WMF files played through libwmf into a cairo recording, bitmaps
// (inside WMF files or standing alone) decoded with gdk-pixbuf.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "host/model/document.h"
#include "render/draw_stats.h"

namespace ppt95::render {

// A drawable picture: `surface` covers (0, 0) to (width, height) in its own units.
struct Drawable {
    cairo_surface_t *surface = nullptr;
    double width = 0;
    double height = 0;
};

class PictureCache {
public:
    explicit PictureCache(const model::Document &document) : document_(document) {}
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The picture at `index` of the document, or an empty Drawable when it
    // cannot be drawn (the reason is counted in `stats` the first time).
    Drawable Get(int index, DrawStats &stats);

private:
    const model::Document &document_;
    std::map<int, Drawable> drawables_;
    std::map<int, std::string> failures_;
};

// Decodes a picture's bytes: exposed for the tests.
Drawable DecodeWmf(const std::vector<uint8_t> &data, std::string &failure);
Drawable DecodeBitmap(const std::vector<uint8_t> &data, std::string &failure);
// A device-independent bitmap as a WMF carries it (header, colours, pixels)
// made into a cairo image through gdk-pixbuf's BMP loader.
cairo_surface_t *DecodeDib(const uint8_t *dib, size_t length);

}  // namespace ppt95::render
