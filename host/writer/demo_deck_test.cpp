/*
 * Builds the demo deck with the project's writer, packs it into a compound file, pulls it back
 * through the import filter, and checks the calls the filter made. Most tests share one
 * little-endian reading, made on first use and never changed, and search its call log with small
 * helpers that pick out calls by routine, by record code or by section. Tests that depend on byte
 * order read the deck again themselves. The expected numbers belong to the deck's contents, so a
 * change to a slide may need a matching change here.
 */
#include "host/writer/demo_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "host/compound_file.h"
#include "host/writer/compound_writer.h"
#include "host/writer/wmf_writer.h"
#include "tests/support/pulled_document.h"

namespace ppt95::writer {
namespace {

using host::Call;

// Graphic object and attribute codes the checks look for.
constexpr uint32_t kLineObject = 773;
// An outline arrives as three calls in a row: this header with the kind and the point count, then
// the points, then the end record.
constexpr uint32_t kPointListHeader = 775;
constexpr uint32_t kPointList = 787;
constexpr uint32_t kPointListEnd = 776;
constexpr uint32_t kGroup = 778;
constexpr uint32_t kPolygonClose = 781;
constexpr uint32_t kBoxObject = 771;
constexpr uint32_t kOutlinedBoxObject = 777;
constexpr uint32_t kRoundedBoxObject = 784;
constexpr uint32_t kRotatedFrame = 782;
constexpr uint32_t kOpenArc = 788;
constexpr uint32_t kClosedArc = 790;
constexpr uint32_t kPenAttribute = 257;
constexpr uint32_t kBrushAttribute = 258;
constexpr uint32_t kDrawModeAttribute = 261;
constexpr uint32_t kBackColourAttribute = 264;
constexpr uint32_t kTransformAttribute = 265;
// Unlike the codes above, these two are not record codes in args[0]; they are compared with the
// word at byte 12 of an OutEmbeddedObject call.
constexpr uint32_t kPictureObjectKind = 5000;
constexpr uint32_t kPictureFillKind = 5009;

// Both members come from the same stream set, so a stream position the filter reports can be
// looked up directly in documentStream.
struct Deck {
    testing::PulledDocument pulled;
    Bytes documentStream;
};

// The deck as a real compound file, read back the way a host does.
Deck ReadDeck(ByteOrder order) {
    const StreamSet streams = BuildStreamSet(DemoDeck(), order);
    Deck deck;
    deck.documentStream = streams.at(kDocumentStreamName);
    auto opened = host::CompoundFile::OpenBytes(CompoundFileBytes(streams));
    // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
    // function that returns a Deck. If opening fails, pulled stays as default-constructed and the
    // caller's own checks run on that.
    EXPECT_TRUE(opened.file) << opened.message;
    if (opened.file) deck.pulled = testing::PullFile(opened.file->file());
    return deck;
}

// The static local is built on the first call and lives until the program ends. The pointers that
// the search helpers return lead into its call list, so they stay valid in every test as long as
// the deck stays const.
const Deck &LittleDeck() {
    static const Deck deck = ReadDeck(ByteOrder::kLittle);
    return deck;
}

const std::vector<Call> &Calls() { return LittleDeck().pulled.calls; }

// The emptiness test has to come before args[0] is read, since a call may carry no arguments.
bool IsObject(const Call &c, uint32_t code) { return c.id == OutGraphicObject && !c.args.empty() && c.args[0] == code; }
bool IsAttribute(const Call &c, uint32_t code) {
    return c.id == OutGraphicAttr && !c.args.empty() && c.args[0] == code;
}

std::vector<const Call *> Objects(uint32_t code) {
    std::vector<const Call *> found;
    for (const Call &c : Calls())
        if (IsObject(c, code)) found.push_back(&c);
    return found;
}

std::vector<const Call *> Attributes(uint32_t code) {
    std::vector<const Call *> found;
    for (const Call &c : Calls())
        if (IsAttribute(c, code)) found.push_back(&c);
    return found;
}

std::vector<const Call *> OfRoutine(int id) {
    std::vector<const Call *> found;
    for (const Call &c : Calls())
        if (c.id == id) found.push_back(&c);
    return found;
}

// The characters the first section sends before its palette: the properties.
std::string PropertyText() {
    // Collects characters up to the first palette call. Without a palette call it would run on
    // through the slides' text as well.
    std::string text;
    for (const Call &c : Calls()) {
        if (c.id == OutPaletteBegin) break;
        // Codes of 256 and up are skipped, because the cast to char would turn them into other
        // characters: 0x2022 would become 0x22, a quotation mark.
        if (c.id == OutChar && !c.args.empty() && c.args[0] < 256) text += static_cast<char>(c.args[0]);
    }
    return text;
}

// The characters sent in each section (after an empty entry for what comes before the first).
std::vector<std::string> TextBySection() {
    // Starting with one empty entry makes the index equal the one-based section number: each
    // OutSectionType opens a new entry, and characters go to the latest one. Ten sections give
    // eleven entries.
    std::vector<std::string> texts(1);
    for (const Call &c : Calls()) {
        if (c.id == OutSectionType) texts.emplace_back();
        if (c.id == OutChar && !c.args.empty() && c.args[0] < 256) texts.back() += static_cast<char>(c.args[0]);
    }
    return texts;
}

// A decoded copy of one outline, independent of the call log. The kind is the header's first word,
// and the tests tell shapes apart by kind and number of points.
struct PointList {
    uint32_t kind;
    std::vector<std::pair<int32_t, int32_t>> points;
};

// Every point list sent as 775, 787, 776 (the shapes' outlines).
std::vector<PointList> PointLists() {
    std::vector<PointList> lists;
    const std::vector<Call> &calls = Calls();
    // The bound is written as i + 2 < size because size() - 2 would wrap around to a huge unsigned
    // value for a log of fewer than two calls.
    for (size_t i = 0; i + 2 < calls.size(); ++i) {
        if (!IsObject(calls[i], kPointListHeader) || !IsObject(calls[i + 1], kPointList) ||
            !IsObject(calls[i + 2], kPointListEnd)) {
            continue;
        }
        PointList list{static_cast<uint32_t>(calls[i].Word(0)), {}};
        const uint32_t count = static_cast<uint32_t>(calls[i].Word(4));
        // Points are pairs of 32-bit words, x then y, so each takes 8 bytes: point 3 has its x at
        // byte 24 and its y at byte 28.
        for (uint32_t p = 0; p < count; ++p)
            list.points.emplace_back(calls[i + 1].Word(p * 8), calls[i + 1].Word(p * 8 + 4));
        lists.push_back(list);
    }
    return lists;
}

TEST(DemoDeck, EverySlideIsReadToTheEndInBothByteOrders) {
    const Deck &little = LittleDeck();
    const Deck big = ReadDeck(ByteOrder::kBig);
    EXPECT_EQ(little.pulled.result.openStatus, 0);
    EXPECT_EQ(little.pulled.result.sections, kDemoSlideCount);
    EXPECT_TRUE(little.pulled.result.slidesOver);
    EXPECT_EQ(big.pulled.result.openStatus, 0);
    EXPECT_EQ(big.pulled.result.sections, kDemoSlideCount);
    EXPECT_TRUE(big.pulled.result.slidesOver);
    // Two empty logs would compare equal below, so the comparison counts only once there are calls
    // to compare.
    ASSERT_FALSE(little.pulled.calls.empty());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both complete logs, which
    // EXPECT_EQ would do.
    EXPECT_TRUE(little.pulled.Lines() == big.pulled.Lines());
}

TEST(DemoDeck, EachSlideShowsItsTitleAndTheMastersFields) {
    const std::vector<std::string> texts = TextBySection();
    // Stops the test here on a wrong section count, because the loop below indexes texts up to
    // kDemoSlideCount.
    ASSERT_EQ(texts.size(), size_t{kDemoSlideCount} + 1);
    for (int slide = 0; slide < kDemoSlideCount; ++slide) {
        const std::string &text = texts[static_cast<size_t>(slide) + 1];
        EXPECT_NE(text.find(kDemoSlideTitles[static_cast<size_t>(slide)]), std::string::npos)
            << "slide " << slide + 1 << ": " << text;
        // The slides on the main master carry its footer string and slide number.
        if (slide == 0) continue;
        EXPECT_NE(text.find("made by the project's own writer"), std::string::npos) << "slide " << slide + 1;
        EXPECT_NE(text.find(std::to_string(slide + 1)), std::string::npos) << "slide " << slide + 1;
    }
    // Date and time fields, once on each of those slides.
    int dates = 0;
    int times = 0;
    for (const Call *c : OfRoutine(OutSpecialChar)) {
        // The comparison adds 1 or 0, so this counts special characters with code 9, the date;
        // code 10 on the next line is the time. The first slide has neither, which leaves 9 of
        // each for ten slides.
        dates += c->args[0] == 9;
        times += c->args[0] == 10;
    }
    EXPECT_EQ(dates, kDemoSlideCount - 1);
    EXPECT_EQ(times, kDemoSlideCount - 1);
}

TEST(DemoDeck, PropertiesComeBeforeTheFirstSlide) {
    const std::string properties = PropertyText();
    // The properties are sent after the first section has been opened but before its palette.
    // Nothing may therefore stand in the entry for text ahead of the first section.
    EXPECT_TRUE(TextBySection().front().empty());
    for (std::string_view value : {kDemoTitle, kDemoAuthor, kDemoSubject, kDemoKeywords, kDemoCompany})
        EXPECT_NE(properties.find(value), std::string::npos) << value;
    EXPECT_NE(properties.find("Purpose"), std::string::npos);
    EXPECT_NE(properties.find("Shows every kind of drawing"), std::string::npos);
}

TEST(DemoDeck, EveryShapeKindIsOutlined) {
    // (point-list kind, point count) of each outline the shapes send.
    std::set<std::pair<uint32_t, size_t>> outlines;
    // The set folds repeated outlines into one entry, so this asks whether a combination occurs
    // and not how often. Combinations beyond the expected ones are allowed.
    for (const PointList &list : PointLists()) outlines.emplace(list.kind, list.points.size());
    const std::set<std::pair<uint32_t, size_t>> expected = {
        {2, 4},   // diamond, parallelogram, trapezoid
        {2, 3},   // triangles
        {2, 6},   // hexagon, cube
        {2, 8},   // octagon
        {2, 12},  // cross
        {2, 10},  // star
        {2, 7},   // block arrows
        {2, 5},   // pentagon arrow
        {2, 32},  // seal
        {3, 23},  // balloon body
        {1, 3},   // balloon pointer
    };
    for (const auto &outline : expected)
        EXPECT_TRUE(outlines.count(outline)) << "kind " << outline.first << ", " << outline.second << " points";
    EXPECT_FALSE(Objects(kOutlinedBoxObject).empty());
    EXPECT_FALSE(Objects(kRoundedBoxObject).empty());
    EXPECT_FALSE(Objects(kBoxObject).empty());
    // The balloon's group and the cube's edges.
    const auto groups = Objects(kGroup);
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [](const Call *c) { return c->args[1] == 24; }));
    EXPECT_GE(Objects(kLineObject).size(), 3u);
    EXPECT_FALSE(Objects(kPolygonClose).empty());
}

