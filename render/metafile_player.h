// A WMF picture played through libwmf straight onto a cairo page each time it
// is shown; the bitmaps inside it are decoded once.
#pragma once

#include <cairo.h>
#include <libwmf/api.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/bitmap_decoding.h"
#include "render/raster_ops.h"
#include "render/handles.h"

namespace ppt95::render {

// A metafile scanned once, played onto a page at each use. libwmf asks for
// its bitmaps at every pass, in the same order; they are decoded at the first.
class Metafile {
public:
    // Its bitmaps take their pixels from `budget`, which outlives it.
    Metafile(const std::vector<uint8_t> &data, PixelBudget &budget);
    ~Metafile();
    Metafile(const Metafile &) = delete;
    Metafile &operator=(const Metafile &) = delete;

    bool ready() const { return ready_; }
    double width() const { return box_.BR.x - box_.TL.x; }
    double height() const { return box_.BR.y - box_.TL.y; }
    void Play(cairo_t *cr);
    // The next bitmap of this pass: a new reference the caller releases, or
    // null when it cannot be drawn (failure() says why).
    cairo_surface_t *NextBitmap(const unsigned char *dib, long length);
    // Why a bitmap of the metafile could not be drawn; empty when all could.
    const std::string &failure() const { return failure_; }
    // Back to the clip the picture was placed with, ready for the metafile's own.
    void ResetClip();

    // A record combining a bitmap or the brush with what lies below over
    // (left, top)-(left + width, top + height). Records over the same
    // rectangle are drawn together, at the next other drawing or the end;
    // the step's image gains a reference until then.
    struct RasterRect {
        double left = 0, top = 0, width = 0, height = 0;
    };
    void AddRaster(const RasterRect &rect, const RasterStep &step);
    void FlushRaster();

private:
    struct Bitmap {
        long length = 0;
        Surface surface;
    };
    // A run of raster records as drawn at a pass; the same at every pass.
    struct Run {
        RasterRect rect;
        std::vector<RasterStep> steps;
        std::vector<Surface> held;  // the steps' images, until the run is drawn
    };
    struct Composite {
        std::vector<RasterStep> steps;
        int width = 0, height = 0;
        Surface surface;
        uint64_t pixels = 0;
    };
    cairo_surface_t *CompositeOf(const Run &run, int width, int height);
    void ClearRun();
    Handle<wmfAPI, wmf_api_destroy> api_;
    wmfD_Rect box_{};
    bool ready_ = false;
    cairo_t *cr_ = nullptr;
    std::vector<Bitmap> bitmaps_;
    size_t next_ = 0;
    PixelBudget &budget_;
    std::string failure_;
    Run run_;
    std::vector<Composite> composites_;  // in the order of the pass's runs
    size_t nextComposite_ = 0;
};

}  // namespace ppt95::render
