/*
 * Checks DrawShape through the graphic objects that a recording host receives. A test sets the
 * current shape in the fixture, measures and draws it, then decodes the recorded calls into points
 * or words and compares them with literal coordinates. ShapeTest uses a box with even sides, where
 * the fractions are easy to follow; OddBoxTest uses one with a negative width, where truncation
 * and sign show in the results. Loops that index the recorded calls clear the host before each
 * draw.
 */
#include "draw/shapes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "draw/draw_fixture.h"

namespace ppt95::draw {
namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

class ShapeTest : public testing::DrawFixture {
protected:
    // The box of the examples: W 4000, H 2000, AX 1000, AY 500.
    void Draw(uint32_t kind, uint8_t flip = 0) {
        // The shape has to be set before Measure runs, as Measure is given only the instance. With
        // 5400 here, AX and AY come out as a quarter of W and H.
        SetShape(kind, 5400, 1000, 2000, 5000, 4000, flip);
        DrawShape(instance(), Measure(instance()), ObjectBox{1000, 2000, 5000, 4000});
    }

    // Reads a record as points of two 4-byte words, x first. Offsets count bytes, and a tail too
    // short for a whole point is left out, so an empty record gives an empty list.
    static Points PointsOf(const host::Call &call) {
        Points points;
        for (size_t offset = 0; offset + 8 <= call.record.size(); offset += 8) {
            points.emplace_back(call.Word(offset), call.Word(offset + 4));
        }
        return points;
    }

