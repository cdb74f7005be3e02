/*
 * Checks what a style atom sends, by calling HandleStyleAtom on a prepared instance and reading
 * the calls the host recorded. The fixture's helper draws shapes in one fixed box, and a second
 * helper decodes the transform list that stands before the outline. The cases cover pen tables,
 * orientation codes, quarter turns, block arrows, pictures, the skipped master style and the
 * restored modes. The DrawState lasts for a whole test, so tests that draw repeatedly clear the
 * host's record in between.
 */
#include "draw/object_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/draw_fixture.h"
#include "draw/shapes.h"

namespace ppt95::draw {
namespace {

using testing::Copy;

class StyleTest : public testing::DrawFixture {
protected:
    DrawState state;

    // The box is 4000 by 2000 with its centre at 3000, 3000, and the adjust value 5400 makes AX
    // 1000 and AY 500. The box is set afresh on each call because a quarter turn overwrites it in
    // the resume state.
    void DrawShapeKind(uint32_t kind, uint8_t flip = 0, int32_t rotation = 0) {
        SetShape(kind, 5400, 1000, 2000, 5000, 4000, flip);
        resume().ShapeRotation = rotation;
        state.geometry = PendingGeometry::kShape;
        state.box = ObjectBox{1000, 2000, 5000, 4000};
        HandleStyleAtom(instance(), state);
    }

    // (kind, centre x, centre y, mirror value, angle) of each entry of the
    // transform list sent before the outline.
    std::vector<std::vector<int32_t>> FirstTransformList() const {
        std::vector<std::vector<int32_t>> entries;
        for (const host::Call &call : host().calls()) {
            // Stopping at the outline keeps the identity list, which follows it, from being taken
            // for the shape's own transforms.
            if (call.id == OutGraphicObject || call.id == OutBreak) break;
            if (call.id != OutGraphicAttr || call.args[0] != VwAttrTransforms) continue;
            const int32_t count = call.Word(0);
            // One word for the count, then 40 bytes for each entry.
            EXPECT_EQ(call.args[1], static_cast<uint32_t>(4 + 40 * count));
            for (int32_t i = 0; i < count; ++i) {
                const size_t at = 4 + 40 * static_cast<size_t>(i);
                entries.push_back({call.Word(at), call.Word(at + 4), call.Word(at + 8), call.Word(at + 20),
                                   call.Word(at + 36)});
            }
            return entries;
        }
        return entries;
    }
};

TEST(PenTables, StyleAndWidth) {
    struct StyleCase {
        uint8_t none, dash;
        uint32_t style;
    };
    // Style 5 is the pen that draws nothing: it comes from any nonzero first value, even with a
    // valid dash, and from dashes of 5 and above.
    for (const StyleCase &c : std::vector<StyleCase>{
             {1, 0, 5}, {7, 4, 5}, {0, 0, 0}, {0, 1, 2}, {0, 2, 1}, {0, 3, 1}, {0, 4, 3}, {0, 5, 5}, {0, 200, 5}}) {
        EXPECT_EQ(PenStyle(c.none, c.dash), c.style) << int(c.none) << " " << int(c.dash);
    }
    // The last two values stand for indices 11 and 12, just past the table, where the default
    // width takes over.
    const uint32_t widths[] = {2, 5, 16, 30, 45, 60, 75, 16, 30, 30, 45, 2, 2};
    for (uint8_t index = 0; index <= 12; ++index) EXPECT_EQ(PenWidth(index), widths[index]) << int(index);
    EXPECT_EQ(PenWidth(255), 2u);
}

TEST_F(StyleTest, LineSendsPenBrushLineAndBreak) {
    state.box = ObjectBox{10, 20, 30, 40};
    doc().Style.LineWidthIndex = 3;
    doc().Style.LineDash = 4;
    doc().Style.LineColour = 0xFF332211;
    HandleStyleAtom(instance(), state);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"attr 257", "attr 258", "object 773", "break 10"}));
    const auto attrs = CallsOf(OutGraphicAttr);
    // Dash 4 gives style 3, and width index 3 gives 30 in both size fields. The colour's high byte
    // FF comes out as 02 while the lower three bytes stay as they were.
    EXPECT_EQ(Words(attrs[0]), (std::vector<int32_t>{3, 30, 30, 0x02332211}));
    EXPECT_EQ(Words(CallsOf(OutGraphicObject)[0]), (std::vector<int32_t>{10, 20, 30, 40}));
}

