#include "package/shape_paths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ppt95::package {
namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr int64_t kTenthsPerTurn = 3600;  // angles of arcs, in tenths of a degree
constexpr double kLargestCornerShare = 0.5;  // half the shorter side at most

class PathBuilder {
public:
    explicit PathBuilder(const Affine &affine) : affine_(affine) {}

    void Move(double x, double y) { Add(PathStep::Kind::Move, {Moved(x, y)}); }
    void Line(double x, double y) { Add(PathStep::Kind::Line, {Moved(x, y)}); }
    void Cubic(Spot a, Spot b, Spot c) { Add(PathStep::Kind::Cubic, {Moved(a.x, a.y), Moved(b.x, b.y), Moved(c.x, c.y)}); }
    void Close() { Add(PathStep::Kind::Close, {}); }

    // Clearing after the move leaves the builder surely empty, so it can collect another path; a
    // filled polyline relies on this.
    Path Take(bool fill, bool stroke) {
        Path path{std::move(steps_), fill, stroke};
        steps_.clear();
        return path;
    }

private:
    // x and y are copies, so Apply changes them without touching the caller's values.
    Spot Moved(double x, double y) const {
        affine_.Apply(x, y);
        return {x, y};
    }
    void Add(PathStep::Kind kind, std::array<Spot, 3> spots) { steps_.push_back(PathStep{kind, spots}); }

    // Held by reference: the map must outlive the builder, as the local one in PathsOf does.
    const Affine &affine_;
    std::vector<PathStep> steps_;
};

// Needs at least one point; PathsOf checks for none before calling.
void AddPoints(PathBuilder &builder, const std::vector<model::Point> &points, bool close) {
    builder.Move(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) builder.Line(points[i].x, points[i].y);
    if (close) builder.Close();
}

// A start point, then (guide, guide, end) triples; points left over joined by lines.
void AddCurve(PathBuilder &builder, const std::vector<model::Point> &points) {
    builder.Move(points[0].x, points[0].y);
    size_t i = 1;
    auto spot = [&](size_t at) { return Spot{double(points[at].x), double(points[at].y)}; };
    // Six points give one cubic from points 1 to 3, then lines to points 4 and 5.
    for (; i + 2 < points.size(); i += 3) builder.Cubic(spot(i), spot(i + 1), spot(i + 2));
    for (; i < points.size(); ++i) builder.Line(points[i].x, points[i].y);
    builder.Close();
}

// The arc of the ellipse in the bounds, counter-clockwise from the start angle
// to the end angle as parameters of the ellipse, in cubic pieces of a quarter turn at most.
void AddArc(PathBuilder &builder, const model::Shape &shape, bool pie) {
    const model::Rect &b = shape.bounds;
    const double rx = std::abs(double(b.width())) / 2, ry = std::abs(double(b.height())) / 2;
    const double cx = (double(b.left) + b.right) / 2, cy = (double(b.top) + b.bottom) / 2;
    // Counter-clockwise from the start to the end, once round at most.
    const int64_t sweep = ((int64_t{shape.endAngle} - shape.startAngle) % kTenthsPerTurn + kTenthsPerTurn) % kTenthsPerTurn;
    // The sweep is 0 to 3599: start 2700 and end 900 give 1800. Equal angles, or angles whole
    // turns apart, give 0, which is drawn as the full ellipse.
    const bool whole = sweep == 0;
    const double start = double(shape.startAngle % kTenthsPerTurn) * std::numbers::pi / 1800;
    const double end = start + double(whole ? kTenthsPerTurn : sweep) * std::numbers::pi / 1800;
    // The sine is subtracted because y grows downwards while the angles run counter-clockwise.
    auto at = [&](double angle, double radius) { return Spot{cx + rx * radius * std::cos(angle), cy - ry * radius * std::sin(angle)}; };
    // The derivative of `at` by the angle, scaled by `length`; it points the way the arc is drawn.
    auto tangent = [&](double angle, double length) { return Spot{-rx * length * std::sin(angle), -ry * length * std::cos(angle)}; };
    const Spot first = at(start, 1);
    // A whole pie skips the centre, as a line out to the rim would show as a spoke.
    if (pie && !whole) {
        builder.Move(cx, cy);
        builder.Line(first.x, first.y);
    } else {
        builder.Move(first.x, first.y);
    }
    // 135 degrees make two pieces. The small subtraction stops rounding error from turning an
    // exact quarter turn into two.
    const int pieces = std::max(1, int(std::ceil((end - start) / kQuarterTurn - 1e-9)));
    const double step = (end - start) / pieces;
    // The usual handle length for a cubic that follows a circular arc, about 0.5523 for a quarter
    // turn; `tangent` stretches it to the ellipse's radii.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int piece = 0; piece < pieces; ++piece) {
        const double a = start + piece * step, z = a + step;
        const Spot p0 = at(a, 1), p3 = at(z, 1);
        const Spot t0 = tangent(a, k), t3 = tangent(z, k);
        builder.Cubic({p0.x + t0.x, p0.y + t0.y}, {p3.x - t3.x, p3.y - t3.y}, p3);
    }
    // Closing a partial pie draws the side back to the centre; a partial arc stays open.
    if (pie || whole) builder.Close();
}

