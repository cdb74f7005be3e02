// The model the builder makes of documents the project writes itself: what
// each slide draws, with its colours, pens, brushes, transforms, text runs,
// bullets, tabs, fields and properties.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/property_set_writer.h"
#include "host/writer/sample_document.h"

namespace ppt95::model {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// Builds small documents in memory, loads them back and compares the resulting model with expected
// values, so each loaded expectation rests on the writer as much as on the reader. Tests that look
// only at the sample share one loaded copy; tests that need special input change a fresh plan, by
// replacing the third slide's content or adding property streams, and load that. A slide's items
// form one list in drawing order, the master's before its own. The helpers filter that list
// without reordering it, which is why the tests can address items by index.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kRed{204, 0, 0};
constexpr Rgb kBlue{0, 102, 204};
constexpr Rgb kGreen{0, 153, 0};
constexpr Rgb kCream{255, 255, 204};

// Serialises the plan to streams, wraps them in a compound file and loads the bytes. The failure
// check is an EXPECT because an ASSERT cannot be used in a function that returns a value; after a
// failed load the test therefore goes on with whatever document came back, and callers guard their
// indexing with ASSERT_EQ on sizes or with at().
Document LoadPlan(const writer::DocumentPlan &plan, writer::ByteOrder order = writer::ByteOrder::kLittle) {
    const LoadResult result = LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(plan, order)));
    EXPECT_EQ(result.failure, Failure::None) << result.reason;
    return result.document;
}

// Loads the sample on the first call and keeps it until the program ends, so pointers into its
// slides stay valid across helpers and tests. A load failure is reported only in the test that
// happens to call this first. The document is shared, so a test that needs changes must load its
// own plan.
const Document &Sample() {
    static const Document document = LoadPlan(writer::SampleDocument());
    return document;
}

// Returns pointers into slide.items, in list order, for the items that hold a T. They are valid
// only while the slide lives and its item list is unchanged, so never pass a temporary slide.
template <class T>
std::vector<const T *> ItemsOf(const Slide &slide) {
    std::vector<const T *> found;
    for (const Item &item : slide.items) {
        // get_if gives null when the variant holds another alternative, so other kinds of item are
        // skipped without an exception.
        if (const auto *typed = std::get_if<T>(&item)) found.push_back(typed);
    }
    return found;
}

// Leaves out the frames that came from the master. What remains keeps its order, so on the
// sample's first two slides index 0 is the title and index 1 the body.
std::vector<const TextFrame *> OwnFrames(const Slide &slide) {
    std::vector<const TextFrame *> own;
    for (const TextFrame *frame : ItemsOf<TextFrame>(slide)) {
        if (!frame->fromMaster) own.push_back(frame);
    }
    return own;
}

TEST(SampleDocument, SlidesHaveTheirBoxPaletteAndBackground) {
    const Document &document = Sample();
    ASSERT_EQ(document.slides.size(), 3u);
    const Slide &title = document.slides[0];
    // At 576 units to the inch, 5760 by 4320 is a slide of 10 by 7.5 inches.
    EXPECT_EQ(title.bounds, (Rect{0, 0, 5760, 4320}));
    EXPECT_EQ(title.unitsPerInch, 576);
    // Three schemes of eight colours make 24. The ASSERT also protects the index 3 below.
    ASSERT_EQ(title.palette.size(), 24u);  // the slide's scheme and the two masters'
    EXPECT_EQ(title.palette[3], kNavy);
    // The title master's shaded background.
    EXPECT_EQ(title.background.kind, BrushKind::Gradient);
    EXPECT_EQ(title.background.colour, kCream);
    EXPECT_EQ(title.background.gradient.angle, 180);
    // A gradient has no single colour; the plain background colour is expected to be the
    // gradient's main colour, the same cream as above.
    EXPECT_EQ(title.backgroundColour, kCream);
    const Slide &bullets = document.slides[1];
    EXPECT_EQ(bullets.background.kind, BrushKind::Solid);
    EXPECT_EQ(bullets.background.colour, kWhite);
}

