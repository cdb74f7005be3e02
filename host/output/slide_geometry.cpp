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

namespace {

ShapeEntry EntryOf(const char *kind, const model::Rect &bounds, const model::Slide &slide) {
    ShapeEntry entry;
    entry.kind = kind;
    entry.bounds = PointsOf(bounds, slide);
    return entry;
}

std::optional<int> PictureOf(int index) { return index >= 0 ? std::optional<int>(index) : std::nullopt; }

ShapeEntry ShapeOf(const model::Shape &shape, const model::Slide &slide) {
    ShapeEntry entry = EntryOf(NameOf(shape.kind), shape.bounds, slide);
    if (shape.brush.kind == model::BrushKind::PictureFill) entry.picture = PictureOf(shape.brush.picture);
    return entry;
}

}  // namespace

ShapeEntry ShapeEntryOf(const model::Item &item, const model::Slide &slide) {
    if (const auto *shape = std::get_if<model::Shape>(&item)) return ShapeOf(*shape, slide);
    if (const auto *group = std::get_if<model::Group>(&item)) {
        ShapeEntry entry = EntryOf("group", group->bounds, slide);
        for (const model::Shape &member : group->shapes) entry.shapes.push_back(ShapeOf(member, slide));
        return entry;
    }
    if (const auto *frame = std::get_if<model::TextFrame>(&item)) {
        ShapeEntry entry = EntryOf("text", frame->bounds, slide);
        entry.text = frame->text();
        entry.master = frame->fromMaster;
        return entry;
    }
    const auto &reference = std::get<model::PictureRef>(item);
    ShapeEntry entry = EntryOf("picture", reference.frame, slide);
    entry.picture = PictureOf(reference.picture);
    return entry;
}

}  // namespace ppt95::output