int32_t Clamped32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

// A polyline with a brush gives two paths, the closed fill before the open stroke; other kinds
// give one at most. A shape without points or with a flat arc box gives none, not an empty path.
std::vector<Path> PathsOf(const model::Shape &shape) {
    const Affine affine = Compose(shape.transforms);
    PathBuilder builder(affine);
    const bool filled = shape.brush.kind != model::BrushKind::None;
    std::vector<Path> paths;
    switch (shape.kind) {
    case model::ShapeKind::Polygon:
        if (shape.points.empty()) break;
        AddPoints(builder, shape.points, true);
        paths.push_back(builder.Take(true, true));
        break;
    case model::ShapeKind::Polyline:
        if (shape.points.empty()) break;
        // An open line that is filled all the same: the fill closes it, the pen does not.
        if (filled) {
            AddPoints(builder, shape.points, true);
            paths.push_back(builder.Take(true, false));
        }
        AddPoints(builder, shape.points, false);
        paths.push_back(builder.Take(false, true));
        break;
    case model::ShapeKind::Curve:
        if (shape.points.empty()) break;
        AddCurve(builder, shape.points);
        paths.push_back(builder.Take(true, true));
        break;
    case model::ShapeKind::Arc:
    case model::ShapeKind::Pie:
        if (shape.bounds.width() == 0 || shape.bounds.height() == 0) break;
        AddArc(builder, shape, shape.kind == model::ShapeKind::Pie);
        paths.push_back(builder.Take(shape.kind == model::ShapeKind::Pie, true));
        break;
    default: break;
    }
    return paths;
}

std::array<Spot, 2> LineEndsOf(const model::Shape &shape) {
    // With fewer than two points the line runs from the bounds' left top to their right bottom.
    // The corners are not sorted, so the line keeps its direction.
    const bool given = shape.points.size() >= 2;
    std::array<Spot, 2> ends{Spot{double(given ? shape.points[0].x : shape.bounds.left), double(given ? shape.points[0].y : shape.bounds.top)},
                             Spot{double(given ? shape.points[1].x : shape.bounds.right), double(given ? shape.points[1].y : shape.bounds.bottom)}};
    const Affine affine = Compose(shape.transforms);
    for (Spot &end : ends) affine.Apply(end.x, end.y);
    return ends;
}

EmuBox BoxOf(const std::vector<Path> &paths, const SlideSpace &space) {
    bool first = true;
    EmuBox box;
    for (const Path &path : paths) {
        for (const PathStep &step : path.steps) {
            // Count keeps a step's unused spots out, which would otherwise pull the box towards
            // (0, 0). A cubic's guides do count, so the box can be larger than the visible curve.
            for (int i = 0; i < step.Count(); ++i) {
                const EmuPoint p = space.At(step.spots[size_t(i)].x, step.spots[size_t(i)].y);
                // The first point replaces the zero box; paths without points leave it all zeros.
                if (first) box = {p.x, p.y, p.x, p.y};
                box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
                first = false;
            }
        }
    }
    return box;
}