TEST(SampleDocument, RunsCarryFontSizeStyleAndColour) {
    const Slide &title = Sample().slides[0];
    const std::vector<const TextFrame *> frames = OwnFrames(title);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[0]->paragraphs.size(), 1u);
    // Run needs its namespace here: a TEST body is a member of a class derived from testing::Test,
    // whose own member function Run would be found first. at(0) throws when there are no runs,
    // which fails the test instead of reading past the end.
    const model::Run &bold = frames[0]->paragraphs[0].runs.at(0);
    EXPECT_EQ(bold.text, "ppt95 import filter");
    EXPECT_EQ(bold.font, "Times New Roman");
    EXPECT_EQ(bold.size, 44);
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.italic);
    EXPECT_EQ(bold.colour, kNavy);
    ASSERT_EQ(frames[1]->paragraphs.size(), 2u);
    const model::Run &italic = frames[1]->paragraphs[1].runs.at(0);
    EXPECT_EQ(italic.text, "written by the project itself");
    EXPECT_EQ(italic.font, "Arial");
    EXPECT_EQ(italic.size, 28);
    EXPECT_TRUE(italic.italic);
    EXPECT_FALSE(italic.bold);
    EXPECT_EQ(italic.colour, kBlack);
    EXPECT_EQ(frames[1]->paragraphs[0].alignment, Alignment::Centre);
    // The title is the text of the first own frame. text() puts a line break between paragraphs,
    // across frames too: one paragraph from the title and two from the second frame give three
    // lines.
    EXPECT_EQ(title.title(), "ppt95 import filter");
    EXPECT_EQ(title.text(), "ppt95 import filter\nA demo presentation\nwritten by the project itself");
}

TEST(SampleDocument, BulletsAndTabStops) {
    const Slide &slide = Sample().slides[1];
    const std::vector<const TextFrame *> frames = OwnFrames(slide);
    ASSERT_EQ(frames.size(), 2u);
    const TextFrame &body = *frames[1];
    ASSERT_EQ(body.paragraphs.size(), 3u);
    // The three paragraphs are expected to carry the same bullet; the ASSERT on has_value comes
    // first because the checks after it dereference the optional.
    for (const Paragraph &paragraph : body.paragraphs) {
        ASSERT_TRUE(paragraph.bullet.has_value());
        EXPECT_EQ(paragraph.bullet->character, "\u2022");  // 0x95 of Windows-1252
        EXPECT_EQ(paragraph.bullet->colour, kRed);
        // The bullet's size is relative to its text: nine tenths of 28 is 25.2. The tolerance
        // accepts about 25.0 to 25.4, so a slightly rounded size still passes.
        EXPECT_NEAR(paragraph.bullet->size, 28 * 0.9, 0.2);
        EXPECT_EQ(paragraph.level, 0);
    }
    EXPECT_EQ(body.paragraphs[2].text(), "Text with bullets");
    ASSERT_EQ(body.tabs.size(), 2u);
    EXPECT_EQ(body.tabs[0].kind, TabKind::Decimal);
    EXPECT_EQ(body.tabs[0].position, 720);
    EXPECT_EQ(body.tabs[1].kind, TabKind::Right);
    EXPECT_EQ(body.tabs[1].position, 1440);
}

