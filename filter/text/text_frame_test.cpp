/*
 * Tests the text frame writer through the host calls it makes. A test usually describes a
 * container with a FramePlan, or writes its records by hand where the plan cannot express them,
 * emits it and compares the recorded calls as text lines. Input that does not come from the
 * container, such as fonts, rulers, tab stops and shape state, is set on the fixture beforehand.
 * Tests that loop over cases clear the host's recorded calls before each case, since the
 * expectations look at the first call or at the full list.
 */
#include "text/text_frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "text/text_fixture.h"

namespace ppt95::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// Text attributes are picked out by their code, the first argument. In these tests 8 carries the
// style switches, 9 the font size, 12 the alignment, 13 the indents, 14 the line spacing, and 98
// and 99 the space before and after a paragraph.
class TextFrameTest : public TextFixture {
protected:
    // Four fonts, so the valid indexes are 0 to 3. "Courier" is the last one and is what an index
    // beyond the table must give; "Arial" is what a negative index must give.
    TextFrameTest() { SetFonts({{"Arial"}, {"Wingdings"}, {"Times"}, {"Courier"}}); }

    // Gives the first call with this code. With none it gives an empty string, so a comparison
    // with an expected line fails instead of reading past the list.
    std::string TextAttrLine(uint32_t code) const {
        for (const host::Call &call : CallsOf(OutTextAttr)) {
            if (call.args[0] == code) return call.Line();
        }
        return "";
    }
    std::vector<std::string> TextAttrLines(uint32_t code) const {
        std::vector<std::string> lines;
        for (const host::Call &call : CallsOf(OutTextAttr)) {
            if (call.args[0] == code) lines.push_back(call.Line());
        }
        return lines;
    }
};

// Packs the values into the bit positions of the atom's fields: wrap from bit 2 of w, anchor from
// bit 4 and vertical from bit 8 of d. Anchor 2 with vertical 1 gives d = 0x120.
writer::TextFlagsFields Flags(uint32_t wrapValue, uint32_t anchorValue, uint32_t verticalValue = 0) {
    return writer::TextFlagsFields{.w = static_cast<uint16_t>(wrapValue << 2),
                                   .d = (anchorValue << 4) | (verticalValue << 8)};
}

// Pins the whole call sequence of a one-character frame, and requires the same calls whichever
// byte order the document was written in.
TEST_F(TextFrameTest, FrameCallsComeInTheirOrderInEitherByteOrder) {
    for (ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
        host().Clear();
        // Both values are needed for the rotated frame: one asks for it, the other says that the
        // text turns with its shape.
        resume().TextRotationPending = 1;
        resume().ShapeTextRotation = 1;
        resume().ShapeRight = 1000;
        resume().ShapeBottom = 500;
        resume().ShapeRotation = 720;
        // The first level's 40 shows up twice below, as the indent in attribute 13 and as a
        // leading tab stop ahead of the listed one at 300. The 77 comes back in attribute 88.
        SetRulers({RulerEntry{.levels = {{40, 0}}, .values = {0, 77}, .tabStopCount = 1}});
        SetTabStops({std::vector<TabStop>{{300, 1}}});
        FramePlan plan;
        plan.characters = "a";
        plan.characterRuns = {{.charCount = 1, .fontSize = 10}};
        plan.paragraphRuns = {{.charCount = 1}};
        EmitFrame(plan, kOwnText, order);
        // The rotated frame's right edge is 1100 + 75 = 1175, its centre is half of 1000 and of
        // 500, and its angle is 720 / 16 * 10 = 450. In the text frame 276 is 0x114: no wrap 0x4,
        // top anchor 0x10 and 0x100 for the box code. The size 10 is sent as 10 * 8 = 80.
        EXPECT_THAT(Lines(), ElementsAre("OutGraphicObject 782 64 {24 100 200 1175 700 1 2 500 250 0 0 0 0 0 0 450}",
                                         "OutGraphicObject 804 40 {100 200 1100 700 276 1000 0 0 0 0}",
                                         "OutGraphicObject 1024 0", "OutTextAttr 27 513 0 0", "OutTextAttr 88 77 0 0",
                                         "OutTextAttr 21 0 0 0", "OutTabStop {1 0 0 40}", "OutTabStop {2 0 0 300}",
                                         "OutTextAttr 23 0 0 0", "OutTextAttr 12 1 0 0", "OutTextAttr 13 40 0 0",
                                         "OutTextAttr 14 3 0 0", "OutTextAttr 98 2 0 0", "OutTextAttr 99 1 0 0",
                                         "OutTextAttr 9 80 0 0", "OutTextAttr 8 2 0 0", "OutTextAttr 8 3 0 0",
                                         "OutTextAttr 8 4 0 0", "OutTextAttr 8 8 0 0", "OutTextAttr 8 11 0 0",
                                         "OutTextAttr 8 10 0 0", "OutTextAttr 64 1 0 0", "OutFontName 1 \"Arial\"",
                                         "OutCharSet 0x00030100", ::testing::StartsWith("OutTextColor 0 "),
                                         "OutChar 97 'a'", "OutBreak 1 0 -> 0", "OutTextAttr 93 10 0 0",
                                         "OutGraphicObject 1025 0", "OutGraphicObject 805 0"))
            << (order == ByteOrder::kBig ? "big-endian" : "little-endian");
        EXPECT_EQ(uint32_t{resume().TabStopsSent}, 1u);
    }
}