// A fresh DrawState holds a line with both points at zero, and that line is drawn rather than
// skipped.
TEST_F(StyleTest, StyleBeforeAnyGeometryDrawsTheZeroLine) {
    HandleStyleAtom(instance(), state);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"attr 257", "attr 258", "object 773", "break 10"}));
    EXPECT_EQ(Words(CallsOf(OutGraphicObject)[0]), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(StyleTest, UnlistedKindStillSendsPenBrushIdentityAndBreak) {
    // Kind 15 has no outline, and no transform entry is built for it, so the attribute 265 seen
    // here is the closing identity list.
    DrawShapeKind(15);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"attr 257", "attr 258", "attr 265", "break 10"}));
    const host::Call identity = CallsOf(OutGraphicAttr)[2];
    EXPECT_EQ(identity.args[1], 44u);
    // Eleven words make the 44 bytes: a count of 1, the identity kind 1, and zeros for the rest of
    // the entry.
    std::vector<int32_t> expected(11, 0);
    expected[0] = 1;
    expected[1] = 1;
    EXPECT_EQ(Words(identity), expected);
}

TEST_F(StyleTest, OrientationCodesGiveRotationsAndMirrors) {
    constexpr int32_t kMirror = static_cast<int32_t>(0xFFFF0001);
    struct Case {
        uint32_t code;
        uint8_t flip;
        std::vector<std::vector<int32_t>> entries;
    };
    // Codes 4 to 7 mirror on their own, so a flip of 1 cancels the mirror: code 5 with flip 1
    // leaves just the quarter turn. Flip 2 does not cancel it. Code 12 lies in the upper half of
    // the table, which neither turns nor mirrors.
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {{2, 3000, 3000, 0, 900}}},
        {2, 0, {{2, 3000, 3000, 0, 1800}}},
        {3, 0, {{2, 3000, 3000, 0, -900}}},
        {4, 0, {{16, 3000, 3000, kMirror, 0}}},
        {4, 1, {}},
        {4, 2, {{16, 3000, 3000, kMirror, 0}}},
        {0, 2, {{16, 3000, 3000, kMirror, 0}}},
        {5, 1, {{2, 3000, 3000, 0, 900}}},
        {7, 0, {{2, 3000, 3000, 0, -900}, {16, 3000, 3000, kMirror, 0}}},
        {12, 0, {}},
    };
    for (const Case &c : cases) {
        host().Clear();
        // The orientation goes into bits 12 to 15, above the kind itself.
        DrawShapeKind(kDiamond | (c.code << 12), c.flip);
        EXPECT_EQ(FirstTransformList(), c.entries) << c.code << " " << int(c.flip);
    }
}

TEST_F(StyleTest, QuarterTurnDrawsInTheExchangedBox) {
    DrawShapeKind(kDiamond | (1u << 12));
    EXPECT_EQ(Copy(resume().ShapeLeft), 2000);
    EXPECT_EQ(Copy(resume().ShapeTop), 1000);
    EXPECT_EQ(Copy(resume().ShapeRight), 4000);
    EXPECT_EQ(Copy(resume().ShapeBottom), 5000);
    // A polygon is three objects: begin, points, end. The points are therefore at index 1.
    const host::Call points = CallsOf(OutGraphicObject)[1];
    EXPECT_EQ(Words(points), (std::vector<int32_t>{3000, 1000, 4000, 3000, 3000, 5000, 2000, 3000}));
    // The first attribute 265 carries the rotation, the second the identity list after the
    // outline.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"attr 257", "attr 258", "attr 265", "object 775", "object 787",
                                                  "object 776", "attr 265", "break 10"}));
}

TEST_F(StyleTest, QuarterTurnRecomputesAdjustFromExchangedSides) {
    // Octagon corner cut AX after the exchange: 5400 * 2000 / 21600 = 500.
    DrawShapeKind(kOctagon | (3u << 12));
    // The outline starts on the top edge, one corner cut left of the exchanged right side at 4000.
    EXPECT_EQ(CallsOf(OutGraphicObject)[1].Word(0), 4000 - 500);
}

