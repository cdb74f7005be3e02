/*
 * Checks two behaviours of PictureCache on PNGs made in memory: a bitmap is decoded at the size
 * asked for and again when a later call needs more, and a picture the pixel budget has no room for
 * comes back as a placeholder with a warning. PngOf makes the bytes and WithPictures wraps them in
 * a document without slides. Each test keeps that document alive beside the cache, which holds
 * only a reference to it.
 */
#include "render/picture_cache.h"
#include "render/handles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cairo.h>

namespace ppt95::render {
namespace {

using ::testing::HasSubstr;

// A PNG of one colour, made with cairo.
std::vector<uint8_t> PngOf(int width, int height, double red) {
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    {
        const CairoContext cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), red, 0.5, 0.5);
        cairo_paint(cr.get());
    }
    std::vector<uint8_t> bytes;
    cairo_surface_write_to_png_stream(
        surface.get(),
        [](void *closure, const unsigned char *data, unsigned int length) {
            auto *out = static_cast<std::vector<uint8_t> *>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

model::Document WithPictures(std::initializer_list<std::vector<uint8_t>> pictures) {
    model::Document document;
    for (const std::vector<uint8_t> &data : pictures) {
        model::Picture picture;
        picture.kind = model::PictureKind::Png;
        picture.data = data;
        document.pictures.push_back(picture);
    }
    return document;
}

TEST(PictureCache, ABitmapIsDecodedAtTheSizeThePageNeedsAndAgainWhenAPageNeedsMore) {
    const model::Document document = WithPictures({PngOf(800, 400, 1)});
    PictureCache cache(document);
    DrawStats stats;
    // Fitting in proportion would give 100 by 50; here 800 is cut to 100 and 400 to 300
    // separately.
    Drawable small = cache.Get(0, stats, {100, 300});
    EXPECT_EQ(small.width, 100);
    EXPECT_EQ(small.height, 300) << "each side fitted on its own, no larger than stored";
    EXPECT_FALSE(small.placeholder);
    // An empty need asks for the stored size, so the smaller image made above cannot serve.
    Drawable stored = cache.Get(0, stats, {});
    EXPECT_EQ(stored.width, 800);
    EXPECT_EQ(stored.height, 400);
    EXPECT_EQ(stats.picturesFailed, 0);
    EXPECT_TRUE(stats.warnings.empty());
}

TEST(PictureCache, PicturesBeyondTheDocumentsBudgetBecomePlaceholdersNamedInAWarning) {
    // The colours differ because pictures with the same bytes share one drawable, and a shared one
    // would take nothing more from the budget.
    const model::Document document = WithPictures({PngOf(100, 100, 1), PngOf(100, 100, 0)});
    // The first picture takes 10,000 of the 15,000 pixels; the 5,000 left cannot hold the second.
    PictureCache cache(document, 15000);
    DrawStats stats;
    stats.slide = 4;
    EXPECT_TRUE(cache.Get(0, stats).image);
    const Drawable second = cache.Get(1, stats);
    EXPECT_TRUE(second.placeholder);
    EXPECT_TRUE(second) << "a placeholder is drawn";
    EXPECT_EQ(stats.picturesFailed, 1);
    ASSERT_EQ(stats.warnings.size(), 1u);
    EXPECT_THAT(stats.warnings[0], HasSubstr("picture 2 on slide 4 could not be drawn: the document's pictures already take"));
}

}  // namespace
}  // namespace ppt95::render