// Checks the sum of the three switch parts, including values outside the known range.
TEST_F(TextFrameTest, FrameSwitchesByFlagsAndBoxCode) {
    struct Case {
        uint32_t boxCode, wrap, anchor, switches;
    };
    // First case: 0x800 for box code 3, 0x40 for the middle anchor and 0x4 because wrap is 0. Box
    // code 9 falls back to 0x1000, anchors 3 and 15 add nothing, and a wrap value of 2 counts as
    // set just as 1 does.
    const Case cases[] = {{3, 0, 1, 0x844}, {9, 1, 3, 0x1000}, {0, 1, 0, 0x110}, {5, 1, 2, 0x220},
                          {6, 2, 15, 0x100}, {4, 1, 1, 0x1040}, {8, 1, 3, 0x200}, {2, 0, 2, 0x424}};
    for (const Case &c : cases) {
        host().Clear();
        FramePlan plan;
        plan.box.boxCode = c.boxCode;
        plan.flags = Flags(c.wrap, c.anchor);
        EmitFrame(plan);
        const std::vector<host::Call> objects = CallsOf(OutGraphicObject);
        ASSERT_FALSE(objects.empty());
        // No rotation is pending here, so the text frame is the first object.
        EXPECT_EQ(objects[0].args[0], 804u);
        // Word takes a byte offset: 16 is the switches field after the four edges, and 20 is the
        // width, 1100 - 100.
        EXPECT_EQ(static_cast<uint32_t>(objects[0].Word(16)), c.switches) << "box code " << c.boxCode;
        EXPECT_EQ(objects[0].Word(20), 1000) << "width";
    }
}

// Covers the two ways to ask for a rotated frame, a pending rotation or vertical text, and the
// state left behind in TextRotationPending.
TEST_F(TextFrameTest, RotatedFrameAngleAndPending) {
    struct Case {
        uint32_t pending;
        uint8_t textRotation;
        uint32_t vertical;
        int32_t rotation;
        bool sent;
        int32_t angle;
        uint32_t pendingAfter;
    };
    // The first angle is 2700 + 720 / 16 * 10 = 3150. In the second, -24 / 16 truncates to -1 and
    // gives -10. The fourth asks through vertical text but the text does not turn, so the request
    // is cleared again.
    const Case cases[] = {
        {0, 1, 1, 720, true, 3150, 1},  // vertical text opens the frame itself
        {1, 1, 0, -24, true, -10, 1},   // no remainder of the sixteenths is taken
        {1, 0, 0, 720, false, 0, 0},    // the text does not turn with the shape
        {0, 0, 1, 720, false, 0, 0},
        {0, 1, 0, 720, false, 0, 0},
    };
    for (const Case &c : cases) {
        host().Clear();
        resume().TextRotationPending = c.pending;
        resume().ShapeTextRotation = c.textRotation;
        // The extents are odd on purpose, to show the truncation: 901 + 100 = 1001 halves to 500,
        // and 20 - 11 = 9 halves to 4, which puts the centre at 400 and 15.
        resume().ShapeLeft = -100;
        resume().ShapeTop = 11;
        resume().ShapeRight = 901;
        resume().ShapeBottom = 20;
        resume().ShapeRotation = c.rotation;
        FramePlan plan;
        plan.flags = Flags(1, 0, c.vertical);
        EmitFrame(plan);
        const std::vector<host::Call> objects = CallsOf(OutGraphicObject);
        ASSERT_FALSE(objects.empty());
        // A rotated frame goes out ahead of the text frame, so looking at the first object is
        // enough to tell whether it was sent.
        EXPECT_EQ(objects[0].args[0] == 782, c.sent) << "rotation " << c.rotation;
        if (c.sent) {
            const RotatedFrameRecord *record = reinterpret_cast<const RotatedFrameRecord *>(objects[0].record.data());
            // The size is checked before any field is read through the cast pointer.
            ASSERT_EQ(objects[0].record.size(), sizeof(RotatedFrameRecord));
            EXPECT_EQ(record->Rotation.Angle, c.angle);
            EXPECT_EQ(record->Rotation.CentreX, 400) << "-100 + 1001 / 2, truncated";
            EXPECT_EQ(record->Rotation.CentreY, 15);
            EXPECT_EQ(record->Right, 1175);
        }
        EXPECT_EQ(uint32_t{resume().TextRotationPending}, c.pendingAfter);
    }
}

