// Text frames laid out as PowerPoint lays them out: line spacing on every
// line, breaks at spaces and after hyphens only, bullets kept out of the
// words; and pens as wide as the document says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "convert/conversion.h"
#include "render/test_support.h"
#include "render/text_painter.h"

namespace ppt95::render {
namespace {

using namespace testing;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kUnits = 8;  // document units per point
constexpr model::Rect kSlide{0, 0, 5760, 4320};

model::Paragraph Line(const std::string &text, double size, double spacing) {
    model::Paragraph paragraph;
    paragraph.lineSpacing = {true, spacing};
    model::Run run;
    run.text = text;
    run.font = "Arial";
    run.size = size;
    paragraph.runs.push_back(run);
    return paragraph;
}

model::TextFrame Frame(std::vector<model::Paragraph> paragraphs, int32_t width = 4000) {
    model::TextFrame frame;
    frame.bounds = {800, 800, 800 + width, 3800};
    frame.paragraphs = std::move(paragraphs);
    return frame;
}

// Baselines one spaced line apart, the first one included: a spacing below
// single brings the lines closer, one above it moves them apart, and the
// first line's text stands in the middle of its spaced height.
TEST(TextLayout, EveryLineTakesItsParagraphsLineSpacing) {
    const double size = 24;
    const std::vector<DrawnLine> single =
        FrameLines(Frame({Line("One", size, 1.0), Line("Two", size, 1.0), Line("Three", size, 1.0)}));
    ASSERT_EQ(single.size(), 3u);
    for (const double spacing : {0.8, 0.85, 1.0, 1.4, 2.0}) {
        SCOPED_TRACE(spacing);
        const std::vector<DrawnLine> lines =
            FrameLines(Frame({Line("One", size, spacing), Line("Two", size, spacing), Line("Three", size, spacing)}));
        ASSERT_EQ(lines.size(), 3u);
        const double pitch = spacing * 1.2 * size * kUnits;
        EXPECT_NEAR(lines[1].baseline - lines[0].baseline, pitch, 1);
        EXPECT_NEAR(lines[2].baseline - lines[1].baseline, pitch, 1);
        EXPECT_NEAR(lines[0].baseline - single[0].baseline, (spacing - 1) * 1.2 * size * kUnits / 2, 1);
    }
}

// A paragraph of one empty line is as tall as the size in force at its end.
TEST(TextLayout, AnEmptyParagraphIsAsTallAsItsEndSize) {
    model::Paragraph empty;
    empty.endSize = 12;
    const std::vector<DrawnLine> lines = FrameLines(Frame({Line("Above", 24, 1.0), empty, Line("Below", 24, 1.0)}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[2].baseline - lines[0].baseline, (1.2 * 24 + 1.2 * 12) * kUnits, 1);
}

// Lines break at spaces and after hyphens; never after "/" of an address; a
// word wider than the frame breaks at the frame's edge.
TEST(TextLayout, LinesBreakWherePowerPointBreaksThem) {
    struct Case {
        std::string text;
        int32_t width;
    };
    const std::vector<Case> cases{
        {"Talk: http://www.utoronto.ca/ian/talks/index.html and more", 1600},
        {"resources (http://dmoz.org) and a well-known directory", 1500},
        {"xmlns=\"http://www.w3.org/TR/mathml\" and </msup> tags", 1200},
        {"averyveryverylongwordwithoutanyspaceswiderthantheframe ok", 800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<DrawnLine> lines = FrameLines(Frame({Line(c.text, 18, 1.0)}, c.width));
        ASSERT_GT(lines.size(), 1u);
        std::string joined;
        for (const DrawnLine &line : lines) {
            EXPECT_NE(line.text.back(), '/') << line.text;
            if (line.text.back() != ' ' && line.text.back() != '-' && &line != &lines.back()) {
                // Only a word wider than the frame ends a line inside it, and it fills the line.
                EXPECT_GT(line.width, c.width * 0.8) << line.text;
            }
            EXPECT_LE(line.width, c.width + 1) << line.text;
            joined += line.text;
        }
        EXPECT_EQ(joined, c.text);
    }
}

model::Document OneSlide(model::Item item) {
    model::Document document;
    model::Slide slide;
    slide.number = 1;
    slide.bounds = kSlide;
    slide.items.push_back(std::move(item));
    document.slides.push_back(std::move(slide));
    return document;
}

// The PDF's words are the text's words: the bullet is drawn, not written.
TEST(TextLayout, BulletsAreNotPartOfThePdfsWords) {
    model::Paragraph paragraph = Line("The birth of HTML", 28, 1.0);
    paragraph.bullet = model::Bullet{"\xE2\x9D\x9A", "Monotype Sorts", 28, model::Rgb{200, 150, 0}, 0};
    paragraph.firstIndent = 0;
    paragraph.indent = 300;
    ScratchFolder scratch;
    const convert::Result result = convert::ConvertToFolder(OneSlide(Frame({paragraph})), scratch.path(), "bullet", convert::Options{});
    ASSERT_EQ(result.reason, "");
    const std::string text = CommandOutput("pdftotext -raw -enc UTF-8 " + Quoted(result.files.front()) + " -");
    EXPECT_THAT(text, HasSubstr("The birth of HTML"));
    EXPECT_THAT(text, Not(HasSubstr("\xE2\x9D\x9A")));
    // And it is drawn: the bullet's place is not blank.
    convert::Options png;
    png.target = convert::Target::Png;
    png.dpi = 72;
    const convert::Result picture = convert::ConvertToFolder(OneSlide(Frame({paragraph})), scratch.path(), "bullet", png);
    ASSERT_EQ(picture.reason, "");
    const SurfacePtr image = ReadPng(picture.files.front());
    ASSERT_TRUE(image);
    EXPECT_GT(PixelsDifferingFrom(image.get(), 100, 100, 125, 140, Pixel{255, 255, 255}), 20);
}

// The ink of a column across the line, in pixels of full black.
double ThicknessOf(int32_t width, double dpi) {
    model::Shape line;
    line.kind = model::ShapeKind::Line;
    line.points = {{800, 2000}, {4000, 2000}};
    line.pen = {model::PenStyle::Solid, width, model::Rgb{0, 0, 0}};
    ScratchFolder scratch;
    convert::Options png;
    png.target = convert::Target::Png;
    png.dpi = dpi;
    const convert::Result result = convert::ConvertToFolder(OneSlide(line), scratch.path(), "pen", png);
    if (!result.reason.empty() || result.files.empty()) return -1;
    const SurfacePtr image = ReadPng(result.files.front());
    const int middle = int(2000 * dpi / 576);
    double ink = 0;
    for (int y = middle - 30; y < middle + 30; ++y) ink += (255 - PixelAt(image.get(), middle, y).red) / 255.0;
    return ink;
}

TEST(Pens, AreAsWideAsTheDocumentSays) {
    struct Case {
        double dpi;
        int32_t width;  // document units, 576 to the inch
        double pixels;  // a hairline is one
    };
    const std::vector<Case> cases{{72, 0, 1},  {72, 2, 1},  {72, 5, 1},     {72, 16, 2},    {72, 30, 3.75},
                                  {72, 60, 7.5}, {192, 2, 1}, {192, 5, 1.67}, {192, 16, 5.33}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " at " + std::to_string(c.dpi));
        EXPECT_NEAR(ThicknessOf(c.width, c.dpi), c.pixels, 0.15);
    }
}

}  // namespace
}  // namespace ppt95::render

namespace ppt95::render {
namespace {

// A hundred thousand line breaks in one paragraph, or a paragraph as long as
// a book, would run past where pango's positions wrap around and take pango
// minutes: the lines laid out keep going down, and the rest is named among
// what was not drawn.
class TooMuchText : public ::testing::TestWithParam<std::pair<std::string, int>> {};

TEST_P(TooMuchText, LinesPastWhatAFrameHoldsAreLeftOutAndSaid) {
    const auto &[piece, count] = GetParam();
    std::string text;
    for (int copy = 0; copy < count; ++copy) text += piece;
    const model::TextFrame frame = Frame({Line(text, 36, 1.0)});
    const std::vector<DrawnLine> lines = FrameLines(frame);
    ASSERT_GT(lines.size(), 1u);
    EXPECT_LT(lines.size(), size_t(count));
    for (size_t i = 1; i < lines.size(); ++i) ASSERT_GT(lines[i].baseline, lines[i - 1].baseline) << i;

    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16));
    CairoContext cr(cairo_create(surface.get()));
    DrawStats stats;
    PaintTextFrame(cr.get(), frame, stats);
    EXPECT_EQ(stats.skipped.count("text lines too far down their frame to place"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Breaks, TooMuchText,
                         ::testing::Values(std::pair<std::string, int>{"x\n", 100000},
                                           std::pair<std::string, int>{"\u00e9\u00e9 ", 40000}));

}  // namespace
}  // namespace ppt95::render