// The rounded box keeps the box as stated but takes its corners from the
// exchanged sides: AX = 5400 * 2000 / 21600, AY = 5400 * 4000 / 21600.
TEST_F(StyleTest, QuarterTurnRoundedBoxKeepsTheStatedBox) {
    DrawShapeKind(kRoundedBoxPrimitive | (5u << 12));
    const auto objects = CallsOf(OutGraphicObject);
    ASSERT_EQ(objects.size(), 1u);
    // The last two words are twice the corner distances: 2 * 500 and 2 * 1000.
    EXPECT_EQ(Words(objects[0]), (std::vector<int32_t>{1000, 2000, 5000, 4000, 1000, 2000}));
}

TEST_F(StyleTest, ShapeRotationFollowsTheOrientationEntries) {
    DrawShapeKind(kDiamond | (1u << 12), 0, 480);
    // A rotation of 480 sixteenths is 30 degrees, or 300 in the host's tenths, and it comes after
    // the 900 of the quarter turn.
    EXPECT_EQ(FirstTransformList(),
              (std::vector<std::vector<int32_t>>{{2, 3000, 3000, 0, 900}, {2, 3000, 3000, 0, 300}}));
    EXPECT_EQ(Copy(resume().TextRotationPending), 1u);
}

TEST_F(StyleTest, BlockArrowsTakeOnlyTheFlipAsMirror) {
    constexpr int32_t kMirror = static_cast<int32_t>(0xFFFF0001);
    // Orientation code 1 points the arrow upwards and adds no rotation, so the flip's mirror is
    // the sole entry.
    DrawShapeKind(kBlockArrow | (1u << 12), 1);
    EXPECT_EQ(FirstTransformList(), (std::vector<std::vector<int32_t>>{{16, 3000, 3000, kMirror, 0}}));
    host().Clear();
    // For arrows a flip of 2 adds nothing, although for other shapes it gives a mirror.
    DrawShapeKind(kBlockArrow | (4u << 12), 2);
    EXPECT_TRUE(FirstTransformList().empty());
    EXPECT_EQ(Copy(resume().ShapeLeft), 1000);  // no quarter-turn exchange for arrows
}

TEST_F(StyleTest, FirstStyleOfTheMasterPassIsIgnored) {
    resume().MasterPass = 1;
    resume().SkipFirstStyle = 1;
    HandleStyleAtom(instance(), state);
    EXPECT_TRUE(host().calls().empty());
    EXPECT_EQ(Copy(resume().SkipFirstStyle), 0u);
    // The master pass is still on, but the skip flag has been used up, so this second style draws.
    HandleStyleAtom(instance(), state);
    EXPECT_EQ(Codes().back(), "break 10");
}

TEST_F(StyleTest, PictureObjectSkipsPenBrushAndTransforms) {
    UseDocument({});
    resume().ShapeIsPicture = 1;
    resume().TextRotationPending = 1;
    state.geometry = PendingGeometry::kShape;
    HandleStyleAtom(instance(), state);
    const std::vector<std::string> codes = Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), "break 10");
    for (const std::string &code : codes) EXPECT_NE(code, "attr 257");
    EXPECT_EQ(Copy(resume().ShapeIsPicture), 0);
    // The picture path returns before the flag is reset, so the 1 set above survives.
    EXPECT_EQ(Copy(resume().TextRotationPending), 1u);
}

TEST_F(StyleTest, ModesAreRestoredAfterPatternFills) {
    struct Case {
        uint8_t fillKind;
        std::string restored;
    };
    // Each fill kind disturbs a different mode, so a different attribute has to put it back.
    for (const Case &c : {Case{4, "attr 263"}, Case{3, "attr 261"}}) {
        host().Clear();
        doc().Style.FillKind = c.fillKind;
        HandleStyleAtom(instance(), state);
        const std::vector<std::string> codes = Codes();
        ASSERT_GE(codes.size(), 2u);
        // The restoring attribute comes directly before the final break.
        EXPECT_EQ(codes[codes.size() - 2], c.restored) << int(c.fillKind);
        EXPECT_EQ(doc().BackModeValue, 1u);
        EXPECT_EQ(doc().DrawModeValue, 13u);
    }
}

}  // namespace
}  // namespace ppt95::draw