TEST(SampleDocument, MasterFramesComeFirstWithTheirFields) {
    const Slide &slide = Sample().slides[1];
    // Collects the opposite half of what OwnFrames returns. The expected order is date, slide
    // number, footer text, and the indexes below depend on it.
    std::vector<const TextFrame *> master;
    for (const TextFrame *frame : ItemsOf<TextFrame>(slide)) {
        if (frame->fromMaster) master.push_back(frame);
    }
    ASSERT_EQ(master.size(), 3u);
    const model::Run &date = master[0]->paragraphs.at(0).runs.at(0);
    EXPECT_EQ(date.field, FieldKind::Date);
    // Only the shape of the date is checked here, since the test sets no saved time of its own.
    // The Properties test sets one and compares the exact date.
    EXPECT_THAT(date.text, MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}"));
    const model::Run &number = master[1]->paragraphs.at(0).runs.at(0);
    EXPECT_EQ(number.field, FieldKind::SlideNumber);
    // Slide numbers count from 1, so slides[1] shows "2". The field sits on the master, yet its
    // text is that of the slide being drawn.
    EXPECT_EQ(number.text, "2");
    EXPECT_EQ(master[1]->paragraphs[0].alignment, Alignment::Right);
    EXPECT_EQ(master[2]->text(), "ppt95 demo deck");
    EXPECT_EQ(master[2]->paragraphs[0].runs[0].colour, kGrey);
    // The master's frames are not the slide's own text.
    EXPECT_EQ(slide.text().find("ppt95 demo deck"), std::string::npos);
    EXPECT_EQ(slide.title(), "What it reads");
    // Finds the first text frame in the whole item list, not in a filtered one, to prove that
    // master text is drawn before, and so beneath, the slide's own.
    const auto first = std::find_if(slide.items.begin(), slide.items.end(),
                                    [](const Item &item) { return std::holds_alternative<TextFrame>(item); });
    // Must stop the test here: dereferencing the end iterator on the next line would be undefined.
    ASSERT_NE(first, slide.items.end());
    EXPECT_TRUE(std::get<TextFrame>(*first).fromMaster);
}

TEST(SampleDocument, ShapesWithPensAndBrushes) {
    const Slide &slide = Sample().slides[1];
    // Keeps polygons only, because the slide's shape list can also hold shapes of other kinds and
    // those of the master.
    std::vector<const Shape *> polygons;
    for (const Shape *shape : ItemsOf<Shape>(slide)) {
        if (shape->kind == ShapeKind::Polygon) polygons.push_back(shape);
    }
    ASSERT_EQ(polygons.size(), 2u);
    const Shape &star = *polygons[0];
    EXPECT_EQ(star.points.size(), 10u);
    EXPECT_EQ(star.bounds, (Rect{3840, 1320, 5160, 2520}));
    EXPECT_EQ(star.brush.kind, BrushKind::Solid);
    EXPECT_EQ(star.brush.colour, kGreen);
    EXPECT_EQ(star.pen.colour, kBlack);
    const Shape &diamond = *polygons[1];
    // The corners are the middles of the sides of the box 3960, 2760, 5040, 3600, whose centre is
    // (4500, 3180). ElementsAre compares position by position, so the order counts as well: top,
    // right, bottom, left.
    EXPECT_THAT(diamond.points, ElementsAre(Point{4500, 2760}, Point{5040, 3180}, Point{4500, 3600}, Point{3960, 3180}));
    EXPECT_EQ(diamond.brush.kind, BrushKind::Pattern);
    EXPECT_EQ(diamond.brush.colour, kBlue);
    // A pattern is drawn in two colours, so the background is checked beside the main colour; the
    // solid brush above needs only one.
    EXPECT_EQ(diamond.brush.background, kWhite);
    EXPECT_THAT(diamond.brush.pattern, ElementsAre(0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD));
}