// Finds each seven-point arrow's direction from its geometry: the fifth point is the tip, and the
// side of the bounding box it touches is the way the arrow points.
TEST(DemoDeck, BlockArrowsPointEveryWay) {
    std::map<std::string, int> tips;
    for (const PointList &list : PointLists()) {
        if (list.kind != 2 || list.points.size() != 7) continue;
        // Starting from the opposite extremes lets the first point set all four sides, wherever it
        // lies.
        int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (const auto &[x, y] : list.points) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        // For an arrow spanning x 0 to 100 and y 0 to 60, a tip at (100, 30) equals right and no
        // other side, so it counts once, as "right".
        const auto [tipX, tipY] = list.points[4];
        if (tipX == right) ++tips["right"];
        if (tipX == left) ++tips["left"];
        if (tipY == top) ++tips["up"];
        if (tipY == bottom) ++tips["down"];
    }
    // Wide and slim arrows each way; the turned arrow on the rotation slide adds one.
    for (const char *way : {"right", "left", "up", "down"}) EXPECT_GE(tips[way], 2) << way;
}

TEST(DemoDeck, ArcsOpenAndClosedAndPolygonsOpenAndClosed) {
    EXPECT_GE(Objects(kOpenArc).size(), 3u);    // open arcs, and the line of the filled open arc
    EXPECT_GE(Objects(kClosedArc).size(), 4u);  // closed arcs, pie, the fill of the filled open arc
    std::set<int32_t> closings;
    for (const Call *c : Objects(kPolygonClose)) closings.insert(c->Word(0));
    // An exact match: a closing value that is missing and one that is new both fail, whereas the
    // arc counts above are lower limits.
    EXPECT_EQ(closings, (std::set<int32_t>{1, 2, 3}));
    // Polygons announce themselves with the long group record.
    const auto groups = Objects(kGroup);
    EXPECT_EQ(std::count_if(groups.begin(), groups.end(), [](const Call *c) { return c->args[1] == 64; }), 4);
}

