#include "render/line_ends.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "render/units.h"

namespace ppt95::render {
namespace {

using model::LineEnd;
using model::LineEndKind;
using model::Point;
using model::Shape;
using model::ShapeKind;

struct Vector {
    double x = 0;
    double y = 0;
};

std::optional<Vector> Unit(double x, double y) {
    const double length = std::hypot(x, y);
    // Written as a negation so that NaN is turned away along with zero.
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    return Vector{x / length, y / length};
}

void Add(std::vector<Head> &heads, const LineEnd &end, Vector at, std::optional<Vector> direction) {
    if (end.kind == LineEndKind::None || !direction) return;
    heads.push_back(Head{end.kind, at.x, at.y, direction->x, direction->y, double(end.width), double(end.length)});
}

// The direction into the last point from where the path stood `reach`
// units before it (at least from the nearest point that differs): a head
// lies along its last head's length of the path, so that a hand-drawn line
// whose last few units turn back still points where it was going.
template <class Iterator>
std::optional<Vector> Into(Iterator to, Iterator begin, double reach) {
    double walked = 0;
    Vector from{double(to->x), double(to->y)};
    for (Iterator at = to; at != begin;) {
        const Iterator previous = at;
        --at;
        const double step = std::hypot(double(previous->x) - at->x, double(previous->y) - at->y);
        if (step > 0 && walked + step >= reach) {
            const double share = reach > walked ? (reach - walked) / step : 1.0;
            from = {previous->x + (double(at->x) - previous->x) * share, previous->y + (double(at->y) - previous->y) * share};
            break;
        }
        walked += step;
        from = {double(at->x), double(at->y)};
    }
    return Unit(double(to->x) - from.x, double(to->y) - from.y);
}

void PointListHeads(std::vector<Head> &heads, const std::vector<Point> &points, const model::LineEnds &ends) {
    if (points.size() < 2) return;
    const Point &first = points.front();
    const Point &last = points.back();
    Add(heads, ends.start, {double(first.x), double(first.y)},
        Into(points.rbegin() + (points.size() - 1), points.rbegin(), std::max(0, ends.start.length)));
    Add(heads, ends.end, {double(last.x), double(last.y)}, Into(points.end() - 1, points.begin(), std::max(0, ends.end.length)));
}

// Angles counter-clockwise on the page (y down), tenths of a degree.
Vector ArcPoint(const Shape &shape, double radians) {
    const model::Rect &b = shape.bounds;
    const double rx = std::abs(double(b.width())) / 2, ry = std::abs(double(b.height())) / 2;
    const double cx = (double(b.left) + b.right) / 2, cy = (double(b.top) + b.bottom) / 2;
    // The sine is subtracted because y grows downwards: 90 degrees gives the top of the box.
    return {cx + rx * std::cos(radians), cy - ry * std::sin(radians)};
}

// The way the arc runs at an angle, counter-clockwise on the page.
std::optional<Vector> ArcTangent(const Shape &shape, double radians) {
    const double rx = std::abs(double(shape.bounds.width())) / 2, ry = std::abs(double(shape.bounds.height())) / 2;
    // The derivative of ArcPoint by the angle; at 0 it comes to (0,-1), up the page.
    return Unit(-rx * std::sin(radians), -ry * std::cos(radians));
}

void ArcHeads(std::vector<Head> &heads, const Shape &shape) {
    const double start = shape.startAngle * kPi / 1800;
    const double end = shape.endAngle * kPi / 1800;
    // The tangent at the start leads into the arc, so it is turned round: at angle 0 the head
    // points along (0,1), down.
    std::optional<Vector> backwards = ArcTangent(shape, start);
    if (backwards) backwards = Vector{-backwards->x, -backwards->y};
    Add(heads, shape.ends.start, ArcPoint(shape, start), backwards);
    Add(heads, shape.ends.end, ArcPoint(shape, end), ArcTangent(shape, end));
}

}  // namespace

std::vector<Head> HeadsOf(const Shape &shape) {
    std::vector<Head> heads;
    if (!shape.ends.any()) return heads;
    switch (shape.kind) {
        case ShapeKind::Line: {
            const model::Rect &b = shape.bounds;
            // Without two points of its own, a line runs from the box's left top to its right
            // bottom.
            const std::vector<Point> points =
                shape.points.size() >= 2 ? std::vector<Point>{shape.points[0], shape.points[1]}
                                         : std::vector<Point>{{b.left, b.top}, {b.right, b.bottom}};
            PointListHeads(heads, points, shape.ends);
            break;
        }
        case ShapeKind::Polyline: PointListHeads(heads, shape.points, shape.ends); break;
        case ShapeKind::Arc: ArcHeads(heads, shape); break;
        default: break;  // closed outlines have no ends
    }
    return heads;
}

}  // namespace ppt95::render