TEST(SampleDocument, LinesArcsPolygonsAndAPicture) {
    const Document &document = Sample();
    const Slide &slide = document.slides[2];
    std::vector<const Shape *> lines, arcs, polygons;
    for (const Shape *shape : ItemsOf<Shape>(slide)) {
        if (shape->kind == ShapeKind::Line) lines.push_back(shape);
        if (shape->kind == ShapeKind::Arc) arcs.push_back(shape);
        if (shape->kind == ShapeKind::Polygon) polygons.push_back(shape);
    }
    ASSERT_EQ(lines.size(), 2u);  // the master's rule and the slide's own line
    EXPECT_THAT(lines[1]->points, ElementsAre(Point{600, 1200}, Point{5160, 1200}));
    EXPECT_EQ(lines[1]->pen.style, PenStyle::Solid);
    // With 576 units to the inch and 72 points to the inch, a point is 8 units, so 3 points are
    // 24.
    EXPECT_EQ(lines[1]->pen.width, 24);  // width index 2: the author's 3 points
    EXPECT_EQ(lines[1]->pen.colour, kRed);  // an explicit colour
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0]->bounds, (Rect{600, 1320, 2280, 3000}));
    EXPECT_EQ(arcs[0]->startAngle, 0);
    // Angles are in tenths of a degree, so 0 to 900 is a quarter of the ellipse.
    EXPECT_EQ(arcs[0]->endAngle, 900);
    EXPECT_EQ(arcs[0]->brush.kind, BrushKind::None);
    ASSERT_EQ(polygons.size(), 1u);
    // The five corners are kept in the order they are joined, and the first is not repeated at the
    // end to close the figure.
    EXPECT_THAT(polygons[0]->points, ElementsAre(Point{2640, 3000}, Point{3120, 1440}, Point{3600, 3000},
                                                 Point{2880, 2400}, Point{3360, 2400}));
    EXPECT_EQ(polygons[0]->brush.colour, kCream);
    const std::vector<const PictureRef *> pictures = ItemsOf<PictureRef>(slide);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->frame, (Rect{3960, 1440, 5160, 2640}));
    // The crop is given in slide units, not as a fraction: the frame is 5160 - 3960 = 1200 wide,
    // and five hundredths of that is 60. Top and bottom stay at 0.
    EXPECT_EQ(pictures[0]->crop, (Rect{60, 0, 60, 0}));  // five hundredths of the width from each side
    ASSERT_EQ(document.pictures.size(), 1u);
    EXPECT_EQ(document.pictures[0].kind, PictureKind::Wmf);
    // Holds slide numbers counted from 1, so the picture on slides[2] is listed under 3.
    EXPECT_THAT(document.pictures[0].slides, ElementsAre(3));
    EXPECT_EQ(document.pictures[0].data.size(), document.pictures[0].length);
}

TEST(SampleDocument, BothByteOrdersGiveTheSameText) {
    const Document big = LoadPlan(writer::SampleDocument(), writer::ByteOrder::kBig);
    EXPECT_EQ(big.byteOrder, ByteOrder::BigEndian);
    // Sample() is the little-endian load of the same plan. The sizes must agree before the loop
    // indexes both lists.
    ASSERT_EQ(big.slides.size(), Sample().slides.size());
    for (size_t index = 0; index < big.slides.size(); ++index) {
        EXPECT_EQ(big.slides[index].text(), Sample().slides[index].text());
    }
    EXPECT_EQ(big.fonts, Sample().fonts);
}

TEST(Transforms, QuarterTurnsAndRotationsStayWithTheirShape) {
    writer::DocumentPlan plan = writer::SampleDocument();
    // The shift binds tighter than the or, so this is 0x1000: shape kind 0, the diamond, in the
    // low bits and orientation 1 from bit 12 up.
    constexpr uint32_t kDiamondTurnedOnce = 0 | 1u << 12;  // orientation code 1: a quarter turn
    writer::ObjectFields turned;
    turned.kind = kDiamondTurnedOnce;
    turned.box = {1000, 2000, 5000, 4000};
    writer::ObjectFields tilted;
    tilted.kind = 0;
    tilted.box = {1000, 2000, 5000, 4000};
    tilted.rotation = 480;  // thirty degrees in sixteenths
    writer::StyleFields style;
    style.fillKind = 1;
    style.fillColour1 = writer::SchemeColour(6);
    // Only the slide's own content is replaced. The master still adds its shapes, hence the filter
    // on polygons after loading.
    plan.slides[2].content = {writer::ShapeItem{turned, style, std::nullopt},
                              writer::ShapeItem{tilted, style, std::nullopt}};
    const Document document = LoadPlan(plan);
    std::vector<const Shape *> shapes;
    for (const Shape *shape : ItemsOf<Shape>(document.slides.at(2))) {
        if (shape->kind == ShapeKind::Polygon) shapes.push_back(shape);
    }
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_EQ(shapes[0]->transforms.size(), 1u);
    EXPECT_EQ(shapes[0]->transforms[0].kind, Transform::Kind::Rotation);
    EXPECT_EQ(shapes[0]->transforms[0].centre, (Point{3000, 3000}));
    EXPECT_EQ(shapes[0]->transforms[0].angle, 900);
    // The box is 4000 wide and 2000 high around (3000, 3000). Swapping the half sizes gives 3000 ±
    // 1000 across and 3000 ± 2000 down; the quarter turn about the same centre then brings the
    // shape back into the box asked for.
    EXPECT_EQ(shapes[0]->bounds, (Rect{2000, 1000, 4000, 5000}));  // drawn in the exchanged box
    EXPECT_EQ(shapes[0]->brush.colour, kRed);
    // One transform, not two, shows that the quarter turn of the shape before was dropped. Its
    // angle goes from sixteenths to tenths of a degree: 480 / 16 = 30 degrees, stored as 300.
    ASSERT_EQ(shapes[1]->transforms.size(), 1u);
    EXPECT_EQ(shapes[1]->transforms[0].angle, 300);
    // The identity list after each shape: nothing carries over.
    const auto lines = ItemsOf<Shape>(document.slides.at(1));
    for (const Shape *shape : lines) EXPECT_TRUE(shape->transforms.empty());
}

