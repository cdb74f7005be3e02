// Our PNG writer gives the pixels cairo's own writer gives, opaque and with
// every shade of cover, in files a reader takes.
#include "render/png_encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/handles.h"

namespace ppt95::render {
namespace {

struct Reading {
    const std::string *bytes;
    size_t at = 0;
};

cairo_status_t ReadFrom(void *closure, unsigned char *data, unsigned int length) {
    auto *reading = static_cast<Reading *>(closure);
    if (reading->bytes->size() - reading->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reading->bytes->data() + reading->at, length);
    reading->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t AppendTo(void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

Surface Decoded(const std::string &bytes) {
    Reading reading{&bytes};
    return Surface(cairo_image_surface_create_from_png_stream(ReadFrom, &reading));
}

// Stripes of every alpha over a gradient.
Surface Drawn(cairo_format_t format) {
    Surface surface(cairo_image_surface_create(format, 256, 33));
    const CairoContext cr(cairo_create(surface.get()));
    Pattern gradient(cairo_pattern_create_linear(0, 0, 256, 0));
    cairo_pattern_add_color_stop_rgba(gradient.get(), 0, 1, 0.2, 0, 0);
    cairo_pattern_add_color_stop_rgba(gradient.get(), 1, 0, 0.5, 1, 1);
    cairo_set_source(cr.get(), gradient.get());
    cairo_paint(cr.get());
    cairo_surface_flush(surface.get());
    return surface;
}

bool SamePixels(cairo_surface_t *a, cairo_surface_t *b) {
    const int height = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
    return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
           height == cairo_image_surface_get_height(b) && stride == cairo_image_surface_get_stride(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), size_t(stride) * size_t(height)) == 0;
}

TEST(PngEncoding, GivesThePixelsCairosWriterGives) {
    for (const cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24}) {
        SCOPED_TRACE(format);
        const Surface drawn = Drawn(format);
        std::string ours, cairos;
        ASSERT_TRUE(EncodePng(drawn.get(), ours));
        ASSERT_EQ(cairo_surface_write_to_png_stream(drawn.get(), AppendTo, &cairos), CAIRO_STATUS_SUCCESS);
        const Surface fromOurs = Decoded(ours), fromCairos = Decoded(cairos);
        ASSERT_EQ(cairo_surface_status(fromOurs.get()), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_format(fromOurs.get()), cairo_image_surface_get_format(fromCairos.get()));
        EXPECT_TRUE(SamePixels(fromOurs.get(), fromCairos.get()));
    }
}

TEST(PngEncoding, RefusesWhatIsNoImage) {
    const Surface broken(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, 1));
    std::string bytes;
    EXPECT_FALSE(EncodePng(broken.get(), bytes));
    const Surface alphaOnly(cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4));
    EXPECT_FALSE(EncodePng(alphaOnly.get(), bytes));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace ppt95::render