double CornerShare(const model::Shape &shape) {
    const double shorter = std::min(std::abs(double(shape.bounds.width())), std::abs(double(shape.bounds.height())));
    // A flat box has no rounding, and returning here avoids dividing by zero.
    if (shorter <= 0) return 0;
    // The corner holds full widths, hence the half: a corner of 60 by 80 in a box of 400 by 200
    // gives radius 30 and share 0.15.
    const double radius = std::min(std::abs(double(shape.corner.x)), std::abs(double(shape.corner.y))) / 2;
    return std::clamp(radius / shorter, 0.0, kLargestCornerShare);
}

// Polyline counts as closed, in keeping with the filled path PathsOf gives it when it has a brush.
bool Closed(model::ShapeKind kind) { return kind != model::ShapeKind::Arc && kind != model::ShapeKind::Line; }

model::LineEnds HeadsOf(const model::Shape &shape) {
    return Closed(shape.kind) && shape.kind != model::ShapeKind::Polyline ? model::LineEnds{} : shape.ends;
}

bool DrawsNothing(const model::Shape &shape) {
    const bool line = shape.pen.style != model::PenStyle::None && shape.pen.colour;
    const model::Brush &brush = shape.brush;
    const bool fill = Closed(shape.kind) && brush.kind != model::BrushKind::None && (brush.kind != model::BrushKind::Solid || brush.colour);
    return !line && !fill;
}

bool DrawsAnything(const model::Group &group) {
    return std::any_of(group.shapes.begin(), group.shapes.end(), [](const model::Shape &shape) { return !DrawsNothing(shape); });
}

bool DrawsAnything(const model::Slide &slide, const model::ItemGroup &group) {
    const size_t end = std::min(group.end, slide.items.size());
    for (size_t index = std::min(group.first, end); index < end; ++index) {
        const model::Item &item = slide.items[index];
        if (const auto *shape = std::get_if<model::Shape>(&item)) {
            if (!DrawsNothing(*shape)) return true;
        } else if (const auto *members = std::get_if<model::Group>(&item)) {
            if (DrawsAnything(*members)) return true;
        } else {
            return true;
        }
    }
    return false;
}

std::optional<model::Rect> ShownPart(const model::PictureRef &picture) {
    const model::Rect &frame = picture.frame, &crop = picture.crop;
    // The sums are made in 64 bits and then clamped, as an edge plus its crop can overflow 32
    // bits. A negative crop widens the frame.
    const model::Rect shown{Clamped32(int64_t{frame.left} + crop.left), Clamped32(int64_t{frame.top} + crop.top),
                            Clamped32(int64_t{frame.right} - crop.right), Clamped32(int64_t{frame.bottom} - crop.bottom)};
    // Crops that meet or cross leave nothing: a frame from 0 to 400 cropped by 100 and 300 has
    // width 0.
    if (shown.width() <= 0 || shown.height() <= 0) return std::nullopt;
    return shown;
}

const model::TextFrame *TitleFrameOf(const model::Slide &slide) {
    const model::Paragraph *title = slide.titleParagraph();
    if (title == nullptr) return nullptr;
    const model::TextFrame *found = nullptr;
    for (const model::TextFrame *frame : slide.ownFrames()) {
        const auto &paragraphs = frame->paragraphs;
        // The title is found by its address within a frame's paragraph array, not by its text, so
        // a copied paragraph with equal text does not match.
        if (!paragraphs.empty() && title >= paragraphs.data() && title < paragraphs.data() + paragraphs.size()) found = frame;
    }
    return found;
}

const model::TextFrame *BodyFrameOf(const model::Slide &slide) {
    const model::TextFrame *title = TitleFrameOf(slide);
    for (const model::TextFrame *frame : slide.ownFrames()) {
        if (frame->body && frame != title && !frame->paragraphs.empty()) return frame;
    }
    return nullptr;
}

}  // namespace ppt95::package