    // The points of the n-th point list.
    Points ListPoints(size_t n = 0) const {
        const auto lists = CallsOf(OutGraphicObject);
        size_t seen = 0;
        for (const host::Call &call : lists) {
            // The short circuit lets seen count point lists only, not the begin and end objects
            // around them. If there are fewer than n + 1 lists, the result is empty.
            if (call.args[0] == VwObjectPoints && seen++ == n) return PointsOf(call);
        }
        return {};
    }
};

// The kind is the full ShapeKind value with the orientation in bits 12 to 15: a block arrow with
// orientation 4 is 9 + 4 * 4096 = 16393.
struct ShapeCase {
    uint32_t kind;
    Points points;
};

// The octagon uses AX as its inset in both directions. That is half of H here, so 2000 + 1000 and
// 4000 - 1000 meet at 3000 and two points are sent twice. The cross also has one inset for both
// directions, but takes the smaller of AX and AY, 500.
TEST_F(ShapeTest, PolygonKindsInTheExampleBox) {
    const ShapeCase cases[] = {
        {0, {{3000, 2000}, {5000, 3000}, {3000, 4000}, {1000, 3000}}},
        {1, {{1000, 4000}, {2000, 2000}, {5000, 4000}}},
        {2, {{1000, 2000}, {1000, 4000}, {5000, 4000}}},
        {3, {{2000, 2000}, {5000, 2000}, {4000, 4000}, {1000, 4000}}},
        {4, {{5000, 4000}, {1000, 4000}, {2000, 2000}, {4000, 2000}}},
        {5, {{2000, 2000}, {4000, 2000}, {5000, 3000}, {4000, 4000}, {2000, 4000}, {1000, 3000}}},
        {6, {{4000, 2000}, {5000, 3000}, {5000, 3000}, {4000, 4000}, {2000, 4000}, {1000, 3000}, {1000, 3000}, {2000, 2000}}},
        {7, {{1500, 2000}, {4500, 2000}, {4500, 2500}, {5000, 2500}, {5000, 3500}, {4500, 3500},
             {4500, 4000}, {1500, 4000}, {1500, 3500}, {1000, 3500}, {1000, 2500}, {1500, 2500}}},
        {8, {{3000, 2000}, {3400, 2750}, {5000, 2750}, {3800, 3250}, {4334, 4000},
             {3000, 3500}, {1666, 4000}, {2200, 3250}, {1000, 2750}, {2600, 2750}}},
        {10, {{1000, 2250}, {1000, 3750}, {2000, 3750}, {2000, 4000}, {5000, 3000}, {2000, 2000}, {2000, 2250}}},
        {11, {{1000, 2000}, {2000, 2000}, {5000, 3000}, {2000, 4000}, {1000, 4000}}},
    };
    for (const ShapeCase &c : cases) {
        host().Clear();
        Draw(c.kind);
        SCOPED_TRACE(c.kind);
        const auto objects = CallsOf(OutGraphicObject);
        // A polygon is a begin object, one record with all the points, and an end object. ASSERT
        // leaves the test on a wrong count, before the calls are indexed.
        ASSERT_EQ(objects.size(), 3u);
        EXPECT_EQ(objects[0].args[0], VwObjectPointListBegin);
        EXPECT_EQ(objects[0].Word(0), 2);
        EXPECT_EQ(objects[0].Word(4), static_cast<int32_t>(c.points.size()));
        EXPECT_EQ(PointsOf(objects[1]), c.points);
        EXPECT_EQ(objects[2].args[0], VwObjectPointListEnd);
    }
}

// Point 1 is the apex. Unflipped it lies AX from the left side, at 2000; flipped it lies AX from
// the right side, at 5000 - 1000 = 4000.
TEST_F(ShapeTest, TriangleFlipMovesTheApex) {
    Draw(kTriangle, 1);
    EXPECT_EQ(ListPoints()[1], std::make_pair(4000, 2000));
}

// The fifth point is the tip in every case: code 0 puts it at the right, 4 at the left, 1 at the
// top and 7 at the bottom. The slim arrow insets its shaft by half of AX or AY, so with code 7 the
// shaft side is at 5000 - 1000 / 2 = 4500 instead of 4000.
TEST_F(ShapeTest, BlockArrowsByOrientation) {
    const ShapeCase cases[] = {
        {kBlockArrow, {{1000, 2500}, {1000, 3500}, {2000, 3500}, {2000, 4000}, {5000, 3000}, {2000, 2000}, {2000, 2500}}},
        {kBlockArrow | (4u << 12),
         {{5000, 2500}, {5000, 3500}, {4000, 3500}, {4000, 4000}, {1000, 3000}, {4000, 2000}, {4000, 2500}}},
        {kBlockArrow | (1u << 12),
         {{4000, 4000}, {2000, 4000}, {2000, 3500}, {1000, 3500}, {3000, 2000}, {5000, 3500}, {4000, 3500}}},
        {kBlockArrow | (7u << 12),
         {{4000, 2000}, {2000, 2000}, {2000, 2500}, {1000, 2500}, {3000, 4000}, {5000, 2500}, {4000, 2500}}},
        {kSlimBlockArrow | (7u << 12),
         {{4500, 2000}, {1500, 2000}, {1500, 2500}, {1000, 2500}, {3000, 4000}, {5000, 2500}, {4500, 2500}}},
        // Codes without a tip of their own point right.
        {kBlockArrow | (2u << 12),
         {{1000, 2500}, {1000, 3500}, {2000, 3500}, {2000, 4000}, {5000, 3000}, {2000, 2000}, {2000, 2500}}},
    };
    for (const ShapeCase &c : cases) {
        host().Clear();
        Draw(c.kind);
        EXPECT_EQ(ListPoints(), c.points) << c.kind;
    }
}

TEST_F(ShapeTest, CubeSendsItsOutlineAndThreeLines) {
    Draw(kCube);
    EXPECT_EQ(ListPoints(), (Points{{1500, 2000}, {5000, 2000}, {5000, 3500}, {4500, 4000}, {1000, 4000}, {1000, 2500}}));
    // Objects 0 to 2 are the outline. The three lines after it all start at the inner corner,
    // (5000 - 500, 2000 + 500), where 500 is the smaller of AX and AY.
    const auto objects = CallsOf(OutGraphicObject);
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(Words(objects[3]), (std::vector<int32_t>{4500, 2500, 1000, 2500}));
    EXPECT_EQ(Words(objects[4]), (std::vector<int32_t>{4500, 2500, 4500, 4000}));
    EXPECT_EQ(Words(objects[5]), (std::vector<int32_t>{4500, 2500, 5000, 2000}));
}

TEST_F(ShapeTest, BalloonIsAGroupOfBodyAndPointer) {
    Draw(kBalloon);
    std::vector<std::string> codes = Codes();
    EXPECT_EQ(codes, (std::vector<std::string>{"object 778", "object 775", "object 787", "object 776", "object 775",
                                                "object 787", "object 776", "object 779", "object 781"}));
    const auto objects = CallsOf(OutGraphicObject);
    EXPECT_EQ(Words(objects[0]), (std::vector<int32_t>{24, 5000, 4000, 1000, 2000, 0}));
    EXPECT_EQ(Words(objects[1]), (std::vector<int32_t>{3, 23}));
    const Points body = ListPoints(0);
    ASSERT_EQ(body.size(), 23u);
    EXPECT_EQ(Points(body.begin(), body.begin() + 3), (Points{{4429, 3600}, {4714, 3600}, {5000, 3457}}));
    EXPECT_EQ(body[22], std::make_pair(1571, 3600));
    EXPECT_EQ(Words(objects[4]), (std::vector<int32_t>{1, 3}));
    // The body ends a fifth of H above the bottom, at 4000 - 400 = 3600, and the pointer spans the
    // rest. Its last x is 1000 + 666 + 333 = 1999, not 2000, because 4000 / 6 and 4000 / 12 are
    // truncated separately.
    EXPECT_EQ(ListPoints(1), (Points{{1666, 3600}, {2000, 4000}, {1999, 3600}}));
    EXPECT_EQ(Words(objects[8]), (std::vector<int32_t>{3}));
}

// The outline starts at the top centre and runs by way of the left, so points 8, 16 and 24 are the
// middles of the left, bottom and right sides.
TEST_F(ShapeTest, SealHasThirtyTwoPoints) {
    Draw(kSeal);
    const Points points = ListPoints();
    ASSERT_EQ(points.size(), 32u);
    EXPECT_EQ(Points(points.begin(), points.begin() + 5),
              (Points{{3000, 2000}, {2715, 2285}, {2280, 2100}, {2200, 2400}, {1600, 2300}}));
    EXPECT_EQ(points[8], std::make_pair(1000, 3000));
    EXPECT_EQ(points[16], std::make_pair(3000, 4000));
    EXPECT_EQ(points[24], std::make_pair(5000, 3000));
    EXPECT_EQ(points[31], std::make_pair(3285, 2285));
}

// A primitive is a single object without a point list. The rounded box adds two words after the
// corners, equal here to twice AX and twice AY.
TEST_F(ShapeTest, PrimitivesUseTheObjectBox) {
    struct Case {
        uint32_t kind, code;
        std::vector<int32_t> words;
    };
    const Case cases[] = {
        {kBoxPrimitive4093, 777, {1000, 2000, 5000, 4000}},
        {kRoundedBoxPrimitive, 784, {1000, 2000, 5000, 4000, 2000, 1000}},
        {kBoxPrimitive4095, 771, {1000, 2000, 5000, 4000}},
    };
    for (const Case &c : cases) {
        host().Clear();
        Draw(c.kind);
        const auto objects = CallsOf(OutGraphicObject);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].args[0], c.code);
        EXPECT_EQ(Words(objects[0]), c.words);
    }
}

