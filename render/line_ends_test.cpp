// Where arrowheads go and which way they point.
#include "render/line_ends.h"

#include <gtest/gtest.h>

namespace ppt95::render {
namespace {

model::Shape Polyline(std::vector<model::Point> points, int32_t length) {
    model::Shape shape;
    shape.kind = model::ShapeKind::Polyline;
    shape.points = std::move(points);
    shape.ends.end = {model::LineEndKind::Arrow, 60, length};
    return shape;
}

// A head lies along its own length of the path: a hand-drawn end that turns
// back over a few units still points the way the line went.
TEST(LineEnds, AHeadPointsAlongItsLengthOfThePath) {
    struct Case {
        const char *name;
        std::vector<model::Point> points;
        int32_t length;
        double directionX;
    };
    const Case cases[] = {
        {"straight", {{0, 0}, {100, 0}}, 56, 1},
        {"turning back at the end", {{0, 0}, {500, 0}, {490, 0}}, 56, 1},
        {"shorter than the head", {{0, 0}, {20, 0}, {30, 0}}, 56, 1},
        {"no length: the last stretch", {{0, 0}, {500, 0}, {490, 0}}, 0, -1},
        {"repeated last point", {{0, 0}, {100, 0}, {100, 0}}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Head> heads = HeadsOf(Polyline(c.points, c.length));
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_NEAR(heads[0].directionX, c.directionX, 1e-9);
        EXPECT_DOUBLE_EQ(heads[0].x, c.points.back().x);
    }
}

}  // namespace
}  // namespace ppt95::render
