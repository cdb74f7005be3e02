#include "render/raster_ops.h"

#include <algorithm>
#include <cstddef>

namespace ppt95::render {

namespace {

// The operation is bitwise, so one call combines every channel of a pixel.
uint32_t ApplyRopWord(uint8_t table, uint32_t pattern, uint32_t source, uint32_t destination) {
    uint32_t result = 0;
    for (unsigned term = 0; term < 8; ++term) {
        if (!(table >> term & 1)) continue;
        const uint32_t p = term & 4 ? pattern : ~pattern;
        const uint32_t s = term & 2 ? source : ~source;
        const uint32_t d = term & 1 ? destination : ~destination;
        result |= p & s & d;
    }
    return result;
}

constexpr uint32_t kRgb = 0xFFFFFF;

}  // namespace

uint8_t ApplyRop(uint8_t table, uint8_t pattern, uint8_t source, uint8_t destination) {
    return uint8_t(ApplyRopWord(table, pattern, source, destination));
}

namespace {

constexpr uint8_t Channel(uint32_t rgb, int shift) { return uint8_t(rgb >> shift); }
constexpr int kShifts[] = {16, 8, 0};

}  // namespace

void RasterEffect::Apply(uint8_t table, uint32_t pattern, uint32_t source) {
    // The result where D's bit is 0, and where it is 1.
    const uint32_t atZero = ApplyRopWord(table, pattern, source, flip) & kRgb;
    const uint32_t atOne = ApplyRopWord(table, pattern, source, keep ^ flip) & kRgb;
    flip = atZero;
    keep = atZero ^ atOne;
}

uint32_t OverPixel(const RasterEffect &effect) {
    // Drawn over D, a premultiplied pixel makes colour + (1 - alpha) * D.
    // Exact over white always; over any colour where the effect lets as
    // much of D through on every channel.
    int through = 255;
    for (int shift : kShifts) {
        const int onBlack = Channel(effect.flip, shift);
        const int onWhite = Channel(effect.keep ^ effect.flip, shift);
        through = std::min(through, onWhite - onBlack);
    }
    through = std::max(through, 0);
    uint32_t pixel = uint32_t(255 - through) << 24;
    for (int shift : kShifts) pixel |= uint32_t(Channel(effect.keep ^ effect.flip, shift) - through) << shift;
    return pixel;
}

namespace {

struct SourcePixels {
    const unsigned char *data = nullptr;
    int stride = 0, width = 0, height = 0;
};

SourcePixels PixelsOf(cairo_surface_t *image) {
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return {};
    const cairo_format_t format = cairo_image_surface_get_format(image);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
    cairo_surface_flush(image);
    return {cairo_image_surface_get_data(image), cairo_image_surface_get_stride(image), cairo_image_surface_get_width(image),
            cairo_image_surface_get_height(image)};
}

// Where a step's source is sampled for each column and row of the run: the
// nearest pixel, worked out once per run rather than at every pixel.
struct SampleGrid {
    std::vector<int> columns;
    std::vector<const uint32_t *> rows;  // empty when the step has no usable source
};

int Nearest(int start, long long at, int span, int count, int limit) {
    return int(std::clamp<long long>(start + at * span / count, 0, limit - 1));
}

SampleGrid GridFor(const RasterStep &step, const SourcePixels &pixels, int width, int height) {
    SampleGrid grid;
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return grid;
    grid.columns.resize(size_t(width));
    for (int gx = 0; gx < width; ++gx) grid.columns[size_t(gx)] = Nearest(step.x, gx, step.width, width, pixels.width);
    grid.rows.resize(size_t(height));
    for (int gy = 0; gy < height; ++gy)
        grid.rows[size_t(gy)] = reinterpret_cast<const uint32_t *>(
            pixels.data + size_t(Nearest(step.y, gy, step.height, height, pixels.height)) * size_t(pixels.stride));
    return grid;
}

// The source pixel (0xRRGGBB) the run's pixel (gx, gy) takes from a step.
uint32_t Sample(const SampleGrid &grid, int gx, int gy) {
    if (grid.rows.empty()) return 0;
    return grid.rows[size_t(gy)][grid.columns[size_t(gx)]] & 0xFFFFFF;
}

}  // namespace

Surface ComposeRun(const std::vector<RasterStep> &steps, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Surface made(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(made.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_t *surface = made.get();
    std::vector<SampleGrid> grids;
    grids.reserve(steps.size());
    for (const RasterStep &step : steps) grids.push_back(GridFor(step, PixelsOf(step.image), width, height));
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Masks and flat areas repeat their sources from pixel to pixel: the
    // pixel they make is worked out again only when a source changes.
    std::vector<uint32_t> sampled(steps.size()), previous(steps.size());
    for (int gy = 0; gy < height; ++gy) {
        auto *row = reinterpret_cast<uint32_t *>(data + size_t(gy) * size_t(stride));
        uint32_t pixel = 0;
        for (int gx = 0; gx < width; ++gx) {
            for (size_t i = 0; i < steps.size(); ++i) sampled[i] = Sample(grids[i], gx, gy);
            if (gx == 0 || sampled != previous) {
                RasterEffect effect;
                for (size_t i = 0; i < steps.size(); ++i) effect.Apply(steps[i].table, steps[i].pattern, sampled[i]);
                pixel = OverPixel(effect);
                previous.swap(sampled);
            }
            row[gx] = pixel;
        }
    }
    cairo_surface_mark_dirty(surface);
    return made;
}

}  // namespace ppt95::render