TEST(DemoDeck, GradientsOfSeveralShadingKinds) {
    using Gradient = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // kind, focus x, focus y, angle
    // Kind, focus and angle together identify a gradient, so the two linear ones with focus 50
    // stay apart by their angles, 45 and 315.
    std::set<Gradient> gradients;
    for (const Call *c : OfRoutine(OutGradient)) gradients.emplace(c->Word(0), c->Word(4), c->Word(8), c->Word(12));
    for (const Gradient &g : std::vector<Gradient>{{0, 0, 0, 180},
                                                   {0, 0, 0, 90},
                                                   {0, 50, 0, 45},
                                                   {0, 50, 0, 315},
                                                   {2, 0, 0, 0},
                                                   {2, 50, 50, 0},
                                                   {2, 100, 0, 0},
                                                   {2, 0, 100, 0},
                                                   {2, 100, 100, 0}}) {
        EXPECT_TRUE(gradients.count(g)) << std::get<0>(g) << " " << std::get<1>(g) << " " << std::get<2>(g) << " "
                                        << std::get<3>(g);
    }
    // The one-colour shading darkens its blue (0, 102, 204) for the second colour.
    const auto backColours = Attributes(kBackColourAttribute);
    // The low three bytes are red 0x00, green 0x26 and blue 0x4C, that is (0, 38, 76). Green and
    // blue have shrunk by the same share, 38/102 = 76/204, or about 37 %, so the hue is kept.
    EXPECT_TRUE(std::any_of(backColours.begin(), backColours.end(),
                            [](const Call *c) { return static_cast<uint32_t>(c->Word(0)) == 0x024C2600u; }));
}

