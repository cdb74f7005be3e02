#include "render/raster_ops.h"

#include <algorithm>
#include <cstddef>

namespace ppt95::render {

uint8_t ApplyRop(uint8_t table, uint8_t pattern, uint8_t source, uint8_t destination) {
    unsigned result = 0;
    for (unsigned term = 0; term < 8; ++term) {
        if (!(table >> term & 1)) continue;
        const unsigned p = term & 4 ? pattern : uint8_t(~pattern);
        const unsigned s = term & 2 ? source : uint8_t(~source);
        const unsigned d = term & 1 ? destination : uint8_t(~destination);
        result |= p & s & d;
    }
    return uint8_t(result);
}

namespace {

constexpr uint8_t Channel(uint32_t rgb, int shift) { return uint8_t(rgb >> shift); }
constexpr int kShifts[] = {16, 8, 0};

}  // namespace

void RasterEffect::Apply(uint8_t table, uint32_t pattern, uint32_t source) {
    uint32_t newKeep = 0, newFlip = 0;
    for (int shift : kShifts) {
        const uint8_t p = Channel(pattern, shift), s = Channel(source, shift);
        const uint8_t k = Channel(keep, shift), f = Channel(flip, shift);
        // The result where D's bit is 0, and where it is 1.
        const uint8_t atZero = ApplyRop(table, p, s, f);
        const uint8_t atOne = ApplyRop(table, p, s, uint8_t(k ^ f));
        newFlip |= uint32_t(atZero) << shift;
        newKeep |= uint32_t(uint8_t(atZero ^ atOne)) << shift;
    }
    keep = newKeep;
    flip = newFlip;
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

// The source pixel (0xRRGGBB) the run's pixel (gx, gy) takes from `step`.
uint32_t Sample(const RasterStep &step, const SourcePixels &pixels, int gx, int gy, int width, int height) {
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return 0;
    const long long sx = step.x + (long long)gx * step.width / width;
    const long long sy = step.y + (long long)gy * step.height / height;
    const int x = int(std::clamp<long long>(sx, 0, pixels.width - 1));
    const int y = int(std::clamp<long long>(sy, 0, pixels.height - 1));
    const auto *row = reinterpret_cast<const uint32_t *>(pixels.data + size_t(y) * size_t(pixels.stride));
    return row[x] & 0xFFFFFF;
}

}  // namespace

Surface ComposeRun(const std::vector<RasterStep> &steps, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Surface made(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(made.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_t *surface = made.get();
    std::vector<SourcePixels> sources;
    sources.reserve(steps.size());
    for (const RasterStep &step : steps) sources.push_back(PixelsOf(step.image));
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int gy = 0; gy < height; ++gy) {
        auto *row = reinterpret_cast<uint32_t *>(data + size_t(gy) * size_t(stride));
        for (int gx = 0; gx < width; ++gx) {
            RasterEffect effect;
            for (size_t i = 0; i < steps.size(); ++i)
                effect.Apply(steps[i].table, steps[i].pattern, Sample(steps[i], sources[i], gx, gy, width, height));
            row[gx] = OverPixel(effect);
        }
    }
    cairo_surface_mark_dirty(surface);
    return made;
}

}  // namespace ppt95::render
