/*
 * Exports pictures and reads the results back, PNGs through cairo and SVGs through libxml2, to
 * check size, content and failures. One test runs through every picture of a real and a demo
 * presentation. The others use the demo deck's first picture or small documents built in memory,
 * so that a single rule is tested at a time: size by resolution, a bitmap's own pixels, and a
 * reason in place of bytes. DecodePng and InkedShare work together to tell a drawn picture from a
 * blank one.
 */
#include "render/picture_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "render/handles.h"
#include "tests/support/loaded_documents.h"
#include "tests/support/real_presentation.h"

namespace ppt95::render {
namespace {

using ppt95::testing::RealDocument;
using ppt95::testing::DemoDocument;

// Keeps the read position between cairo's calls. It refers to the bytes without copying them, so
// they must outlive the decoding.
struct PngReader {
    const std::string &bytes;
    size_t at = 0;
};

// Broken data gives a surface in an error state, not a null one, so callers check
// cairo_surface_status before using the image.
Surface DecodePng(const std::string &bytes) {
    PngReader reader{bytes};
    return Surface(cairo_image_surface_create_from_png_stream(
        [](void *closure, unsigned char *data, unsigned int length) {
            auto &in = *static_cast<PngReader *>(closure);
            // Compares with what is left, which cannot wrap because `at` never passes the end. A
            // file that stops early becomes a read error.
            if (in.bytes.size() - in.at < length) return CAIRO_STATUS_READ_ERROR;
            in.bytes.copy(reinterpret_cast<char *>(data), length, in.at);
            in.at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader));
}

// The share of pixels that show something: not transparent, not white.
double InkedShare(cairo_surface_t *image) {
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    // An RGB24 pixel leaves its top byte undefined, so alpha is consulted only for ARGB32.
    const bool alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    const unsigned char *data = cairo_image_surface_get_data(image);
    long inked = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are found by stride, which may be larger than four bytes a pixel.
            const uint32_t pixel = *reinterpret_cast<const uint32_t *>(data + y * stride + x * 4);
            const bool opaque = !alpha || (pixel >> 24) > 0;
            // Colours are premultiplied, so half-transparent white is stored as 0x80808080 and
            // counts as inked; only opaque white and fully transparent pixels do not.
            if (opaque && (pixel & 0xFFFFFF) != 0xFFFFFF) ++inked;
        }
    }
    return double(inked) / (double(width) * height);
}

bool WellFormedXml(const std::string &text) {
    // The file name only labels messages, and nothing is fetched from the network. Parser messages
    // are silenced because a null document already tells of the failure.
    xmlDocPtr document = xmlReadMemory(text.data(), int(text.size()), "picture.svg", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = document != nullptr && xmlDocGetRootElement(document) != nullptr &&
                    std::string(reinterpret_cast<const char *>(xmlDocGetRootElement(document)->name)) == "svg";
    xmlFreeDoc(document);
    return ok;
}

TEST(PictureExport, EveryPictureOfTheRealAndTheDemoPresentationsConvertsToPngAndSvg) {
    struct Deck {
        const char *name;
        std::function<const model::Document &()> document;
    };
    // The decks are held as functions, so each document is asked for only when its turn comes.
    for (const Deck &deck : {Deck{"real", RealDocument}, Deck{"demo", DemoDocument}}) {
        const model::Document &document = deck.document();
        ASSERT_FALSE(document.pictures.empty()) << deck.name;
        for (size_t index = 0; index < document.pictures.size(); ++index) {
            SCOPED_TRACE(std::string(deck.name) + " picture " + std::to_string(index + 1));
            const ExportedPicture png = ExportPicture(document, index, PictureFormat::Png, 96);
            // Stops here on failure, as there would be no bytes to decode below.
            ASSERT_EQ(png.failure, "");
            const Surface image = DecodePng(png.bytes);
            ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
            EXPECT_EQ(cairo_image_surface_get_width(image.get()), png.width);
            EXPECT_EQ(cairo_image_surface_get_height(image.get()), png.height);
            // As large as a picture on a slide is, in pixels at 96 dpi: no stray unit.
            EXPECT_GE(png.width, 16);
            EXPECT_GE(png.height, 16);
            EXPECT_LE(png.width, 2000);
            EXPECT_LE(png.height, 2000);
            EXPECT_GT(InkedShare(image.get()), 0.05) << "blank";

            const ExportedPicture svg = ExportPicture(document, index, PictureFormat::Svg, 96);
            ASSERT_EQ(svg.failure, "");
            EXPECT_TRUE(WellFormedXml(svg.bytes));
            // Vector drawing leaves paths in the file and a bitmap leaves an embedded image; a
            // file with neither shows nothing of the picture.
            EXPECT_THAT(svg.bytes, ::testing::AnyOf(::testing::HasSubstr("<path"), ::testing::HasSubstr("<image")));
        }
    }
}

// Relies on the demo deck's first picture being a metafile whose size on paper is known; one sized
// by its units alone would not grow with the resolution.
TEST(PictureExport, AMetafileTakesItsSizeOnPaperAtTheResolutionAsked) {
    const model::Document &document = DemoDocument();
    const ExportedPicture normal = ExportPicture(document, 0, PictureFormat::Png, 96);
    const ExportedPicture fine = ExportPicture(document, 0, PictureFormat::Png, 192);
    ASSERT_EQ(normal.failure, "");
    ASSERT_EQ(fine.failure, "");
    // Each size is rounded on its own: 100.4 pixels become 100 and 200.8 become 201, one away from
    // twice 100.
    EXPECT_NEAR(fine.width, 2 * normal.width, 1);
    EXPECT_NEAR(fine.height, 2 * normal.height, 1);
    const ExportedPicture svg = ExportPicture(document, 0, PictureFormat::Svg, 96);
    // An SVG in points: three quarters of the pixels at 96 dpi.
    EXPECT_THAT(svg.bytes, ::testing::HasSubstr("width=\"" + std::to_string(normal.width * 3 / 4)));
}

std::vector<uint8_t> PngOf(int width, int height) {
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    {
        const CairoContext cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 0.2, 0.4, 0.6);
        cairo_paint(cr.get());
    }
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface.get(),
        [](void *closure, const unsigned char *data, unsigned int length) {
            static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return {bytes.begin(), bytes.end()};
}

// The document has no slides, so no frame can lend the picture a size.
model::Document WithPicture(model::PictureKind kind, std::vector<uint8_t> data) {
    model::Document document;
    model::Picture picture;
    picture.kind = kind;
    picture.data = std::move(data);
    document.pictures.push_back(std::move(picture));
    return document;
}

TEST(PictureExport, ABitmapKeepsItsOwnPixels) {
    const model::Document document = WithPicture(model::PictureKind::Png, PngOf(123, 45));
    // At 300 dpi a size taken from the resolution would differ; the 123 by 45 pixels must come
    // through unchanged.
    const ExportedPicture png = ExportPicture(document, 0, PictureFormat::Png, 300);
    ASSERT_EQ(png.failure, "");
    const Surface image = DecodePng(png.bytes);
    EXPECT_EQ(cairo_image_surface_get_width(image.get()), 123);
    EXPECT_EQ(cairo_image_surface_get_height(image.get()), 45);
}

TEST(PictureExport, APictureThatCannotBeConvertedGivesNoBytesAndSaysWhy) {
    // A placeable header (key, handle, box 0,0-1440,720, 1440 a inch, ...) and nothing a metafile needs after it.
    std::vector<uint8_t> brokenWmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xA0, 0x05, 0xD0, 0x02, 0xA0, 0x05, 0, 0, 0, 0, 0, 0};
    brokenWmf.insert(brokenWmf.end(), 40, 0xEE);
    std::vector<uint8_t> cutPng = PngOf(50, 50);
    // A PNG's signature and header chunk take 33 bytes, so the cut leaves the size readable and
    // the pixel data broken off.
    cutPng.resize(40);
    struct Case {
        const char *name;
        model::Document document;
    };
    // Each case stops at a different point: playing the metafile, decoding the bitmap, the final
    // refusal of other kinds, and the check for empty data, which comes before the kind is looked
    // at.
    const Case cases[] = {
        {"metafile", WithPicture(model::PictureKind::Wmf, brokenWmf)},
        {"cut bitmap", WithPicture(model::PictureKind::Png, cutPng)},
        {"unsupported kind", WithPicture(model::PictureKind::Emf, {1, 2, 3, 4})},
        {"no data", WithPicture(model::PictureKind::Wmf, {})},
    };
    for (const Case &entry : cases) {
        for (PictureFormat format : {PictureFormat::Png, PictureFormat::Svg}) {
            const ExportedPicture exported = ExportPicture(entry.document, 0, format, 96);
            EXPECT_EQ(exported.bytes, "") << entry.name;
            EXPECT_NE(exported.failure, "") << entry.name;
        }
    }
    // Counts on the demo deck holding fewer than 100 pictures, so that the index lies past the
    // end.
    EXPECT_NE(ExportPicture(DemoDocument(), 99, PictureFormat::Png, 96).failure, "");
}

}  // namespace
}  // namespace ppt95::render
