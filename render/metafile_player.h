// A WMF picture played through libwmf straight onto a cairo page each time it
// is shown; the bitmaps inside it are decoded once.
#pragma once

#include <cairo.h>
#include <libwmf/api.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ppt95::render {

// A metafile scanned once, played onto a page at each use. libwmf asks for
// its bitmaps at every pass, in the same order; they are decoded at the first.
class Metafile {
public:
    explicit Metafile(const std::vector<uint8_t> &data);
    ~Metafile();
    Metafile(const Metafile &) = delete;
    Metafile &operator=(const Metafile &) = delete;

    bool ready() const { return ready_; }
    double width() const { return box_.BR.x - box_.TL.x; }
    double height() const { return box_.BR.y - box_.TL.y; }
    void Play(cairo_t *cr);
    // The next bitmap of this pass: a new reference the caller releases.
    cairo_surface_t *NextBitmap(const unsigned char *dib, long length);
    // Back to the clip the picture was placed with, ready for the metafile's own.
    void ResetClip();

private:
    struct Bitmap {
        long length = 0;
        cairo_surface_t *surface = nullptr;
    };
    wmfAPI *api_ = nullptr;
    wmfD_Rect box_{};
    bool ready_ = false;
    cairo_t *cr_ = nullptr;
    std::vector<Bitmap> bitmaps_;
    size_t next_ = 0;
};

}  // namespace ppt95::render
