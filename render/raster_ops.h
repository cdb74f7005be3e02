// Bitmaps that a metafile combines with what lies below them by raster
// operations (a mask ANDed, then a picture ORed in, and the like), made into
// one image with alpha. A PDF or SVG page has no pixels below to combine with,
// so every page draws the same image: exact wherever the operations either
// cover or keep the destination, which is what the mask idioms do.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "render/handles.h"

namespace ppt95::render {

// A ternary raster operation's truth table is the third byte of its code: bit
// (pattern << 2 | source << 1 | destination) is the result for those bits.
constexpr uint8_t RopTable(uint32_t rop) { return uint8_t(rop >> 16); }
inline constexpr uint8_t kRopSourceCopy = 0xCC;

// The operation applied bit by bit to a byte of pattern, source and destination.
uint8_t ApplyRop(uint8_t table, uint8_t pattern, uint8_t source, uint8_t destination);

// What a run of operations makes of any destination byte D: (D & keep) ^ flip.
// Any bitwise function of D alone has this form.
struct RasterEffect {
    uint32_t keep = 0xFFFFFF;  // per colour byte, 0xRRGGBB; all kept: the destination shows
    uint32_t flip = 0;
    void Apply(uint8_t table, uint32_t pattern, uint32_t source);
};

// The effect as a premultiplied ARGB pixel drawn over the destination: exact
// when it covers (keep 0) or keeps (keep all, flip 0) the destination, and a
// multiply or screen of the right strength when it ANDs or ORs a colour in.
// An effect that inverts the destination has no such pixel: it is drawn as
// it would show on white, the page's usual colour.
uint32_t OverPixel(const RasterEffect &effect);

// One record of the run: its operation, the colour of the brush (0xRRGGBB)
// and, unless the operation takes no source, the part of an image it
// stretches over the run's rectangle (rows counted from the top).
struct RasterStep {
    uint8_t table = kRopSourceCopy;
    uint32_t pattern = 0;
    cairo_surface_t *image = nullptr;  // not owned
    int x = 0, y = 0, width = 0, height = 0;
};

// The run as one ARGB image of `width` by `height` pixels over its
// rectangle, each source sampled at the nearest pixel; null when cairo
// cannot hold it.
Surface ComposeRun(const std::vector<RasterStep> &steps, int width, int height);

}  // namespace ppt95::render