TEST_F(TextFrameTest, SpacingConversions) {
    struct Case {
        int32_t lineSpacing, spaceAfter;
        const char *line, *after;
    };
    // Positive values are scaled by 240 / 100 and negative ones by 7.5 with the sign dropped, both
    // truncated: 1 gives 2, 999 gives 2397, -24 gives 180 and -7 gives 52. At 1000 and -1000 the
    // value sent is 0, while 999 and -999 are still converted.
    const Case cases[] = {
        {100, -7, "OutTextAttr 14 4 240 0", "OutTextAttr 99 1 52 0"},
        {-24, 50, "OutTextAttr 14 3 180 0", "OutTextAttr 99 2 120 0"},
        {1000, -1000, "OutTextAttr 14 3 0 0", "OutTextAttr 99 1 0 0"},
        {999, -999, "OutTextAttr 14 4 2397 0", "OutTextAttr 99 1 7492 0"},
        {1, 0, "OutTextAttr 14 4 2 0", "OutTextAttr 99 1 0 0"},
    };
    for (const Case &c : cases) {
        host().Clear();
        FramePlan plan;
        plan.paragraphRuns = {{.charCount = 2, .lineSpacing = c.lineSpacing, .spaceAfter = c.spaceAfter}};
        EmitFrame(plan);
        EXPECT_EQ(TextAttrLine(14), c.line);
        EXPECT_EQ(TextAttrLine(99), c.after);
    }
}

// The first paragraph's own space before is dropped, because no paragraph has ended in the frame
// yet.
TEST_F(TextFrameTest, SpaceBeforeCountsOnlyAfterAParagraphEndOfTheSameFrame) {
    FramePlan plan;
    plan.characters = "a\rb";
    plan.characterRuns = {{.charCount = 3, .fontSize = 10}};
    // The first run covers the "a" and the paragraph end, the second covers "b". The 10 of the
    // first must not appear; the -4 of the second becomes 4 * 7.5 = 30.
    plan.paragraphRuns = {{.charCount = 2, .spaceBefore = 10}, {.charCount = 1, .spaceBefore = -4}};
    EmitFrame(plan);
    EXPECT_THAT(TextAttrLines(98), ElementsAre("OutTextAttr 98 2 0 0", "OutTextAttr 98 1 30 0"));

    host().Clear();
    // Emitted again without resetting the resume state: the paragraph end of the first frame must
    // not make the space count in the second.
    EmitFrame(plan);
    EXPECT_THAT(TextAttrLines(98), ElementsAre("OutTextAttr 98 2 0 0", "OutTextAttr 98 1 30 0"))
        << "each frame starts again";

    host().Clear();
    // In the master pass neither space attribute is sent, but line spacing still is.
    resume().MasterPass = 1;
    EmitFrame(plan);
    EXPECT_THAT(TextAttrLines(98), IsEmpty());
    EXPECT_THAT(TextAttrLines(99), IsEmpty());
    EXPECT_THAT(TextAttrLines(14), Not(IsEmpty()));
}

TEST_F(TextFrameTest, AlignmentMapping) {
    // The stored and sent numbers differ: 1 becomes 3 and 2 stays 2. An unknown value such as 7 is
    // sent like 0, and 0x101 is sent like 1 because only the low byte counts.
    const std::pair<uint32_t, const char *> cases[] = {{0, "OutTextAttr 12 1 0 0"}, {1, "OutTextAttr 12 3 0 0"},
                                                       {2, "OutTextAttr 12 2 0 0"}, {3, "OutTextAttr 12 4 0 0"},
                                                       {7, "OutTextAttr 12 1 0 0"}, {0x101, "OutTextAttr 12 3 0 0"}};
    for (const auto &[alignment, line] : cases) {
        host().Clear();
        FramePlan plan;
        plan.paragraphRuns = {{.charCount = 2, .alignment = alignment}};
        EmitFrame(plan);
        EXPECT_EQ(TextAttrLine(12), line) << alignment;
    }
}

