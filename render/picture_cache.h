// Pictures of a document made drawable once, then placed as often as slides
// show them: metafiles are played at each use (render/metafile_player.h),
// bitmaps decoded once per document (render/bitmap_decoding.h) and let go
// after the last slide that shows them.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/model/document.h"
#include "render/bitmap_decoding.h"
#include "render/draw_stats.h"
#include "render/handles.h"

namespace ppt95::render {

class Metafile;

// A drawable picture covering (0, 0) to (width, height) in its own units:
// a decoded bitmap, a metafile played at each use, or the placeholder that
// shows where a picture that cannot be drawn belongs.
struct Drawable {
    cairo_surface_t *image = nullptr;   // owned by the cache
    Metafile *metafile = nullptr;       // owned by the cache
    double width = 0;
    double height = 0;
    bool placeholder = false;
    explicit operator bool() const { return image || metafile || placeholder; }
};

// Draws the picture over (0, 0)-(width, height) of `cr`'s user space.
void PaintDrawable(cairo_t *cr, const Drawable &drawable);

// The pixels a picture drawn over (0, 0)-(width, height) of `cr`'s user space
// covers on the page; none (as stored) on a PDF or SVG page.
PixelSize NeededSize(cairo_t *cr, double width, double height);

class PictureCache {
public:
    // Its pictures take no more than `documentPixels` together, as drawn.
    explicit PictureCache(const model::Document &document, uint64_t documentPixels = kMaxDocumentPixels);
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The picture at `index` of the document, decoded at no more than `need`
    // when that is given. One that cannot be drawn is counted and named in
    // `stats` at every use, and comes as the placeholder, or as an empty
    // Drawable when the document has no such picture.
    Drawable Get(int index, DrawStats &stats, PixelSize need = {});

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
        std::string failure;  // the kind of failure, counted
        std::string reason;   // why, for the warning
        bool scaled = false;  // the image is smaller than stored
        PixelSize stored;
        PixelBudget *budget = nullptr;
        uint64_t pixels = 0;  // taken from the budget
        size_t lastUse = 0;   // the last slide position showing it
        ~Entry();
    };
    Entry *Decode(int index, PixelSize need);
    void DecodeBitmap(Entry &entry, const model::Picture &picture, PixelSize need);
    Entry *SameBytesDecoded(int index) const;
    size_t LastUse(int index) const;

    const model::Document &document_;
    PixelBudget budget_;
    std::map<int, size_t> lastUses_;    // picture index -> last slide position showing it
    std::vector<std::unique_ptr<Entry>> owned_;
    std::map<int, Entry *> entries_;
};

}  // namespace ppt95::render
