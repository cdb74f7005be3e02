#include "render/png_encoding.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace ppt95::render {
namespace {

// Chosen by measurement over the real presentation's 42 pages at 96 dpi
// (cairo's writer: 1.35 s, 3.67 MB): slides are flat colour, which no row
// filter helps, so none at level 3 takes 0.39 s for 3.78 MB; level 1 0.36 s
// for 4.0 MB, "sub" or "up" 0.41 s for 4.3-4.6 MB, level 6 0.9 s.
constexpr int kDeflateLevel = 3;
constexpr int kRowFilter = PNG_FILTER_NONE;

void Append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), length);
}
void NoFlush(png_structp) {}

// cairo keeps native-endian words with premultiplied alpha; PNG wants bytes
// in order with straight alpha.
void RowOf(const uint32_t *pixels, int width, bool alpha, std::vector<png_byte> &row) {
    size_t at = 0;
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = pixels[x];
        const uint32_t a = alpha ? pixel >> 24 : 0xFF;
        uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        if (alpha && a != 0xFF && a != 0) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        row[at++] = png_byte(r);
        row[at++] = png_byte(g);
        row[at++] = png_byte(b);
        if (alpha) row[at++] = png_byte(a);
    }
}

}  // namespace

bool EncodePng(cairo_surface_t *surface, std::string &bytes) {
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    if (!data || width <= 0 || height <= 0) return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(size_t(width) * (alpha ? 4 : 3));
    // libpng reports its errors by longjmp: nothing here owns a resource
    // that a jump would leak but the two structures freed below.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &bytes, Append, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
    png_set_compression_level(png, kDeflateLevel);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        RowOf(reinterpret_cast<const uint32_t *>(data + size_t(y) * size_t(stride)), width, alpha, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace ppt95::render
