#include "convert/conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "render/sample_slides.h"
#include "render/test_support.h"

namespace ppt95::render {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr double kReferenceDpi = 48;
const fs::path kReferences = fs::path(PPT95_SOURCE_DIR) / "render" / "testdata";

convert::Result ConvertSample(const model::Document &document, const fs::path &folder, convert::Target target, double dpi = kReferenceDpi) {
    convert::Options options;
    options.target = target;
    options.dpi = dpi;
    return convert::ConvertToFolder(document, folder, "sample", options);
}

std::vector<std::string> NamesIn(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each slide of the sample against its reference image; with
// PPT95_UPDATE_REFERENCES set the references are written anew instead.
TEST(ConvertReference, EverySampleSlideLooksAsItsReference) {
    ScratchFolder scratch;
    const convert::Result result = ConvertSample(SampleDocument(), scratch.path(), convert::Target::Png);
    ASSERT_EQ(result.reason, "");
    ASSERT_EQ(result.files.size(), 5u);
    const bool update = std::getenv("PPT95_UPDATE_REFERENCES") != nullptr;
    for (const fs::path &file : result.files) {
        const fs::path reference = kReferences / file.filename();
        if (update) {
            fs::create_directories(kReferences);
            fs::copy_file(file, reference, fs::copy_options::overwrite_existing);
            continue;
        }
        SCOPED_TRACE(file.filename().string());
        SurfacePtr drawn = ReadPng(file), expected = ReadPng(reference);
        ASSERT_TRUE(drawn);
        ASSERT_TRUE(expected) << "no reference " << reference;
        EXPECT_LT(DifferingShare(drawn.get(), expected.get()), 0.01);
    }
}

TEST(ConvertPng, PageSizeFollowsTheResolution) {
    ScratchFolder scratch;
    const convert::Result result = ConvertSample(SampleDocument(), scratch.path(), convert::Target::Png, 96);
    ASSERT_EQ(result.reason, "");
    SurfacePtr image = ReadPng(result.files.front());
    ASSERT_TRUE(image);
    EXPECT_EQ(cairo_image_surface_get_width(image.get()), 960);
    EXPECT_EQ(cairo_image_surface_get_height(image.get()), 720);
    EXPECT_EQ(result.files.front().filename(), "sample-1.png");
}

TEST(ConvertPicture, TheBitmapStandsUprightInItsFrameAndTheCropCuts) {
    ScratchFolder scratch;
    const convert::Result result = ConvertSample(SampleDocument(), scratch.path(), convert::Target::Png, 72);
    ASSERT_EQ(result.reason, "");
    SurfacePtr slide = ReadPng(scratch.path() / "sample-5.png");
    ASSERT_TRUE(slide);
    // 72 dpi: one pixel is 8 document units. The whole picture at (300, 300)-(2700, 2700).
    auto at = [&](int units_x, int units_y) { return PixelAt(slide.get(), units_x / 8, units_y / 8); };
    EXPECT_LT(Distance(at(900, 900), {kRed.red, kRed.green, kRed.blue}), 40);
    EXPECT_LT(Distance(at(2100, 900), {kGreen.red, kGreen.green, kGreen.blue}), 40);
    EXPECT_LT(Distance(at(900, 2100), {kBlue.red, kBlue.green, kBlue.blue}), 40);
    EXPECT_LT(Distance(at(2100, 2100), {kYellow.red, kYellow.green, kYellow.blue}), 40);
    // The cropped copy keeps its place but loses its left and top 600 units.
    EXPECT_LT(Distance(at(3300, 1000), {255, 255, 255}), 10);
    EXPECT_LT(Distance(at(3800, 1000), {kRed.red, kRed.green, kRed.blue}), 40);
    EXPECT_LT(Distance(at(5000, 2300), {kYellow.red, kYellow.green, kYellow.blue}), 40);
    EXPECT_EQ(result.picturesFailed, 1);
    EXPECT_EQ(result.skipped.at("picture reference outside the document"), 1);
}

TEST(ConvertPdf, OnePagePerSlideOfTheSlideSizeWithMetadataAndText) {
    ScratchFolder scratch;
    const convert::Result result = ConvertSample(SampleDocument(), scratch.path(), convert::Target::Pdf);
    ASSERT_EQ(result.reason, "");
    ASSERT_THAT(result.files, ElementsAre(scratch.path() / "sample.pdf"));
    const fs::path pdf = result.files.front();
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "5");
    EXPECT_THAT(PdfInfo(pdf, "Page size"), HasSubstr("720 x 540 pts"));
    EXPECT_EQ(PdfInfo(pdf, "Title"), "Renderer sample");
    EXPECT_EQ(PdfInfo(pdf, "Author"), "The ppt95 tests");
    EXPECT_EQ(PdfInfo(pdf, "Subject"), "Every item kind");
    const std::string text = CommandOutput("pdftotext -f 4 -l 4 " + Quoted(pdf) + " -");
    EXPECT_THAT(text, HasSubstr("Rendering check: text"));
    EXPECT_THAT(text, HasSubstr("A bulleted paragraph"));
    EXPECT_THAT(text, HasSubstr("Slide 4"));  // the slide number field
}

TEST(ConvertPdf, TheOutlineNamesEverySlideByItsTitle) {
    ScratchFolder scratch;
    const convert::Result result = ConvertSample(SampleDocument(), scratch.path(), convert::Target::Pdf);
    ASSERT_EQ(result.reason, "");
    // pdfinfo has no outline report; the outline entries are plain strings in the file.
    std::ifstream in(result.files.front(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(bytes, HasSubstr("/Outlines"));
    EXPECT_THAT(bytes, HasSubstr("(Rendering check: text)"));
    EXPECT_THAT(bytes, HasSubstr("(Slide 1)"));  // a slide without text is named by its number
}

TEST(ConvertSvg, OneFilePerSlideNamedByTheSlideNumber) {
    ScratchFolder scratch;
    model::Document document = testing::SampleDocument();
    document.slides = {document.slides[4], document.slides[1]};
    const convert::Result result = ConvertSample(document, scratch.path(), convert::Target::Svg);
    ASSERT_EQ(result.reason, "");
    EXPECT_THAT(result.files, ElementsAre(scratch.path() / "sample-5.svg", scratch.path() / "sample-2.svg"));
    std::ifstream in(result.files.front());
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(svg, HasSubstr("<svg"));
    EXPECT_THAT(svg, HasSubstr("720pt"));
}

// A selection renders exactly as the same slides of the whole document.
TEST(ConvertSelection, SelectedSlidesAreThoseOfTheWholeConversion) {
    ScratchFolder whole, part;
    const model::Document document = testing::SampleDocument();
    model::Document selection = document;
    selection.slides = {document.slides[4], document.slides[1]};
    ASSERT_EQ(ConvertSample(document, whole.path(), convert::Target::Png).reason, "");
    ASSERT_EQ(ConvertSample(selection, part.path(), convert::Target::Png).reason, "");
    for (const char *name : {"sample-5.png", "sample-2.png"}) {
        SurfacePtr a = ReadPng(whole.path() / name), b = ReadPng(part.path() / name);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(DifferingShare(a.get(), b.get(), 0), 0) << name;
    }
    EXPECT_THAT(NamesIn(part.path()), ElementsAre("sample-2.png", "sample-5.png"));
}

TEST(ConvertFiles, NothingButTheFinishedFilesIsLeft) {
    ScratchFolder scratch;
    convert::Options folder;
    folder.target = convert::Target::Html;
    folder.htmlFolder = true;
    ASSERT_EQ(ConvertSample(SampleDocument(), scratch.path(), convert::Target::Pdf).reason, "");
    ASSERT_EQ(convert::ConvertToFolder(SampleDocument(), scratch.path(), "sample", folder).reason, "");
    EXPECT_THAT(NamesIn(scratch.path()), ElementsAre("sample", "sample.pdf"));
    // A second conversion replaces the viewer folder whole.
    ASSERT_EQ(convert::ConvertToFolder(SampleDocument(), scratch.path(), "sample", folder).reason, "");
    EXPECT_THAT(NamesIn(scratch.path()), ElementsAre("sample", "sample.pdf"));
    EXPECT_THAT(NamesIn(scratch.path() / "sample"), ElementsAre("index.html", "slides", "thumbnails"));
    // The viewer as one page is one file beside them.
    ASSERT_EQ(ConvertSample(SampleDocument(), scratch.path(), convert::Target::Html).reason, "");
    EXPECT_THAT(NamesIn(scratch.path()), ElementsAre("sample", "sample.html", "sample.pdf"));
}

TEST(ConvertFiles, AFolderThatCannotBeMadeIsNamedInTheError) {
    ScratchFolder scratch;
    const fs::path blocker = scratch.path() / "plain-file";
    std::ofstream(blocker) << "not a folder";
    for (convert::Target target : {convert::Target::Pdf, convert::Target::Png, convert::Target::Svg, convert::Target::Html}) {
        const convert::Result result = ConvertSample(SampleDocument(), blocker / "out", target);
        EXPECT_THAT(result.reason, HasSubstr((blocker / "out").string()));
        EXPECT_TRUE(result.files.empty());
    }
}

TEST(ConvertFiles, AFolderWithoutWriteAccessIsNamedInTheError) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    ScratchFolder scratch;
    const fs::path locked = scratch.path() / "locked";
    fs::create_directories(locked);
    chmod(locked.c_str(), 0555);
    const convert::Result result = ConvertSample(SampleDocument(), locked, convert::Target::Pdf);
    chmod(locked.c_str(), 0755);
    EXPECT_THAT(result.reason, HasSubstr(locked.string()));
}

TEST(ConvertSkipped, UnknownPictureKindsAreCountedNotDrawn) {
    ScratchFolder scratch;
    model::Document document;
    model::Picture emf;
    emf.kind = model::PictureKind::Emf;
    emf.data = {1, 2, 3};
    document.pictures.push_back(emf);
    model::Slide slide = testing::BlankSlide(1);
    model::PictureRef ref;
    ref.picture = 0;
    ref.frame = {0, 0, 1000, 1000};
    slide.items.push_back(ref);
    slide.items.push_back(ref);
    document.slides.push_back(slide);
    const convert::Result result = ConvertSample(document, scratch.path(), convert::Target::Png);
    ASSERT_EQ(result.reason, "");
    EXPECT_EQ(result.picturesFailed, 2);
    EXPECT_EQ(result.skipped.at("picture of an unsupported kind"), 2);
}

}  // namespace
}  // namespace ppt95::render