TEST_F(TextFrameTest, IndentsByLevelWithinTheRulersFivePairs) {
    RulerEntry ruler{};
    // Bit 16 is set to show that only the low 16 bits of an indent are sent: 0x10000 + 100 must
    // come out as 100.
    for (int level = 0; level < kRulerLevels; ++level) ruler.levels[level][0] = 0x10000 + 100 * (level + 1);
    for (int level = 0; level < kRulerLevels; ++level) ruler.levels[level][1] = 10 * (level + 1);
    SetRulers({ruler});
    // Level 0x104 is read as 4 from its low byte, while 9 is too deep and takes the last of the
    // five pairs.
    const std::pair<uint32_t, const char *> cases[] = {{0, "OutTextAttr 13 100 0 10"},
                                                       {2, "OutTextAttr 13 300 0 30"},
                                                       {0x104, "OutTextAttr 13 500 0 50"},
                                                       {9, "OutTextAttr 13 500 0 50"}};  // the deepest pair
    for (const auto &[level, line] : cases) {
        host().Clear();
        FramePlan plan;
        plan.paragraphRuns = {{.charCount = 2, .level = level}};
        EmitFrame(plan);
        EXPECT_EQ(TextAttrLine(13), line) << "level " << level;
    }
}

// Follows one bullet with its own font and size through its full call sequence, then a second one
// that takes its font from the character run.
TEST_F(TextFrameTest, BulletsAreTaggedNumberedAndSized) {
    RulerEntry ruler{};
    ruler.levels[1][0] = 300;
    ruler.levels[1][1] = 100;
    SetRulers({ruler});
    // The number of the next bullet: the two bullets take 4 and 5, which leaves 6 at the end.
    resume().BulletNumber = 4;
    FramePlan plan;
    plan.characters = "a\rb";
    // Size 20 is sent as 160 for the text. The bullet's 75 percent of that is 120. Style bit 0x10
    // turns on switch 8, for the bullet as well.
    plan.characterRuns = {{.charCount = 3, .fontRef = 0, .fontSize = 20, .styleBits = 0x10, .textColour = 0x00FF0000}};
    plan.paragraphRuns = {
        {.charCount = 2, .hasBullet = 1, .bulletHasFont = 1, .bulletHasSize = 1, .bulletChar = -3, .bulletFont = 3,
         .bulletFontRef = 2, .bulletSize = 75, .level = 1},
        {.charCount = 1, .hasBullet = 1, .bulletFontRef = 5},
    };
    EmitFrame(plan);
    const std::vector<std::string> lines = Lines();
    const std::vector<std::string> firstBullet = {
        "OutTagBegin 0xA0120000 4", "OutTextAttr 9 120 0 0", "OutTextAttr 8 2 0 0", "OutTextAttr 8 3 0 0",
        "OutTextAttr 8 8 1 0", "OutTextAttr 8 4 0 0", "OutFontName 1 \"Courier\"", "OutCharSet 0x00030100"};
    // The calls of the bullet must be adjacent, so the block is searched for as a whole; the
    // iterator then steps through the calls that follow it.
    auto at = std::search(lines.begin(), lines.end(), firstBullet.begin(), firstBullet.end());
    ASSERT_NE(at, lines.end()) << ::testing::PrintToString(lines);
    at += static_cast<long>(firstBullet.size());
    EXPECT_THAT(*at++, ::testing::StartsWith("OutTextColor 0 "));
    EXPECT_EQ(*at++, "OutTextAttr 31 10 0 0");
    EXPECT_EQ(*at++, "OutTagEnd 0xA0120000 -1");
    // The 200 is the level's first indent less its second, 300 - 100. The -3 is the bullet
    // character and the 4 its number.
    EXPECT_EQ(*at++, "OutBulletInfo 10 0 {0 -3 0 0 200 0 4 0 8}");
    EXPECT_EQ(*at++, "OutTextAttr 93 10 0 1");
    EXPECT_EQ(*at, "OutTextAttr 9 160 0 0") << "the character attributes follow the bullet";

    const std::vector<host::Call> tags = CallsOf(OutTagBegin);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[1].args[1], 5u);
    EXPECT_EQ(uint32_t{resume().BulletNumber}, 6u);
    EXPECT_THAT(TextAttrLines(9), Contains("OutTextAttr 9 160 0 0"));
    // The second bullet has no font of its own: the character run's font.
    EXPECT_THAT(LinesOf({OutFontName}), ElementsAre("OutFontName 1 \"Courier\"", "OutFontName 1 \"Arial\"",
                                                    "OutFontName 1 \"Arial\"", "OutFontName 1 \"Arial\""));
}