// The slide's own shapes: those after the master's.
std::vector<const Shape *> LastShapes(const Slide &slide, size_t count) {
    // Takes the last `count` shapes, which are the slide's own only if each content item yields
    // exactly one shape. If one yielded none, a master shape would move into the result and the
    // comparisons by index would shift.
    std::vector<const Shape *> shapes = ItemsOf<Shape>(slide);
    // The size check keeps the subtraction from passing the beginning of the vector. With four
    // shapes and a count of three, the first is erased.
    if (shapes.size() > count) shapes.erase(shapes.begin(), shapes.end() - static_cast<long>(count));
    return shapes;
}

// The third slide of the sample with other content, as the builder reads it.
const Slide &ThirdSlideWith(std::vector<writer::ContentItem> content, Document &document) {
    // The result refers into the caller's `document`, which must outlive it, as must any frame or
    // shape pointers taken from it. Loading into the same variable again invalidates them.
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.slides[2].content = std::move(content);
    document = LoadPlan(plan);
    return document.slides.at(2);
}

// 2000 wide and 1000 high, with its centre at (2000, 1500); the rotation test below expects that
// centre.
constexpr writer::Box kShapeBox{1000, 1000, 3000, 2000};

TEST(Shapes, EachBoxPrimitiveIsTheShapeItDraws) {
    struct Case {
        uint32_t kind;  // the object atom's shape kind
        ShapeKind shape;
    };
    const Case cases[] = {{4093, ShapeKind::Box}, {4094, ShapeKind::RoundedBox}, {4095, ShapeKind::Ellipse}};
    std::vector<writer::ContentItem> content;
    for (const Case &c : cases) {
        writer::ObjectFields object;
        object.kind = c.kind;
        object.box = kShapeBox;
        // With neither line nor fill the shape would paint nothing, but it is still expected in
        // the model with its kind and bounds.
        content.push_back(writer::ShapeItem{object, writer::NoLineNoFill(), std::nullopt});
    }
    Document document;
    const std::vector<const Shape *> shapes = LastShapes(ThirdSlideWith(content, document), std::size(cases));
    ASSERT_EQ(shapes.size(), std::size(cases));
    for (size_t index = 0; index < shapes.size(); ++index) {
        EXPECT_EQ(shapes[index]->kind, cases[index].shape) << cases[index].kind;
        EXPECT_EQ(shapes[index]->bounds, (Rect{1000, 1000, 3000, 2000})) << cases[index].kind;
    }
}

