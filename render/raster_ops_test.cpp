#include "render/raster_ops.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "host/model/load.h"
#include "host/writer/wmf_writer.h"
#include "convert/conversion.h"
#include "render/sample_slides.h"
#include "render/test_support.h"
#include "tests/support/real_presentation.h"

namespace ppt95::render {
namespace {

using namespace testing;
namespace wmf = writer::wmf;

struct NamedRop {
    const char *name;
    uint32_t code;
    std::function<uint8_t(uint8_t p, uint8_t s, uint8_t d)> expected;
};

const std::vector<NamedRop> &NamedRops() {
    static const std::vector<NamedRop> rops = {
        {"SRCCOPY", 0x00CC0020, [](uint8_t, uint8_t s, uint8_t) { return s; }},
        {"SRCAND", 0x008800C6, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(s & d); }},
        {"SRCPAINT", 0x00EE0086, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(s | d); }},
        {"SRCINVERT", 0x00660046, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(s ^ d); }},
        {"SRCERASE", 0x00440328, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(s & ~d); }},
        {"NOTSRCCOPY", 0x00330008, [](uint8_t, uint8_t s, uint8_t) { return uint8_t(~s); }},
        {"NOTSRCERASE", 0x001100A6, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(~(s | d)); }},
        {"MERGECOPY", 0x00C000CA, [](uint8_t p, uint8_t s, uint8_t) { return uint8_t(p & s); }},
        {"MERGEPAINT", 0x00BB0226, [](uint8_t, uint8_t s, uint8_t d) { return uint8_t(~s | d); }},
        {"PATCOPY", 0x00F00021, [](uint8_t p, uint8_t, uint8_t) { return p; }},
        {"PATINVERT", 0x005A0049, [](uint8_t p, uint8_t, uint8_t d) { return uint8_t(p ^ d); }},
        {"DSTINVERT", 0x00550009, [](uint8_t, uint8_t, uint8_t d) { return uint8_t(~d); }},
        {"BLACKNESS", 0x00000042, [](uint8_t, uint8_t, uint8_t) { return uint8_t(0); }},
        {"WHITENESS", 0x00FF0062, [](uint8_t, uint8_t, uint8_t) { return uint8_t(0xFF); }},
    };
    return rops;
}

TEST(RasterOps, EachNamedOperationComputesItsFormula) {
    const uint8_t values[] = {0x00, 0xFF, 0x0F, 0xA5, 0x3C, 0x81};
    for (const NamedRop &rop : NamedRops())
        for (uint8_t p : values)
            for (uint8_t s : values)
                for (uint8_t d : values)
                    ASSERT_EQ(ApplyRop(RopTable(rop.code), p, s, d), rop.expected(p, s, d))
                        << rop.name << " p=" << int(p) << " s=" << int(s) << " d=" << int(d);
}

