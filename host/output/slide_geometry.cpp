/*
 * Converts rectangles from a slide's own units to points, and looks up the output name of a shape
 * kind. PointsOf and PageSizeOf take the page frame and the scale from the same slide, so a box
 * and the page size can be compared directly.
 */
#include "host/output/slide_geometry.h"

#include "host/model/page_frame.h"

namespace ppt95::output {
namespace {

constexpr double kPointsPerInch = 72;

struct ShapeName {
    model::ShapeKind kind;
    const char *name;
};

constexpr ShapeName kShapeNames[] = {
    {model::ShapeKind::Polygon, "polygon"}, {model::ShapeKind::Polyline, "polyline"},
    {model::ShapeKind::Curve, "curve"},     {model::ShapeKind::Line, "line"},
    {model::ShapeKind::Box, "box"},         {model::ShapeKind::Ellipse, "ellipse"},
    {model::ShapeKind::RoundedBox, "rounded-box"},
    {model::ShapeKind::Arc, "arc"},         {model::ShapeKind::Pie, "pie"},
};

// Points per document unit: at 576 units to the inch this is 0.125, so 72 units become 9 points.
double ScaleOf(const model::Slide &slide) { return kPointsPerInch / model::UnitsPerInchOf(slide); }

}  // namespace

PointBox PointsOf(const model::Rect &rect, const model::Slide &slide) {
    const model::Rect frame = model::PageFrame(slide);
    const double scale = ScaleOf(slide);
    // The cast comes before the subtraction, so that a far-off coordinate cannot overflow int32_t.
    auto x = [&](int32_t value) { return (static_cast<double>(value) - frame.left) * scale; };
    auto y = [&](int32_t value) { return (static_cast<double>(value) - frame.top) * scale; };
    return PointBox{x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

PointSize PageSizeOf(const model::Slide &slide) {
    const model::Rect frame = model::PageFrame(slide);
    const double scale = ScaleOf(slide);
    return PointSize{static_cast<double>(frame.width()) * scale, static_cast<double>(frame.height()) * scale};
}

const char *NameOf(model::ShapeKind kind) {
    for (const ShapeName &entry : kShapeNames) {
        if (entry.kind == kind) return entry.name;
    }
    // A kind without a table entry still gets a printable name, so callers need no null check.
    return "shape";
}

}  // namespace ppt95::output