TEST(Shapes, ShadingsAreLinearOrFromTheirFocus) {
    constexpr uint8_t kShadedFill = 5;
    constexpr uint32_t kTwoColours = 0x01000000;
    struct Case {
        uint32_t code;  // the shading code: direction or focus
        GradientKind kind;
        int focusX, focusY, angle;
    };
    // The linear cases are told apart by focusX and angle, the others by the focus point, with the
    // angle left at 0. Each code is joined with the two-colour flag before writing, so 0x203 goes
    // out as 0x01000203.
    const Case cases[] = {
        {1, GradientKind::Linear, 0, 0, 180},     {0x203, GradientKind::Linear, 50, 0, 45},
        {6, GradientKind::FromFocus, 50, 50, 0},  {0x305, GradientKind::FromFocus, 100, 100, 0},
    };
    std::vector<writer::ContentItem> content;
    for (const Case &c : cases) {
        writer::ObjectFields object;
        object.kind = 4093;
        object.box = kShapeBox;
        writer::StyleFields style;
        style.fillKind = kShadedFill;
        style.fillColour1 = writer::SchemeColour(6);
        style.fillColour2 = writer::SchemeColour(1);
        style.fillCode = kTwoColours | c.code;
        content.push_back(writer::ShapeItem{object, style, std::nullopt});
    }
    Document document;
    const std::vector<const Shape *> shapes = LastShapes(ThirdSlideWith(content, document), std::size(cases));
    ASSERT_EQ(shapes.size(), std::size(cases));
    for (size_t index = 0; index < shapes.size(); ++index) {
        const Case &c = cases[index];
        const Brush &brush = shapes[index]->brush;
        // Checked first, and with ASSERT, because the gradient values mean something only for a
        // gradient brush. The code is printed so that a failure names its case.
        ASSERT_EQ(brush.kind, BrushKind::Gradient) << c.code;
        EXPECT_EQ(brush.gradient.kind, c.kind) << c.code;
        EXPECT_EQ(brush.gradient.focusX, c.focusX) << c.code;
        EXPECT_EQ(brush.gradient.focusY, c.focusY) << c.code;
        EXPECT_EQ(brush.gradient.angle, c.angle) << c.code;
    }
}

TEST(TextFrames, WrapAndAnchorComeFromTheTextFlags) {
    struct Case {
        uint16_t wordFlags;  // bits 2-3: 1 wraps the words
        uint32_t anchorFlags;  // bits 4-7: 0 top, 1 middle, 2 bottom
        bool wrap;
        VerticalAnchor anchor;
    };
    // The wrap field is 0x04 >> 2 = 1. The anchor field is 0x10 >> 4 = 1 for middle and 0x20 >> 4
    // = 2 for bottom; the last case has 3, outside the named values, and is expected to fall back
    // to top.
    const Case cases[] = {
        {0x04, 0x00, true, VerticalAnchor::Top},
        {0x00, 0x10, false, VerticalAnchor::Middle},
        {0x04, 0x20, true, VerticalAnchor::Bottom},
        {0x00, 0x30, false, VerticalAnchor::Top},
    };
    std::vector<writer::ContentItem> content;
    for (const Case &c : cases) {
        writer::TextPlan text = writer::MakeText("Anchored", kShapeBox);
        text.flags.w = c.wordFlags;
        text.flags.d = c.anchorFlags;
        content.push_back(writer::TextItem{text});
    }
    Document document;
    // Master frames are left out, so frame and case share the same index.
    const std::vector<const TextFrame *> frames = ThirdSlideWith(content, document).ownFrames();
    ASSERT_EQ(frames.size(), std::size(cases));
    for (size_t index = 0; index < frames.size(); ++index) {
        EXPECT_EQ(frames[index]->wrap, cases[index].wrap) << index;
        EXPECT_EQ(frames[index]->anchor, cases[index].anchor) << index;
        EXPECT_EQ(frames[index]->text(), "Anchored");
    }
}