// The effect of a run of operations, kept as (D & keep) ^ flip, is what the
// operations make of every destination when applied one after the other.
TEST(RasterOps, ARunsEffectIsTheOperationsAppliedInTurnToAnyDestination) {
    struct Step {
        uint32_t rop, pattern, source;
    };
    const std::vector<std::vector<Step>> runs = {
        {{0x008800C6, 0, 0x000000}, {0x00EE0086, 0, 0xFFC018}},             // mask ANDed, picture ORed in
        {{0x00EE0086, 0, 0xFFFFFF}, {0x008800C6, 0, 0xFFBD18}},             // the reverse pair
        {{0x00660046, 0, 0x123456}, {0x008800C6, 0, 0x00FF00}, {0x00660046, 0, 0x123456}},  // XOR, AND, XOR
        {{0x00550009, 0, 0}, {0x005A0049, 0x808080, 0}, {0x00440328, 0, 0xF0F0F0}},
        {{0x00CC0020, 0, 0x204060}, {0x00BB0226, 0, 0x0F0F0F}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        RasterEffect effect;
        for (const Step &step : runs[r]) effect.Apply(RopTable(step.rop), step.pattern, step.source);
        for (int d = 0; d < 256; ++d) {
            uint32_t expected = 0;
            for (int shift : {16, 8, 0}) {
                uint8_t value = uint8_t(d);
                for (const Step &step : runs[r])
                    value = ApplyRop(RopTable(step.rop), uint8_t(step.pattern >> shift), uint8_t(step.source >> shift), value);
                expected |= uint32_t(value) << shift;
            }
            const uint32_t grey = uint32_t(d) * 0x010101;
            ASSERT_EQ((grey & effect.keep) ^ effect.flip, expected) << "run " << r << " over " << d;
        }
    }
}

// The pixel drawn for an effect, over a destination, as a page would show it.
uint32_t Over(uint32_t pixel, uint32_t destination) {
    const uint32_t through = 255 - (pixel >> 24);
    uint32_t shown = 0;
    for (int shift : {16, 8, 0}) {
        const uint32_t d = destination >> shift & 0xFF;
        shown |= ((pixel >> shift & 0xFF) + (d * through + 127) / 255) << shift;
    }
    return shown;
}

TEST(RasterOps, TheMaskIdiomsDrawThePictureOpaqueAndLeaveTheRestTransparent) {
    constexpr uint32_t kPicture = 0xF0A018, kBlack = 0, kWhite = 0xFFFFFF;
    struct Case {
        const char *name;
        uint32_t firstRop, firstSource, secondRop, secondSource;
        bool covered;
    };
    const Case cases[] = {
        {"AND black mask, OR picture", 0x008800C6, kBlack, 0x00EE0086, kPicture, true},
        {"AND white mask, OR black", 0x008800C6, kWhite, 0x00EE0086, kBlack, false},
        {"AND black mask, XOR picture", 0x008800C6, kBlack, 0x00660046, kPicture, true},
        {"AND white mask, XOR black", 0x008800C6, kWhite, 0x00660046, kBlack, false},
        {"OR white mask, AND picture", 0x00EE0086, kWhite, 0x008800C6, kPicture, true},
        {"OR black mask, AND white", 0x00EE0086, kBlack, 0x008800C6, kWhite, false},
    };
    for (const Case &c : cases) {
        RasterEffect effect;
        effect.Apply(RopTable(c.firstRop), 0, c.firstSource);
        effect.Apply(RopTable(c.secondRop), 0, c.secondSource);
        const uint32_t pixel = OverPixel(effect);
        EXPECT_EQ(pixel >> 24, c.covered ? 255u : 0u) << c.name;
        for (uint32_t below : {0x000000u, 0x3060C0u, 0xFFFFFFu})
            EXPECT_EQ(Over(pixel, below), c.covered ? kPicture : below) << c.name << " over " << std::hex << below;
    }
}

TEST(RasterOps, AnEffectThatBlendsIsExactOverWhiteAndOverGreyWhenItTreatsEveryChannelAlike) {
    RasterEffect multiply;  // AND with a grey: a multiply
    multiply.Apply(RopTable(0x008800C6), 0, 0x808080);
    EXPECT_EQ(Over(OverPixel(multiply), 0xFFFFFF), 0x808080u);
    EXPECT_EQ(Over(OverPixel(multiply), 0x000000), 0x000000u);
    RasterEffect screen;  // OR with a colour
    screen.Apply(RopTable(0x00EE0086), 0, 0x2050A0);
    EXPECT_EQ(Over(OverPixel(screen), 0xFFFFFF), 0xFFFFFFu);
    RasterEffect inverted;  // no pixel inverts what is below: drawn as over white
    inverted.Apply(RopTable(0x00550009), 0, 0);
    EXPECT_EQ(Over(OverPixel(inverted), 0x3060C0), 0x000000u);
}

// ---- a metafile over a coloured fill, on every kind of page ----

constexpr model::Rgb kFill{40, 90, 200};
constexpr wmf::Colour kStroke{250, 190, 20};
constexpr int16_t kSide = 1000;

// A 16 by 16 bitmap: `inside` over the left half, `outside` over the right.
wmf::Bitmap Halves(wmf::Colour inside, wmf::Colour outside) {
    wmf::Bitmap bitmap{16, 16, {}};
    bitmap.pixels.resize(16 * 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) bitmap.at(x, y) = x < 8 ? inside : outside;
    return bitmap;
}

// The picture is a mask and an image over the same square: the left half
// shows the stroke colour, the right half nothing.
std::vector<uint8_t> MaskedPicture(bool reversePair) {
    constexpr wmf::Colour kBlack{0, 0, 0}, kWhite{255, 255, 255};
    wmf::MetafileWriter writer(kSide, kSide, 1000);
    const wmf::Rect all{0, 0, kSide, kSide};
    if (reversePair) {
        // As the real presentation's brush stroke: OR a mask white where the
        // picture is, then AND the picture, white around it.
        writer.StretchBitmap(Halves(kWhite, kBlack), all, wmf::kSourcePaint).StretchBitmap(Halves(kStroke, kWhite), all, wmf::kSourceAnd);
    } else {
        writer.StretchBitmap(Halves(kBlack, kWhite), all, wmf::kSourceAnd).StretchBitmap(Halves(kStroke, kBlack), all, wmf::kSourceInvert);
    }
    return writer.Build();
}

model::Document PictureOverFill(bool reversePair) {
    model::Document document;
    model::Picture picture;
    picture.kind = model::PictureKind::Wmf;
    picture.data = MaskedPicture(reversePair);
    picture.length = uint32_t(picture.data.size());
    document.pictures.push_back(picture);
    model::Slide slide = BlankSlide(1, kFill);
    model::PictureRef ref;
    ref.picture = 0;
    ref.frame = {1440, 1440, 4320, 2880};
    slide.items.push_back(ref);
    document.slides.push_back(slide);
    return document;
}

// A page read back as pixels at 72 dpi, eight document units a pixel.
SurfacePtr PageAsPixels(const model::Document &document, convert::Target target, const fs::path &folder) {
    convert::Options options;
    options.target = target;
    options.dpi = 72;
    const convert::Result result = convert::ConvertToFolder(document, folder, "page", options);
    EXPECT_EQ(result.reason, "");
    if (result.files.empty()) return nullptr;
    const fs::path file = result.files.front();
    if (target == convert::Target::Png) return ReadPng(file);
    const fs::path png = folder / "read-back.png";
    if (target == convert::Target::Pdf) {
        CommandOutput("pdftoppm -r 72 -png -singlefile " + Quoted(file) + " " + Quoted(folder / "read-back"));
        return ReadPng(png);
    }
    // librsvg, through gdk-pixbuf, reads the SVG (its 720 by 540 points as as many pixels).
    host::ErrorHandle error;
    const host::GObjectHandle<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file_at_size(file.c_str(), 720, 540, host::OutParam(error)));
    if (!pixbuf) {
        ADD_FAILURE() << (error ? error->message : "no SVG reader");
        return nullptr;
    }
    gdk_pixbuf_save(pixbuf.get(), png.c_str(), "png", nullptr, nullptr);
    return ReadPng(png);
}