// 15 is the first code after the seal and 4092 the last before the primitives. The host is not
// cleared between kinds, since none of them may record a call.
TEST_F(ShapeTest, UnlistedKindsDrawNothing) {
    for (uint32_t kind : {15u, 100u, 4092u}) {
        Draw(kind);
        EXPECT_TRUE(host().calls().empty()) << kind;
    }
}

TEST_F(ShapeTest, DivisionTruncatesTowardZeroForNegativeWidths) {
    SetShape(kDiamond, 0, 7, 0, 0, 10);
    DrawShape(instance(), Measure(instance()), ObjectBox{});
    EXPECT_EQ(ListPoints()[0], std::make_pair(4, 0));  // 7 + (-7)/2, not 7 - 4
}

// A box drawn right to left with odd sides: every product comes before its
// division, and every division truncates toward zero (W -4019, H 2011,
// AX -1004, AY 502).
class OddBoxTest : public ShapeTest {
protected:
    // W is 982 - 5001 and H is 11 - (-2000). The object box stays all zero, so the expected
    // coordinates can only come from the shape box.
    void DrawOdd(uint32_t kind) {
        SetShape(kind, 5400, 5001, -2000, 982, 11);
        DrawShape(instance(), Measure(instance()), ObjectBox{});
    }
};

