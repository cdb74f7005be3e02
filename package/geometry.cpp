/*
 * Converts document units to English Metric Units measured from the slide's corner, and folds a
 * shape's rotations and mirrors into one affine map. The SlideSpace constructor fixes the origin
 * and scale that Length, At and Place then share. Place splits a box and its transforms into an
 * unturned size, an offset, a flip and a clockwise turn; moving the centre is enough to find the
 * offset, since rotations and mirrors keep lengths.
 */
#include "package/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/model/page_frame.h"

namespace ppt95::package {
namespace {

// The sizes a presentation's slide may have: one inch to 56.
constexpr int64_t kSmallestSlide = kEmuPerInch;
constexpr int64_t kLargestSlide = 56 * kEmuPerInch;

// The result applies `first` and then `then`; swapping them changes the map, as a mirror before a
// turn differs from one after it.
Affine Multiply(const Affine &first, const Affine &then) {
    Affine out;
    out.xx = then.xx * first.xx + then.xy * first.yx;
    out.yx = then.yx * first.xx + then.yy * first.yx;
    out.xy = then.xx * first.xy + then.xy * first.yy;
    out.yy = then.yx * first.xy + then.yy * first.yy;
    out.x0 = then.xx * first.x0 + then.xy * first.y0 + then.x0;
    out.y0 = then.yx * first.x0 + then.yy * first.y0 + then.y0;
    return out;
}

// NaN and both infinities give `low`. The clamp in double comes before llround so that the rounded
// value fits an int64_t.
int64_t Clamped(double value, int64_t low, int64_t high) {
    if (!std::isfinite(value)) return low;
    return std::clamp<int64_t>(std::llround(std::clamp<double>(value, double(low), double(high))), low, high);
}

}  // namespace

void Affine::Apply(double &x, double &y) const {
    // Both sums need the old x, so it is copied before x is overwritten.
    const double px = x, py = y;
    x = xx * px + xy * py + x0;
    y = yx * px + yy * py + y0;
}

Affine Compose(const std::vector<model::Transform> &transforms) {
    Affine result;
    for (const model::Transform &transform : transforms) {
        const double cx = transform.centre.x, cy = transform.centre.y;
        Affine step;
        if (transform.kind == model::Transform::Kind::Rotation) {
            // Counter-clockwise as the document states it is clockwise negative with y downwards.
            const double radians = -double(transform.angle) * std::numbers::pi / 1800.0;
            // An angle of 900 gives xx 0 and yx -1, so a point right of the centre moves above it.
            step.xx = std::cos(radians);
            step.yx = std::sin(radians);
            step.xy = -step.yx;
            step.yy = step.xx;
        } else {
            step.xx = -1;
        }
        // The shift that keeps the centre in place: a mirror about x = 100 gets x0 = 200 and takes
        // 30 to 170.
        step.x0 = cx - step.xx * cx - step.xy * cy;
        step.y0 = cy - step.yx * cx - step.yy * cy;
        result = Multiply(result, step);
    }
    return result;
}

SlideSpace::SlideSpace(const model::Slide &slide) {
    const model::Rect frame = model::PageFrame(slide);
    origin_x_ = frame.left;
    origin_y_ = frame.top;
    emu_per_unit_ = double(kEmuPerInch) / model::UnitsPerInchOf(slide);
    size_ = {Clamped(double(frame.width()) * emu_per_unit_, kSmallestSlide, kLargestSlide),
             Clamped(double(frame.height()) * emu_per_unit_, kSmallestSlide, kLargestSlide)};
}

int64_t SlideSpace::Length(double units) const { return Clamped(units * emu_per_unit_, -kLargestCoordinate, kLargestCoordinate); }

EmuPoint SlideSpace::At(double x, double y) const { return {Length(x - origin_x_), Length(y - origin_y_)}; }

Placement SlideSpace::Place(const model::Rect &box, const std::vector<model::Transform> &transforms) const {
    const double left = std::min(box.left, box.right), top = std::min(box.top, box.bottom);
    const double width = double(std::abs(box.width())), height = double(std::abs(box.height()));
    const Affine affine = Compose(transforms);
    double cx = left + width / 2, cy = top + height / 2;
    affine.Apply(cx, cy);
    Placement placement;
    placement.size = {std::max<int64_t>(Length(width), 0), std::max<int64_t>(Length(height), 0)};
    const EmuPoint centre = At(cx, cy);
    placement.offset = {centre.x - placement.size.x / 2, centre.y - placement.size.y / 2};
    // A mirror is a horizontal flip before the turn: the turn is what is left once the flip is undone.
    placement.flipH = affine.Mirrors();
    // The map is the flip followed by the turn, so negating its first column leaves the turn
    // alone.
    const double turnXX = placement.flipH ? -affine.xx : affine.xx;
    const double turnYX = placement.flipH ? -affine.yx : affine.yx;
    const double degrees = std::atan2(turnYX, turnXX) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180 degrees: a quarter turn counter-clockwise is -5400000 here and
    // becomes 16200000.
    int64_t rotation = std::llround(degrees * 60000.0) % kFullTurn;
    if (rotation < 0) rotation += kFullTurn;
    placement.rotation = rotation;
    return placement;
}

model::Rect BoundsOf(const std::vector<model::Point> &points) {
    if (points.empty()) return {};
    // Starting from the first point rather than zeros keeps the page origin out of the box.
    model::Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const model::Point &point : points) {
        box.left = std::min(box.left, point.x);
        box.top = std::min(box.top, point.y);
        box.right = std::max(box.right, point.x);
        box.bottom = std::max(box.bottom, point.y);
    }
    return box;
}

}  // namespace ppt95::package
