// Pictures of a document made drawable once, then placed as often as slides
// show them. A WMF file is played through libwmf straight onto the page each
// time it is shown; the bitmaps inside it, and stand-alone bitmaps, are
// decoded with gdk-pixbuf once per document into cairo images that carry an
// identity, so that a PDF holds each of them once however many pages show it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/model/document.h"
#include "render/draw_stats.h"
#include "render/handles.h"

namespace ppt95::render {

class Metafile;

// A drawable picture covering (0, 0) to (width, height) in its own units:
// either a decoded bitmap or a metafile played at each use.
struct Drawable {
    cairo_surface_t *image = nullptr;   // owned by the cache
    Metafile *metafile = nullptr;       // owned by the cache
    double width = 0;
    double height = 0;
    explicit operator bool() const { return image || metafile; }
};

// Draws the picture over (0, 0)-(width, height) of `cr`'s user space.
void PaintDrawable(cairo_t *cr, const Drawable &drawable);

class PictureCache {
public:
    explicit PictureCache(const model::Document &document);
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The picture at `index` of the document, or an empty Drawable when it
    // cannot be drawn (the reason is counted in `stats` at every use).
    Drawable Get(int index, DrawStats &stats);

    // Lets go of the pictures no slide after the one at `position` (of the
    // document's slides) shows, so that a long document holds few at a time.
    void SlideDone(size_t position);

    // How many pictures were made drawable: pictures with the same bytes share one.
    size_t drawables() const;

private:
    struct Entry {
        Drawable drawable;
        Surface image;        // what drawable.image shows
        std::unique_ptr<Metafile> metafile;
        std::string failure;
        size_t lastUse = 0;   // the last slide position showing it
    };
    Entry *Decode(int index);
    Entry *SameBytesDecoded(int index) const;
    size_t LastUse(int index) const;

    const model::Document &document_;
    std::map<int, size_t> lastUses_;    // picture index -> last slide position showing it
    std::vector<std::unique_ptr<Entry>> owned_;
    std::map<int, Entry *> entries_;
};

// A device-independent bitmap as a WMF carries it (header, colours, pixels)
// made into a cairo image through gdk-pixbuf's BMP loader; exposed for the tests.
cairo_surface_t *DecodeDib(const uint8_t *dib, size_t length);

}  // namespace ppt95::render