TEST_F(TextFrameTest, BulletFontReferences) {
    struct Case {
        int16_t fontRef, font;
        const char *name;
    };
    // Reference 2 uses the font field, which is then fitted to the table: -2 gives the first font
    // and 300 the last. Above 2 the reference counts itself, so 5 gives 5 - 3 = 2, "Times", and 40
    // gives 37, cut to the last. Below 2 the field is ignored and the first font is used.
    const Case cases[] = {{2, 1, "Wingdings"}, {5, 0, "Times"}, {1, 3, "Arial"}, {-4, 3, "Arial"},
                          {40, 0, "Courier"},  {2, -2, "Arial"}, {2, 300, "Courier"}};
    for (const Case &c : cases) {
        host().Clear();
        FramePlan plan;
        plan.paragraphRuns = {{.charCount = 2, .hasBullet = 1, .bulletHasFont = 1, .bulletFont = c.font,
                               .bulletFontRef = c.fontRef}};
        EmitFrame(plan);
        const std::vector<std::string> fonts = LinesOf({OutFontName});
        ASSERT_FALSE(fonts.empty());
        // The bullet is written before the character attributes, so its font is the first one
        // sent.
        EXPECT_EQ(fonts[0], std::string("OutFontName 1 \"") + c.name + "\"") << c.fontRef << " " << c.font;
    }
}

TEST_F(TextFrameTest, TabKindsLeadingStopAndCountsBeyondTheList) {
    struct Case {
        int32_t leading;
        int32_t count;
        std::vector<std::string> stops;
    };
    // Kinds 0, 1 and 2 are sent as 4, 2 and 3. Kind 3 and the unknown kind 9 are both sent as 1.
    const std::vector<TabStop> list = {{10, 0}, {20, 1}, {30, 2}, {40, 3}, {50, 9}};
    // A nonzero leading value adds a stop of its own even when the count is 0. The count is cut to
    // 16 bits and keeps its sign: 0x10001 means one stop, and -3 means none instead of 65533.
    const Case cases[] = {
        {0, 5,
         {"OutTabStop {4 46 0 10}", "OutTabStop {2 0 0 20}", "OutTabStop {3 0 0 30}", "OutTabStop {1 0 0 40}",
          "OutTabStop {1 0 0 50}"}},
        {0, 2, {"OutTabStop {4 46 0 10}", "OutTabStop {2 0 0 20}"}},
        {5, 0, {"OutTabStop {1 0 0 5}"}},
        {0, 0, {}},
        {0, -3, {}},
        {0, 0x10001, {"OutTabStop {4 46 0 10}"}},  // only the low 16 bits count
        {0, 900, {"OutTabStop {4 46 0 10}", "OutTabStop {2 0 0 20}", "OutTabStop {3 0 0 30}", "OutTabStop {1 0 0 40}",
                  "OutTabStop {1 0 0 50}"}},  // never more than the list holds
    };
    for (const Case &c : cases) {
        host().Clear();
        SetRulers({RulerEntry{.levels = {{c.leading, 0}}, .values = {}, .tabStopCount = c.count}});
        SetTabStops({list});
        EmitFrame(FramePlan{});
        EXPECT_THAT(LinesOf({OutTabStop}), ElementsAreArray(c.stops)) << "count " << c.count;
        // The flag follows the listed stops only; the leading stop by itself does not set it.
        EXPECT_EQ(uint32_t{resume().TabStopsSent}, c.count > 0 ? 1u : 0u);
    }
}

TEST_F(TextFrameTest, RulerIndexesOutsideTheTablesGiveAnEmptyRuler) {
    SetRulers({RulerEntry{.levels = {{70, 0}}, .values = {0, 9}, .tabStopCount = 1}});
    // List 0 is absent and list 1 is present. Since there is only one ruler, index 1 has a tab
    // list but no ruler, and that list must not be used.
    SetTabStops({std::nullopt, std::vector<TabStop>{{1, 1}}});
    for (uint32_t index : {1u, 2u, 0xFFFFFFFFu}) {
        host().Clear();
        FramePlan plan;
        plan.ruler = index;
        EmitFrame(plan);
        // The 9 in the only ruler would show up here if an index outside the table fell back to
        // ruler 0.
        EXPECT_EQ(TextAttrLine(88), "OutTextAttr 88 0 0 0") << index;
        EXPECT_THAT(LinesOf({OutTabStop}), IsEmpty());
        EXPECT_EQ(TextAttrLine(13), "OutTextAttr 13 0 0 0");
    }
    host().Clear();
    EmitFrame(FramePlan{});
    // The ruler asks for one listed stop but its list is absent, so only the leading stop at 70 is
    // sent.
    EXPECT_THAT(LinesOf({OutTabStop}), ElementsAre("OutTabStop {1 0 0 70}")) << "ruler 0 has an empty tab list";
}

