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
        SetShape(kind, 5400, 1000, 2000, 5000, 4000, flip);
        DrawShape(instance(), Measure(instance()), ObjectBox{1000, 2000, 5000, 4000});
    }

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
            if (call.args[0] == object_code::kPoints && seen++ == n) return PointsOf(call);
        }
        return {};
    }
};

struct ShapeCase {
    uint32_t kind;
    Points points;
};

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
        ASSERT_EQ(objects.size(), 3u);
        EXPECT_EQ(objects[0].args[0], object_code::kPointListBegin);
        EXPECT_EQ(objects[0].Word(0), 2);
        EXPECT_EQ(objects[0].Word(4), static_cast<int32_t>(c.points.size()));
        EXPECT_EQ(PointsOf(objects[1]), c.points);
        EXPECT_EQ(objects[2].args[0], object_code::kPointListEnd);
    }
}

TEST_F(ShapeTest, TriangleFlipMovesTheApex) {
    Draw(kTriangle, 1);
    EXPECT_EQ(ListPoints()[1], std::make_pair(4000, 2000));
}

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
    EXPECT_EQ(ListPoints(1), (Points{{1666, 3600}, {2000, 4000}, {1999, 3600}}));
    EXPECT_EQ(Words(objects[8]), (std::vector<int32_t>{3}));
}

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

}  // namespace
}  // namespace ppt95::draw