TEST(DemoDeck, PatternsIncludingATransparentOne) {
    std::set<std::vector<uint8_t>> patterns;
    for (const Call *c : OfRoutine(OutPattern)) {
        std::vector<uint8_t> rows;
        // Each of the eight rows comes as a 16-bit value starting at byte 24, and the low byte
        // holds its eight pixels. Row 7 is at byte 38.
        for (size_t row = 0; row < 8; ++row) rows.push_back(static_cast<uint8_t>(c->Half(24 + row * 2)));
        patterns.insert(rows);
    }
    EXPECT_GE(patterns.size(), 6u);
    EXPECT_TRUE(patterns.count({0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));  // the transparent checkerboard
    const auto drawModes = Attributes(kDrawModeAttribute);
    EXPECT_TRUE(std::any_of(drawModes.begin(), drawModes.end(), [](const Call *c) { return c->Word(0) == 9; }));
}

TEST(DemoDeck, PensOfEveryStyleAndSeveralWidths) {
    std::set<int32_t> styles;
    std::set<int32_t> widths;
    for (const Call *c : Attributes(kPenAttribute)) {
        styles.insert(c->Word(0));
        widths.insert(c->Word(4));
    }
    for (int32_t style : {0, 1, 2, 3, 5}) EXPECT_TRUE(styles.count(style)) << style;
    for (int32_t width : {2, 5, 16, 30, 45, 60, 75}) EXPECT_TRUE(widths.count(width)) << width;
    std::set<int32_t> brushes;
    for (const Call *c : Attributes(kBrushAttribute)) brushes.insert(c->Word(0));
    // Pens are checked for the values that must occur, but brushes must match exactly, so a new
    // brush style in the deck has to be added here.
    EXPECT_EQ(brushes, (std::set<int32_t>{0, 1, 3, 6, 8}));
}

// Reads the transform attribute as a count followed by entries, and collects rotations and
// mirrorings separately, since one attribute can hold both.
TEST(DemoDeck, RotatedMirroredAndTurnedShapes) {
    std::set<int32_t> angles;
    int mirrors = 0;
    for (const Call *c : Attributes(kTransformAttribute)) {
        const int32_t count = c->Word(0);
        for (int32_t entry = 0; entry < count; ++entry) {
            // Entries are 40 bytes long and follow the 4-byte count. Entry 1 thus starts at byte
            // 44, and its angle, 36 bytes in, is at byte 80.
            const size_t at = 4 + static_cast<size_t>(entry) * 40;
            if (c->Word(at) == 2) angles.insert(c->Word(at + 36));
            if (c->Word(at) == 16) ++mirrors;
        }
    }
    // Angles are signed tenths of a degree: 900 is 90 degrees and -600 is 60 degrees the other
    // way.
    for (int32_t angle : {900, 1800, -900, 300, -600, 450}) EXPECT_TRUE(angles.count(angle)) << angle;
    EXPECT_GE(mirrors, 5);
    // Turned text at 45 degrees and vertical text each get a rotated frame.
    std::set<int32_t> frameAngles;
    // The angle lies 36 bytes into an entry that starts at byte 24 of the frame record. Vertical
    // text shows up as 2700, or 270 degrees.
    for (const Call *c : Objects(kRotatedFrame)) frameAngles.insert(c->Word(24 + 36));
    EXPECT_EQ(frameAngles, (std::set<int32_t>{450, 2700}));
}

TEST(DemoDeck, TextStylesAlignmentsBulletsAndTabs) {
    std::set<std::pair<uint32_t, uint32_t>> switches;  // (switch, on)
    std::set<uint32_t> alignments;
    std::set<uint32_t> sizes;
    for (const Call *c : OfRoutine(OutTextAttr)) {
        // The first argument selects the attribute: 8 is a switch with its number and state, 12 an
        // alignment, 9 a size. The state is kept in the pair so that switching a style off can't
        // pass for switching it on.
        if (c->args[0] == 8) switches.emplace(c->args[1], c->args[2]);
        if (c->args[0] == 12) alignments.insert(c->args[1]);
        if (c->args[0] == 9) sizes.insert(c->args[1]);
    }
    for (uint32_t on : {2u, 3u, 4u, 10u, 11u}) EXPECT_TRUE(switches.count({on, 1})) << on;
    EXPECT_EQ(alignments, (std::set<uint32_t>{1, 2, 3, 4}));
    EXPECT_GE(sizes.size(), 5u);
    std::set<int32_t> tabKinds;
    for (const Call *c : OfRoutine(OutTabStop)) tabKinds.insert(c->Word(0));
    EXPECT_EQ(tabKinds, (std::set<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(OfRoutine(OutBulletInfo).size(), 5u);
    std::set<std::string> fonts;
    for (const Call *c : OfRoutine(OutFontName)) fonts.insert(c->text);
    EXPECT_EQ(fonts, (std::set<std::string>{"Times New Roman", "Arial", "Courier New", "Wingdings"}));
}

TEST(DemoDeck, BackgroundsOtherThanWhite) {
    std::vector<int32_t> brushStyles;
    // One entry per section in slide order, so index 0 is the first slide and index 3 the fourth.
    // The size check below must pass before either is read.
    for (const Call *c : OfRoutine(OutGraphicSectionInfo)) brushStyles.push_back(c->Word(36));
    ASSERT_EQ(brushStyles.size(), size_t{kDemoSlideCount});
    EXPECT_EQ(brushStyles[0], 6);  // the title master's gradient
    EXPECT_EQ(brushStyles[3], 6);  // the fills slide's own gradient
    // Together with the two gradients above, this leaves no room for a third style: 8 of the 10
    // backgrounds must be 0.
    EXPECT_EQ(std::count(brushStyles.begin(), brushStyles.end(), 0), kDemoSlideCount - 2);
}

// The picture the filter points at, in each byte order: where the document
// stream holds it, how long it is, and the crop of the cropped frame.
void ExpectPictures(ByteOrder order) {
    // Reads the deck afresh in the given order, because the reported positions have to be looked
    // up in the document stream of that same reading.
    const Deck deck = ReadDeck(order);
    const Bytes picture = wmf::DemoPicture();
    int objects = 0;
    int fills = 0;
    bool cropped = false;
    for (const Call &c : deck.pulled.calls) {
        if (c.id != OutEmbeddedObject) continue;
        const uint32_t kind = static_cast<uint32_t>(c.Word(12));
        objects += kind == kPictureObjectKind;
        fills += kind == kPictureFillKind;
        // The cast to uint32_t comes first so that a position of 2^31 or more doesn't turn into a
        // huge size_t through sign extension.
        const size_t position = static_cast<uint32_t>(c.Word(648));
        const size_t length = static_cast<uint32_t>(c.Word(652));
        ASSERT_EQ(length, picture.size());
        // Must hold before the comparison below, which reads length bytes from position on. A
        // failed ASSERT leaves this helper at once, skipping the final counts, but the calling
        // test goes on to the next byte order.
        ASSERT_LE(position + length, deck.documentStream.size());
        EXPECT_TRUE(
            std::equal(picture.begin(), picture.end(), deck.documentStream.begin() + static_cast<long>(position)));
        // 1200 by 900 with crops of 20 % left, 10 % top, 10 % right and 25 % bottom.
        if (kind == kPictureObjectKind && c.Word(24) != 0) {
            cropped = true;
            EXPECT_EQ(c.Word(16), 900);
            EXPECT_EQ(c.Word(20), 1200);
            // Crops come as top, left, bottom, right in picture units: 10 % of 900 is 90, 20 % of
            // 1200 is 240, 25 % of 900 is 225 and 10 % of 1200 is 120.
            EXPECT_EQ(c.Word(24), 90);
            EXPECT_EQ(c.Word(28), 240);
            EXPECT_EQ(c.Word(32), 225);
            EXPECT_EQ(c.Word(36), 120);
            // What remains visible, height before width: 900 - 90 - 225 = 585 and 1200 - 240 - 120
            // = 840.
            EXPECT_EQ(c.Word(40), 585);
            EXPECT_EQ(c.Word(44), 840);
        }
    }
    EXPECT_EQ(objects, 2);
    EXPECT_GE(fills, 1);
    // Needed because the crop checks sit behind a condition: if no picture object had a top crop,
    // they would all be skipped without a failure.
    EXPECT_TRUE(cropped);
}

TEST(DemoDeck, PicturesPointAtTheMetafileInTheDocumentStream) {
    ExpectPictures(ByteOrder::kLittle);
    ExpectPictures(ByteOrder::kBig);
}

}  // namespace
}  // namespace ppt95::writer