TEST_F(TextFrameTest, FontChoiceStaysWithinTheFontTable) {
    struct Case {
        int16_t fontRef, altFontRef;
        const char *name;
    };
    // An alternative reference of -3 or below wins over the plain one: -5 gives index 2 and -100
    // gives 97, cut to the last font. -1 and -2 name the last font directly. Zero or a positive
    // value leaves the choice to fontRef, which is why the last case gives font 1 and not 5.
    const Case cases[] = {{0, -5, "Times"},   {1, -1, "Courier"}, {1, -2, "Courier"}, {9, 0, "Courier"},
                          {2, 0, "Times"},    {-3, 0, "Arial"},   {0, -3, "Arial"},   {0, -100, "Courier"},
                          {1, 5, "Wingdings"}};
    for (const Case &c : cases) {
        host().Clear();
        FramePlan plan;
        plan.characterRuns = {{.charCount = 2, .fontRef = c.fontRef, .altFontRef = c.altFontRef}};
        EmitFrame(plan);
        EXPECT_THAT(LinesOf({OutFontName}), ElementsAre(std::string("OutFontName 1 \"") + c.name + "\""))
            << c.fontRef << " " << c.altFontRef;
    }
}

TEST_F(TextFrameTest, MissingFontsAreEmptyNamesInTheDefaultSet) {
    // The second slot has no entry behind it, so the table counts two fonts but only the first can
    // be read.
    SetFonts({{"Arial", 0x13A40000}, {"", 0, false}});
    struct Case {
        int16_t fontRef;
        const char *lines[2];
    };
    // Index 7 is first cut to the last slot, 1, and then meets the same missing entry as index 1
    // does. It must not go back to "Arial".
    const Case cases[] = {{0, {"OutFontName 1 \"Arial\"", "OutCharSet 0x13A40000"}},
                          {1, {"OutFontName 1 \"\"", "OutCharSet 0x00030100"}},
                          {7, {"OutFontName 1 \"\"", "OutCharSet 0x00030100"}}};
    for (const Case &c : cases) {
        host().Clear();
        FramePlan plan;
        plan.characterRuns = {{.charCount = 2, .fontRef = c.fontRef}};
        EmitFrame(plan);
        EXPECT_THAT(LinesOf({OutFontName, OutCharSet}), ElementsAre(c.lines[0], c.lines[1])) << c.fontRef;
    }
    // With an empty table, -1 is resolved to index -1; with a count of 3 and no table it becomes
    // 2. Both must end as the missing font.
    for (bool withTable : {true, false}) {
        host().Clear();
        if (withTable) {
            SetFonts({});
        } else {
            FreeHandleTable(doc().FontTable);
            doc().FontCount = 3;  // a count without a table
        }
        FramePlan plan;
        plan.characterRuns = {{.charCount = 2, .altFontRef = -1}};
        EmitFrame(plan);
        EXPECT_THAT(LinesOf({OutFontName, OutCharSet}), ElementsAre("OutFontName 1 \"\"", "OutCharSet 0x00030100"));
    }
}

TEST_F(TextFrameTest, CharacterSwitchesAndSizes) {
    FramePlan plan;
    // 0x17 sets the style bits for switches 2, 3, 4 and 8. The positive baseline shift turns on
    // switch 11, the negative one further down turns on switch 10, and the two are never on
    // together here.
    plan.characterRuns = {{.charCount = 2, .fontSize = 0x2001, .styleBits = 0x17, .baselineShift = 33,
                           .attr64Value = 12}};
    EmitFrame(plan);
    EXPECT_THAT(TextAttrLines(8), ElementsAre("OutTextAttr 8 2 1 0", "OutTextAttr 8 3 1 0", "OutTextAttr 8 4 1 0",
                                              "OutTextAttr 8 8 1 0", "OutTextAttr 8 11 1 0",
                                              "OutTextAttr 8 10 0 0"));
    // 0x2001 * 8 is 0x10008, of which 8 remains.
    EXPECT_EQ(TextAttrLine(9), "OutTextAttr 9 8 0 0") << "(0x2001 x 8) keeps its low 16 bits";
    EXPECT_EQ(TextAttrLine(64), "OutTextAttr 64 1 12 0");

    host().Clear();
    plan.characterRuns = {{.charCount = 2, .baselineShift = -1}};
    EmitFrame(plan);
    EXPECT_THAT(TextAttrLines(8), Contains("OutTextAttr 8 10 1 0"));
    EXPECT_THAT(TextAttrLines(8), Contains("OutTextAttr 8 11 0 0"));
}