// The negative AX moves some points out of the box: the octagon reaches -2000 + (-1004) = -3004.
// The cross picks its inset by sign, so -1004 wins over 502. The order of operations shows in the
// star's second x: 5001 + (-4019 * 3) / 5 = 2590, while dividing first would give 2592. Arrows
// pointing up or down have their tip at 2991, whereas the diamond's 5001 + (-4019) / 2 gives 2992.
TEST_F(OddBoxTest, PolygonKinds) {
    const ShapeCase cases[] = {
        {0, {{2992, -2000}, {982, -995}, {2992, 11}, {5001, -995}}},
        {1, {{5001, 11}, {3997, -2000}, {982, 11}}},
        {2, {{5001, -2000}, {5001, 11}, {982, 11}}},
        {3, {{3997, -2000}, {982, -2000}, {1986, 11}, {5001, 11}}},
        {4, {{982, 11}, {5001, 11}, {3997, -2000}, {1986, -2000}}},
        {5, {{3997, -2000}, {1986, -2000}, {982, -995}, {1986, 11}, {3997, 11},
            {5001, -995}}},
        {6, {{1986, -2000}, {982, -3004}, {982, 1015}, {1986, 11}, {3997, 11},
            {5001, 1015}, {5001, -3004}, {3997, -2000}}},
        {7, {{3997, -2000}, {1986, -2000}, {1986, -3004}, {982, -3004}, {982, 1015},
            {1986, 1015}, {1986, 11}, {3997, 11}, {3997, 1015}, {5001, 1015},
            {5001, -3004}, {3997, -3004}}},
        {8, {{2992, -2000}, {2590, -1245}, {982, -1245}, {2187, -743}, {1651, 11},
            {2992, -491}, {4332, 11}, {3796, -743}, {5001, -1245}, {3394, -1245}}},
        {11, {{5001, -2000}, {3997, -2000}, {982, -995}, {3997, 11}, {5001, 11}}},
        {12, {{3997, -2000}, {982, -2000}, {982, 1015}, {1986, 11}, {5001, 11},
            {5001, -3004}}},
        {9 | (0u << 12), {{5001, -1498}, {5001, -491}, {3997, -491}, {3997, 11}, {982, -995},
            {3997, -2000}, {3997, -1498}}},
        {9 | (1u << 12), {{1986, 11}, {3997, 11}, {3997, -491}, {5001, -491}, {2991, -2000},
            {982, -491}, {1986, -491}}},
        {9 | (4u << 12), {{982, -1498}, {982, -491}, {1986, -491}, {1986, 11}, {5001, -995},
            {1986, -2000}, {1986, -1498}}},
        {9 | (7u << 12), {{1986, -2000}, {3997, -2000}, {3997, -1498}, {5001, -1498}, {2991, 11},
            {982, -1498}, {1986, -1498}}},
        {10 | (0u << 12), {{5001, -1749}, {5001, -240}, {3997, -240}, {3997, 11}, {982, -995},
            {3997, -2000}, {3997, -1749}}},
        {10 | (1u << 12), {{1484, 11}, {4499, 11}, {4499, -491}, {5001, -491}, {2991, -2000},
            {982, -491}, {1484, -491}}},
        {10 | (4u << 12), {{982, -1749}, {982, -240}, {1986, -240}, {1986, 11}, {5001, -995},
            {1986, -2000}, {1986, -1749}}},
        {10 | (7u << 12), {{1484, -2000}, {4499, -2000}, {4499, -1498}, {5001, -1498}, {2991, 11},
            {982, -1498}, {1484, -1498}}},
    };
    for (const ShapeCase &c : cases) {
        host().Clear();
        DrawOdd(c.kind);
        EXPECT_EQ(ListPoints(), c.points) << c.kind;
    }
}

// The inner corner lies above the box, at y -2000 - 1004, because the smaller of AX and AY is
// negative.
TEST_F(OddBoxTest, CubeLines) {
    DrawOdd(kCube);
    const auto objects = CallsOf(OutGraphicObject);
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(Words(objects[3]), (std::vector<int32_t>{1986, -3004, 5001, -3004}));
    EXPECT_EQ(Words(objects[4]), (std::vector<int32_t>{1986, -3004, 1986, 11}));
    EXPECT_EQ(Words(objects[5]), (std::vector<int32_t>{1986, -3004, 982, -2000}));
}

// The two halves are not exact mirrors, so one cannot be derived from the other: points 2 and 30
// lie 723 and 724 away from the centre x 2992.
TEST_F(OddBoxTest, EverySealPoint) {
    DrawOdd(kSeal);
    EXPECT_EQ(ListPoints(), (Points{{2992, -2000}, {3279, -1713}, {3715, -1900}, {3796, -1598}, {4399, -1699},
                                    {4198, -1397}, {4801, -1357}, {4427, -1138}, {5001, -995}, {4427, -852},
                                    {4801, -632}, {4198, -592}, {4399, -290}, {3796, -391}, {3715, -89},
                                    {3279, -276}, {2992, 11}, {2705, -276}, {2268, -89}, {2187, -391},
                                    {1584, -290}, {1785, -592}, {1182, -632}, {1556, -852}, {982, -995},
                                    {1556, -1138}, {1182, -1357}, {1785, -1397}, {1584, -1699}, {2187, -1598},
                                    {2268, -1900}, {2705, -1713}}));
}

// The group record lists right and bottom before left and top. In the body, a point where a corner
// meets a side is sent twice, such as (982, -678); only the first point of the list stands alone.
TEST_F(OddBoxTest, EveryBalloonPoint) {
    DrawOdd(kBalloon);
    EXPECT_EQ(Words(CallsOf(OutGraphicObject)[0]), (std::vector<int32_t>{24, 982, 11, 5001, -2000, 0}));
    EXPECT_EQ(ListPoints(0), (Points{{1556, -391}, {1269, -391}, {982, -534}, {982, -678}, {982, -678},
                                    {982, -1713}, {982, -1713}, {982, -1856}, {1269, -2000}, {1556, -2000},
                                    {1556, -2000}, {4427, -2000}, {4427, -2000}, {4714, -2000}, {5001, -1856},
                                    {5001, -1713}, {5001, -1713}, {5001, -678}, {5001, -678}, {5001, -534},
                                    {4714, -391}, {4427, -391}, {4427, -391}}));
    EXPECT_EQ(ListPoints(1), (Points{{4332, -391}, {3997, 11}, {3998, -391}}));
}

}  // namespace
}  // namespace ppt95::draw