// Vertical text is a frame turned a quarter further than its shape turns it;
// a frame neither turned nor vertical has no rotation.
TEST(TextFrames, VerticalTextIsAFrameTurnedAboutItsShapesCentre) {
    constexpr uint32_t kVerticalText = 0x100;
    struct Case {
        uint32_t flags;
        int32_t rotation;  // the shape's, in sixteenths of a degree
        std::optional<int32_t> angle;
    };
    // Results are in tenths of a degree. Vertical text alone gives 2700; a shape turned by 720 /
    // 16 = 45 degrees adds 450, which makes 3150; without the flag only the 450 remains. No turn
    // at all must give an empty optional, not an angle of 0.
    const Case cases[] = {{kVerticalText, 0, 2700}, {kVerticalText, 720, 3150}, {0, 720, 450}, {0, 0, std::nullopt}};
    std::vector<writer::ContentItem> content;
    for (const Case &c : cases) {
        writer::ObjectFields object;
        object.kind = 4093;
        object.box = kShapeBox;
        object.rotation = c.rotation;
        object.textRotation = 1;
        // A 1000 by 1000 square in the middle of the shape's box. Both boxes have their centre at
        // (2000, 1500), and a quarter turn about it maps the square onto itself, so the expected
        // bounds are simply the ones written here.
        writer::TextPlan text = writer::MakeText("Turned", {1500, 1000, 2500, 2000});
        text.flags.d = c.flags;
        content.push_back(writer::ShapeItem{object, writer::NoLineNoFill(), text});
    }
    Document document;
    const std::vector<const TextFrame *> frames = ThirdSlideWith(content, document).ownFrames();
    ASSERT_EQ(frames.size(), std::size(cases));
    for (size_t index = 0; index < frames.size(); ++index) {
        const std::optional<Transform> &rotation = frames[index]->rotation;
        // Both sides must agree on whether there is a rotation; the check below then reads it only
        // when it is present.
        ASSERT_EQ(rotation.has_value(), cases[index].angle.has_value()) << index;
        if (rotation) {
            EXPECT_EQ(rotation->angle, cases[index].angle) << index;
            EXPECT_EQ(rotation->centre, (Point{2000, 1500})) << index;
        }
        EXPECT_EQ(frames[index]->bounds, (Rect{1500, 1000, 2500, 2000})) << index;
    }
}

// Text in a symbol font reads as the characters it shows, in the model and
// so in every output; the bullets of a symbol font too.
TEST(TextRuns, SymbolFontCodesBecomeTheCharactersTheyShow) {
    constexpr int16_t kTimes = 0;
    constexpr int16_t kWingdings = 3;  // in the sample's font list
    writer::TextPlan text = writer::MakeText("lulu", kShapeBox);
    // Two runs of two characters cover the four letters of "lulu": the first "lu" in the symbol
    // font, the second in the text font.
    text.characterRuns = {writer::CharacterRunEntry{}, writer::CharacterRunEntry{}};
    text.characterRuns[0].charCount = 2;
    text.characterRuns[0].fontRef = kWingdings;
    text.characterRuns[0].fontSize = 20;
    text.characterRuns[1].charCount = 2;
    text.characterRuns[1].fontRef = kTimes;
    text.characterRuns[1].fontSize = 20;
    text.paragraphRuns[0].hasBullet = 1;
    text.paragraphRuns[0].bulletHasFont = 1;
    text.paragraphRuns[0].bulletFontRef = 2;
    text.paragraphRuns[0].bulletFont = kWingdings;
    // 0x75 is the letter u, the same code as the second character of the first run, so bullet and
    // text are expected to become the same diamond.
    text.paragraphRuns[0].bulletChar = 0x75;
    Document document;
    const Slide &slide = ThirdSlideWith({writer::TextItem{text}}, document);
    const std::vector<const Paragraph *> paragraphs = slide.ownParagraphs();
    ASSERT_EQ(paragraphs.size(), 1u);
    ASSERT_EQ(paragraphs[0]->runs.size(), 2u);
    EXPECT_EQ(paragraphs[0]->runs[0].font, "Wingdings");
    EXPECT_EQ(paragraphs[0]->runs[0].text, "\u25CF\u25C6");
    // The same two letters stay letters here, which shows that the font of the run decides the
    // conversion, not the character code.
    EXPECT_EQ(paragraphs[0]->runs[1].text, "lu");
    EXPECT_EQ(slide.text(), "\u25CF\u25C6lu");
    ASSERT_TRUE(paragraphs[0]->bullet.has_value());
    EXPECT_EQ(paragraphs[0]->bullet->character, "\u25C6");
}