namespace ppt95::render {
namespace {

TEST(ConvertShapes, TheEllipseToolDrawsTheEllipseInsideItsBox) {
    ScratchFolder scratch;
    model::Document document;
    model::Slide slide = testing::BlankSlide(1);
    model::Shape ellipse;
    ellipse.kind = model::ShapeKind::Ellipse;
    ellipse.bounds = {800, 800, 2400, 2400};
    ellipse.pen.style = model::PenStyle::None;
    ellipse.brush.kind = model::BrushKind::Solid;
    ellipse.brush.colour = model::Rgb{255, 0, 0};
    slide.items.push_back(ellipse);
    document.slides.push_back(slide);
    const convert::Result result = ConvertSample(document, scratch.path(), convert::Target::Png, 72);
    ASSERT_EQ(result.reason, "");
    SurfacePtr image = ReadPng(result.files.front());
    ASSERT_TRUE(image);
    auto at = [&](int x, int y) { return PixelAt(image.get(), x / 8, y / 8); };  // 8 units a pixel
    EXPECT_LT(Distance(at(1600, 1600), {255, 0, 0}), 10);     // the centre
    EXPECT_LT(Distance(at(1600, 820), {255, 0, 0}), 40);      // the top of the ellipse
    EXPECT_LT(Distance(at(850, 850), {255, 255, 255}), 10);   // the box's corner stays clear
}

// The rows of the page that hold ink, from the top.
std::vector<int> InkedRows(cairo_surface_t *image) {
    std::vector<int> rows;
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    for (int y = 0; y < height; ++y)
        if (PixelsDifferingFrom(image, 0, y, width, y + 1, {255, 255, 255}) > 0) rows.push_back(y);
    return rows;
}

// Where the ink of each paragraph starts: the first row after each gap.
std::vector<int> ParagraphTops(const model::TextFrame &frame) {
    ScratchFolder scratch;
    model::Document document;
    model::Slide slide = testing::BlankSlide(1);
    slide.items.push_back(frame);
    document.slides.push_back(slide);
    const convert::Result result = ConvertSample(document, scratch.path(), convert::Target::Png, 72);
    EXPECT_EQ(result.reason, "");
    SurfacePtr image = ReadPng(result.files.front());
    std::vector<int> tops;
    int last = -2;
    for (int row : InkedRows(image.get())) {
        if (row > last + 1) tops.push_back(row);
        last = row;
    }
    return tops;
}

// Double spacing doubles the distance from one line to the next, between
// paragraphs too, and gives the first line its spacing as the others: half
// the extra room above its text, half below (the real presentation's cross
// on page 14 strikes its text only so).
TEST(ConvertText, LineSpacingSpacesEveryLineOfTheFrame) {
    auto frame = [](double spacing) {
        model::Paragraph first = testing::Para({testing::TextRun("HHH")});
        model::Paragraph second = testing::Para({testing::TextRun("HHH")});
        first.lineSpacing = second.lineSpacing = model::Spacing{true, spacing};
        return testing::Frame({576, 576, 4608, 3456}, {first, second});
    };
    const std::vector<int> single = ParagraphTops(frame(1)), twice = ParagraphTops(frame(2));
    ASSERT_EQ(single.size(), 2u);
    ASSERT_EQ(twice.size(), 2u);
    const int line = single[1] - single[0];  // 72 pixels an inch: one pixel a point
    EXPECT_NEAR(line, 24 * 1.15, 4);
    EXPECT_NEAR(twice[1] - twice[0], 2 * line, 2);
    EXPECT_NEAR(twice[0] - single[0], line / 2, 2);
}

// A frame claiming to be some thirty miles wide is laid out with the few tab
// stops a line can use, not a stop every inch of its claimed width.
TEST(ConvertText, AFrameOfAnyClaimedWidthIsLaidOutAndDrawn) {
    ScratchFolder scratch;
    model::Document document;
    model::Slide slide = testing::BlankSlide(1);
    slide.items.push_back(testing::Frame({0, 576, 1 << 30, 1152}, {testing::Para({testing::TextRun("Left\tRight")})}));
    document.slides.push_back(slide);
    const convert::Result result = ConvertSample(document, scratch.path(), convert::Target::Pdf);
    EXPECT_EQ(result.reason, "");
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_THAT(CommandOutput("pdftotext " + Quoted(result.files.front()) + " -"), HasSubstr("Left"));
}

// Found by the render fuzz target (a few bytes of the writer's dual-storage
// file changed): a text frame reaching from near -2^31 overflowed its width
// in 32 bits, which the sanitizer build reports.
TEST(ConvertText, AFrameFromTheFarLeftIsDrawnWithoutOverflow) {
    ScratchFolder scratch;
    model::Document document;
    model::Slide slide = testing::BlankSlide(1);
    slide.items.push_back(testing::Frame({-2147483168, 576, 5280, 1152}, {testing::Para({testing::TextRun("Far")})}));
    document.slides.push_back(slide);
    EXPECT_EQ(ConvertSample(document, scratch.path(), convert::Target::Pdf).reason, "");
}

// A wide rounded box rounds with circles: its corner sizes are shares of
// the width and of the height, three to one here, and the smaller holds.
TEST(ConvertShapes, AWideRoundedBoxHasRoundCorners) {
    model::Document document;
    model::Slide slide = BlankSlide(1);
    model::Shape box = Boxed(model::ShapeKind::RoundedBox, {600, 600, 3600, 1600}, SolidPen(kBlack, 0, model::PenStyle::None), SolidBrush(kBlack));
    box.corner = {1200, 400};
    slide.items.push_back(box);
    document.slides.push_back(slide);
    ScratchFolder scratch;
    const convert::Result result = ConvertSample(document, scratch.path(), convert::Target::Png, 72);
    ASSERT_EQ(result.reason, "");
    SurfacePtr image = ReadPng(result.files.front());
    ASSERT_TRUE(image);
    // 8 units a pixel. On the edges just past a round corner's 200 units,
    // outside an elliptical corner of 600 by 200.
    auto at = [&](int x, int y) { return PixelAt(image.get(), x / 8, y / 8); };
    EXPECT_LT(Distance(at(600 + 230, 600 + 24), {0, 0, 0}), 40);
    EXPECT_LT(Distance(at(600 + 24, 600 + 230), {0, 0, 0}), 40);
    // Outside the circle, in the corner itself.
    EXPECT_LT(Distance(at(600 + 30, 600 + 30), {255, 255, 255}), 40);
}

// An SVG page's words are text over the drawing: transparent, each line on
// its baseline, a turned frame turned as drawn.
TEST(ConvertSvg, ThePagesWordsAreTextTurnedWithTheirFrame) {
    ScratchFolder scratch;
    const convert::Result result = ConvertSample(SampleDocument(), scratch.path(), convert::Target::Svg);
    ASSERT_EQ(result.reason, "");
    std::ifstream in(scratch.path() / "sample-4.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(svg, HasSubstr("<g id=\"text-layer\" fill=\"#000\" fill-opacity=\"0\""));
    EXPECT_THAT(svg, HasSubstr("font-family=\"Liberation Mono, monospace\""));
    EXPECT_THAT(svg, HasSubstr("<g transform=\"rotate(-20.00 "));
    EXPECT_THAT(svg, HasSubstr(">Turned </tspan><tspan"));  // a word each
    EXPECT_LT(svg.find(">Rendering </tspan>"), svg.find(">Turned </tspan>"));
    EXPECT_EQ(svg.rfind("</svg>"), svg.size() - 7);
}

}  // namespace
}  // namespace ppt95::render