// A rotation is pending on purpose: an empty frame must neither open the rotated frame nor use up
// the request, yet it is still counted.
TEST_F(TextFrameTest, EmptyTextSendsNothingAtAll) {
    resume().TextRotationPending = 1;
    resume().ShapeTextRotation = 1;
    FramePlan plan;
    plan.characters = "";
    EmitFrame(plan);
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_EQ(uint32_t{resume().TextRotationPending}, 1u);
    EXPECT_EQ(uint32_t{resume().TextFrameNumber}, 1u);
}

// A container that lacks records: the walk stops at its end, whatever follows.
TEST_F(TextFrameTest, MissingRecordsAreNotTakenFromBeyondTheContainer) {
    // A full set of usable records placed directly after the container. If the walk ran past the
    // end, they would fill the gaps and the missing parts would appear in the output.
    writer::RecordWriter trailer;
    writer::TextData(trailer, "zz");
    writer::SeparatedTextData(trailer, writer::EncodeCharacterRuns({{.charCount = 2}}));
    writer::SeparatedTextData(trailer, writer::EncodeParagraphRuns({{.charCount = 2}}));
    writer::TextBox(trailer, {.boxCode = 3, .value16 = 0, .rect = {1, 2, 3, 4}});

    FramePlan noRuns;
    // Without the runs the walk never has all six marks, so only the container's end can stop it.
    // The frame is still opened and closed, and the one break comes from the closing paragraph
    // end.
    noRuns.withRunRecords = false;
    EmitFrame(noRuns, kOwnText, ByteOrder::kLittle, trailer.bytes());
    EXPECT_THAT(LinesOf({OutChar, OutBreak}), ElementsAre("OutBreak 1 0 -> 0")) << "runs are needed for text";
    EXPECT_EQ(Lines().back(), "OutGraphicObject 805 0");

    host().Clear();
    FramePlan noText;
    noText.characters = "";
    noText.withBox = false;
    // Written by hand so that the container holds a text flags record and nothing else; the text
    // in the trailer must not be taken for its own.
    writer::RecordWriter w;
    w.Begin(record_type::kTextContainer);
    writer::TextFlags(w, {});
    w.End();
    w.Raw(trailer.bytes());
    EmitContainer(w.bytes(), kOwnText);
    EXPECT_THAT(Lines(), IsEmpty()) << "a frame without its text record writes nothing";

    host().Clear();
    FramePlan bare;
    // Box, flags and ruler are left out but text and runs remain. The frame is sent with zero
    // edges and switches 276, the 0x114 that all-zero atoms give, and the text follows as usual.
    bare.withBox = bare.withFlags = bare.withRuler = false;
    EmitFrame(bare, kOwnText, ByteOrder::kLittle, trailer.bytes());
    const std::vector<host::Call> objects = CallsOf(OutGraphicObject);
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(objects[0].Line(), "OutGraphicObject 804 40 {0 0 0 0 276 0 0 0 0 0}");
    EXPECT_THAT(LinesOf({OutChar}), ElementsAre("OutChar 97 'a'", "OutChar 98 'b'"));
}

// An early end of the walk does not drop the frame: the characters were taken before it, so the
// frame is opened and also closed.
TEST_F(TextFrameTest, WalkEndsAtAnUnknownRecordAndAtTheEndOfTheData) {
    writer::RecordWriter w;
    w.Begin(record_type::kTextContainer);
    writer::TextData(w, "ab");
    w.Header(999, 0, 0);
    writer::SeparatedTextData(w, writer::EncodeCharacterRuns({{.charCount = 2}}));
    w.End();
    EmitContainer(w.bytes(), kOwnText);
    EXPECT_THAT(LinesOf({OutChar}), IsEmpty());
    EXPECT_EQ(Lines().back(), "OutGraphicObject 805 0");

    // The stream ends inside the container: the 2-argument form is bounded by the data.
    host().Clear();
    writer::RecordWriter cut;
    // The header claims 5000 bytes but only the text data record follows.
    cut.Header(record_type::kTextContainer, kContainerFlags, 5000);
    writer::TextData(cut, "ab");
    UseDocument(cut.bytes());
    // Reads the container's header, which puts the reader on the first child as EmitTextFrame
    // requires.
    ReadRecord(instance(), DecodeMode::kPictureAndText);
    EmitTextFrame(instance(), kOwnText);
    EXPECT_EQ(Lines().back(), "OutGraphicObject 805 0");
}