TEST(RasterOps, AMaskedMetafileShowsTheFillWhereItsPictureIsEmptyOnEveryPage) {
    for (bool reversePair : {false, true}) {
        for (convert::Target target : {convert::Target::Png, convert::Target::Pdf, convert::Target::Svg}) {
            ScratchFolder scratch;
            SurfacePtr page = PageAsPixels(PictureOverFill(reversePair), target, scratch.path());
            ASSERT_TRUE(page) << InfoOf(target).name;
            const std::string label = std::string(InfoOf(target).name) + (reversePair ? ", OR then AND" : ", AND then XOR");
            auto at = [&](int x, int y) { return PixelAt(page.get(), x / 8, y / 8); };
            // The frame (1440, 1440)-(4320, 2880): stroke on its left half, the fill through its right.
            EXPECT_LT(Distance(at(2160, 2160), {kStroke.red, kStroke.green, kStroke.blue}), 8) << label;
            EXPECT_LT(Distance(at(3600, 2160), {kFill.red, kFill.green, kFill.blue}), 8) << label;
            // No row or column of another colour along the frame's edges.
            EXPECT_EQ(PixelsDifferingFrom(page.get(), 3100 / 8, 1400 / 8, 4400 / 8, 2920 / 8, {kFill.red, kFill.green, kFill.blue}), 0)
                << label;
        }
    }
}

// The real presentation's brush stroke under every title is such a pair: its
// box must not show, neither as white nor as a grey line along its edges.
TEST(RasterOps, TheRealPresentationsBrushStrokeHasNoGreyRowAlongIt) {
    const model::LoadResult loaded = model::Load(ppt95::testing::kRealPresentationPath);
    ASSERT_GE(loaded.document.slides.size(), 7u);
    model::Document page = loaded.document;
    page.slides = {loaded.document.slides[6]};
    ScratchFolder scratch;
    convert::Options options;
    options.target = convert::Target::Png;
    options.dpi = 96;
    const convert::Result result = convert::ConvertToFolder(page, scratch.path(), "page", options);
    ASSERT_EQ(result.reason, "");
    SurfacePtr image = ReadPng(result.files.front());
    ASSERT_TRUE(image);
    const int width = cairo_image_surface_get_width(image.get()), height = cairo_image_surface_get_height(image.get());
    auto yellow = [](const Pixel &p) { return p.red > 200 && p.green > 150 && p.blue < 120; };
    auto grey = [](const Pixel &p) { return Distance(p, {p.red, p.red, p.red}) < 8 && p.red > 60 && p.red < 235; };
    // The stroke's rows and columns: where its yellow is.
    int top = height, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height / 3; ++y)
        for (int x = 0; x < width; ++x)
            if (yellow(PixelAt(image.get(), x, y))) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    ASSERT_GT(right - left, width / 2) << "the stroke is drawn across the slide";
    for (int y = std::max(0, top - 12); y <= std::min(height - 1, bottom + 12); ++y) {
        int greys = 0;
        for (int x = left; x <= right; ++x) greys += grey(PixelAt(image.get(), x, y));
        EXPECT_LT(greys, (right - left) / 4) << "row " << y;
    }
}

}  // namespace
}  // namespace ppt95::render