TEST(Properties, StandardAndUserDefinedWithTheirTypes) {
    writer::DocumentPlan plan = writer::SampleDocument();
    constexpr uint64_t kTicksPerSecond = 10000000;
    constexpr uint64_t kSecondsTo2000 = 12591158400;  // 1601-01-01 to 2000-01-01
    const uint64_t savedTicks = (kSecondsTo2000 + 13 * 3600 + 45 * 60) * kTicksPerSecond;
    using namespace writer::property_id;
    plan.extraStreams[writer::kSummaryStreamName] =
        writer::PropertySetWriter()
            .Add(writer::PropertySection::Summary()
                     .CodePage(1252)
                     .String(kTitle, "Quarterly \x93review\x94")
                     .String(kAuthor, "A. Author")
                     .Time(13, savedTicks))
            .Build();
    plan.extraStreams[writer::kDocumentSummaryStreamName] =
        writer::PropertySetWriter()
            .Add(writer::PropertySection::DocumentSummary().CodePage(1252).String(kCompany, "Example Ltd"))
            .Add(writer::PropertySection::UserDefined()
                     .Dictionary({{2, "Pages"}, {3, "Ratio"}, {4, "Approved"}, {5, "Owner"}})
                     .Integer(2, 12)
                     .Double(3, 0.75)
                     .Boolean(4, true)
                     .String(5, "Legal"))
            .Build();
    const Document document = LoadPlan(plan);
    auto value = [&](const char *name) -> Property::Value {
        const Property *property = document.property(name);
        if (property == nullptr) property = document.userProperty(name);
        return property != nullptr ? property->value : Property::Value{};
    };
    EXPECT_EQ(std::get<std::string>(value("title")), "Quarterly \u201Creview\u201D");
    EXPECT_EQ(std::get<std::string>(value("author")), "A. Author");
    EXPECT_EQ(std::get<std::string>(value("company")), "Example Ltd");
    EXPECT_EQ(std::get<Time>(value("last saved")).Iso8601(), "2000-01-01T13:45:00Z");
    EXPECT_EQ(std::get<int64_t>(value("Pages")), 12);
    EXPECT_DOUBLE_EQ(std::get<double>(value("Ratio")), 0.75);
    EXPECT_EQ(std::get<bool>(value("Approved")), true);
    EXPECT_EQ(std::get<std::string>(value("Owner")), "Legal");
    EXPECT_TRUE(document.userProperty("Owner")->userDefined);
    EXPECT_FALSE(document.property("title")->userDefined);
    // A user-defined property is not taken for the standard one of its name.
    EXPECT_EQ(document.property("Owner"), nullptr);
    EXPECT_EQ(document.title(), "Quarterly \u201Creview\u201D");
    // The date and time fields show when it was last saved.
    const Slide &slide = document.slides.at(1);
    std::vector<std::string> dates;
    for (const TextFrame *frame : ItemsOf<TextFrame>(slide)) {
        for (const Paragraph &paragraph : frame->paragraphs) {
            for (const model::Run &run : paragraph.runs) {
                if (run.field == FieldKind::Date || run.field == FieldKind::Time) dates.push_back(run.text);
            }
        }
    }
    EXPECT_THAT(dates, ElementsAre("2000-01-01"));
}

TEST(DocumentText, WordsAndOneLineTitles) {
    EXPECT_EQ(CountWords(""), 0);
    // Runs of spaces, tabs and line breaks separate words, and white space at either end adds no
    // empty word.
    EXPECT_EQ(CountWords("  one\ttwo\nthree  "), 3);
    // Accented letters do not split a word, and a dash standing alone between spaces counts as
    // one: three in all.
    EXPECT_EQ(CountWords("caf\u00E9 \u2014 na\u00EFve"), 3);
    // The document's count is the sum over its slides' own text, so the footer and fields repeated
    // from the master are not counted.
    EXPECT_EQ(Sample().words(), CountWords(Sample().slides[0].text()) + CountWords(Sample().slides[1].text()) +
                                    CountWords(Sample().slides[2].text()));
}

}  // namespace
}  // namespace ppt95::model