// A text data record flagged as a container is still data: its bytes follow
// its header, and the walk goes on after them, not inside them.
TEST_F(TextFrameTest, TextDataFlaggedAsContainerIsReadAfterItsHeader) {
    writer::RecordWriter w;
    w.Begin(record_type::kTextContainer);
    writer::TextFlags(w, {});
    writer::TextBox(w, {.boxCode = 0, .value16 = 0, .rect = {1, 2, 3, 4}});
    writer::RulerReference(w, 0);
    // The length 2 covers just the two raw bytes, so the seek after loading lands on the separator
    // of the character runs. Taken as a container, the record would have "xy" read as the start of
    // another header.
    w.Header(record_type::kTextDataRecord, kContainerFlags, 2);
    w.Raw({'x', 'y'});
    writer::SeparatedTextData(w, writer::EncodeCharacterRuns({{.charCount = 2}}));
    writer::SeparatedTextData(w, writer::EncodeParagraphRuns({{.charCount = 2}}));
    w.End();
    EmitContainer(w.bytes(), kOwnText);
    EXPECT_THAT(LinesOf({OutChar}), ElementsAre("OutChar 120 'x'", "OutChar 121 'y'"));
}

// Record lengths that would send the reader back must not make the walk go round.
TEST_F(TextFrameTest, RecordsThatDoNotMoveTheReaderEndTheWalk) {
    writer::RecordWriter w;
    w.Begin(record_type::kTextContainer);
    writer::TextData(w, "ab");
    // Adding 0xFFFFFFF0 in 32 bits is the same as going back 16 bytes. Without a check for forward
    // movement the same text box would be read again and again, since it never adds a new mark.
    w.Header(record_type::kTextBoxAtom, 0, 0xFFFFFFF0u);  // payload start + length wraps to the header
    w.Raw(host::Bytes(40, 0));
    w.End();
    EmitContainer(w.bytes(), kOwnText);
    EXPECT_EQ(Lines().back(), "OutGraphicObject 805 0");
}

// The separator count is eight bits wide: the 256th separator brings it back
// to 0, so the text data record after it holds the characters again.
TEST_F(TextFrameTest, SeparatorCountWrapsAfter255) {
    struct Case {
        int separators;
        std::vector<std::string> characters;
    };
    // After 256 separators the count is 0 again, and the two separated records that follow become
    // character and paragraph runs. After 255 "xy" is passed over; the next separator brings the
    // count to 0, so run data is taken as characters, the paragraph runs end up as character runs,
    // and no text can be written. After 259 the count stands at 3 and goes on to 5, so nothing is
    // loaded.
    const Case cases[] = {{256, {"OutChar 120 'x'", "OutChar 121 'y'"}}, {255, {}}, {259, {}}};
    for (const Case &c : cases) {
        host().Clear();
        writer::RecordWriter w;
        w.Begin(record_type::kTextContainer);
        writer::TextFlags(w, {});
        writer::TextBox(w, {.boxCode = 0, .value16 = 0, .rect = {1, 2, 3, 4}});
        writer::RulerReference(w, 0);
        // Bare headers without payload, which only raise the count.
        for (int i = 0; i < c.separators; ++i) w.Header(record_type::kTextPartSeparator, 0, 0);
        writer::TextData(w, "xy");
        writer::SeparatedTextData(w, writer::EncodeCharacterRuns({{.charCount = 2}}));
        writer::SeparatedTextData(w, writer::EncodeParagraphRuns({{.charCount = 2}}));
        w.End();
        EmitContainer(w.bytes(), kOwnText);
        EXPECT_THAT(LinesOf({OutChar}), ElementsAreArray(c.characters)) << c.separators << " separators";
    }
}

TEST_F(TextFrameTest, FrameNumberCountsEveryFrame) {
    // Starts at the largest 16-bit value, so the first frame brings the number to 0 and the second
    // to 1.
    resume().TextFrameNumber = 0xFFFF;
    EmitFrame(FramePlan{});
    EXPECT_EQ(uint32_t{resume().TextFrameNumber}, 0u);
    EmitFrame(FramePlan{});
    EXPECT_EQ(uint32_t{resume().TextFrameNumber}, 1u);
}

}  // namespace
}  // namespace ppt95::testing
