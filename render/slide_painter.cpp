#include "render/slide_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/handles.h"
#include "render/line_ends.h"
#include "render/text_painter.h"
#include "render/units.h"

namespace ppt95::render {
namespace {

using model::Brush;
using model::BrushKind;
using model::Pen;
using model::PenStyle;
using model::Shape;
using model::ShapeKind;

constexpr int kPatternSize = 8;
constexpr int kReflectedFocus = 50;  // a linear gradient that turns back at the middle
// Cairo bevels a corner once miter length over line width passes this limit. At 4.0 that happens
// for corners sharper than about 29 degrees, since 1 / sin(14.5 degrees) is about 4.
constexpr double kMiterLimit = 4.0;
constexpr double kThinnestUnits = 1.0;  // a width 0 pen on a page

// Dash patterns in line widths, by pen style.
struct DashPattern {
    PenStyle style;
    std::array<double, 4> lengths;
    // How many leading entries of lengths are in use; the rest are padding and are not handed to
    // cairo.
    int count;
};
constexpr std::array kDashes{
    DashPattern{PenStyle::Dash, {4, 2, 0, 0}, 2},
    DashPattern{PenStyle::Dot, {1, 1, 0, 0}, 2},
    DashPattern{PenStyle::DashDot, {4, 2, 1, 2}, 4},
};

void SetRgb(cairo_t *cr, const model::Rgb &rgb) { cairo_set_source_rgb(cr, rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0); }

// A missing colour becomes white here, unlike in SetColour, where it means that nothing is drawn.
void AddColourStop(cairo_pattern_t *pattern, double offset, const model::Colour &colour) {
    const model::Rgb rgb = colour.value_or(model::Rgb{255, 255, 255});
    cairo_pattern_add_color_stop_rgb(pattern, offset, rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
}

// Corners are kept as given, so width and height are signed: a picture frame whose right edge lies
// left of its left edge has a negative width.
struct Box {
    double x0, y0, x1, y1;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
};

// The box is in the user space of the moment, so inside a shape's transform it is measured along
// the shape's own axes. An empty path gives all zeros.
Box PathBox(cairo_t *cr) {
    Box box{};
    cairo_path_extents(cr, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

Pattern LinearGradient(const model::Gradient &gradient, const Box &box) {
    const double radians = gradient.angle * kPi / 180.0;
    // Angles run counter-clockwise while y grows downwards, hence the minus: 0 runs left to right
    // and 90 runs bottom to top.
    const double dx = std::cos(radians), dy = -std::sin(radians);
    const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    // The gradient runs across the whole box in its direction: from the
    // corner farthest back to the corner farthest ahead.
    const double reach = std::fabs(dx) * box.width() / 2 + std::fabs(dy) * box.height() / 2;
    // For a box 200 wide and 100 high, angle 0 gives a reach of 100, so the line spans exactly the
    // width; at 45 degrees the reach is about 106, which puts the end colours right at two
    // opposite corners.
    Pattern pattern(cairo_pattern_create_linear(cx - dx * reach, cy - dy * reach, cx + dx * reach, cy + dy * reach));
    // A focus of 50 on either axis is enough to put the from colour in the middle and the to
    // colour at both ends.
    if (gradient.focusX == kReflectedFocus || gradient.focusY == kReflectedFocus) {
        AddColourStop(pattern.get(), 0, gradient.to);
        AddColourStop(pattern.get(), 0.5, gradient.from);
        AddColourStop(pattern.get(), 1, gradient.to);
    } else {
        AddColourStop(pattern.get(), 0, gradient.from);
        AddColourStop(pattern.get(), 1, gradient.to);
    }
    return pattern;
}

Pattern FocusGradient(const model::Gradient &gradient, const Box &box) {
    const double fx = box.x0 + box.width() * std::clamp(gradient.focusX, 0, 100) / 100.0;
    const double fy = box.y0 + box.height() * std::clamp(gradient.focusY, 0, 100) / 100.0;
    const double reachX = std::max(fx - box.x0, box.x1 - fx), reachY = std::max(fy - box.y0, box.y1 - fy);
    // The circle reaches the corner farthest from the focus, so the to colour is met only there.
    // In a 200 by 100 box with focus 25, 50 the reaches are 150 and 50 and the radius is about
    // 158. The floor of 1 keeps the radius above zero for an empty box.
    const double radius = std::max(std::hypot(reachX, reachY), 1.0);
    Pattern pattern(cairo_pattern_create_radial(fx, fy, 0, fx, fy, radius));
    AddColourStop(pattern.get(), 0, gradient.from);
    AddColourStop(pattern.get(), 1, gradient.to);
    return pattern;
}

// The 8x8 bitmap with its set bits in the foreground colour and the others in
// the background colour, or clear when the pattern is transparent.
Pattern PatternFill(const Brush &brush) {
    const Surface tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPatternSize, kPatternSize));
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
    // without them it may work from stale contents.
    cairo_surface_flush(tile.get());
    unsigned char *data = cairo_image_surface_get_data(tile.get());
    const int stride = cairo_image_surface_get_stride(tile.get());
    // ARGB32 holds premultiplied colour in native byte order. Alpha is only 0 or 255 here, so the
    // colour bytes need no scaling; a half-transparent colour would.
    auto argb = [](const model::Colour &colour) -> uint32_t {
        if (!colour) return 0;
        return 0xFF000000u | uint32_t(colour->red) << 16 | uint32_t(colour->green) << 8 | colour->blue;
    };
    const uint32_t foreground = argb(brush.colour), background = argb(brush.background);
    for (int y = 0; y < kPatternSize; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(data + y * stride);
        // The highest bit is the leftmost pixel: a row byte of 0xF0 gives four foreground pixels
        // and then four background ones.
        for (int x = 0; x < kPatternSize; ++x) row[x] = (brush.pattern[size_t(y)] >> (7 - x) & 1) ? foreground : background;
    }
    cairo_surface_mark_dirty(tile.get());
    // The pattern holds its own reference to the surface, so it stays valid after tile goes out of
    // scope.
    Pattern pattern(cairo_pattern_create_for_surface(tile.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to pattern space, so it takes the inverse scale: one bitmap
    // pixel covers kUnitsPerScreenPixel slide units. Nearest filtering keeps the enlarged pixels
    // sharp.
    cairo_matrix_init_scale(&matrix, 1 / kUnitsPerScreenPixel, 1 / kUnitsPerScreenPixel);
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    return pattern;
}

// Pens are as wide as the document says; a hairline is one pixel on a
// picture, and on a page the thinnest line a viewer draws.
double ThinnestLine(cairo_t *cr) {
    if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) return kThinnestUnits;
    // One device pixel is converted back through the current matrix, so this must be called with
    // the shape's transform in force. At 0.125 pixels per unit the result is 8 units.
    double dx = 1, dy = 1;
    cairo_device_to_user_distance(cr, &dx, &dy);
    return std::max({std::fabs(dx), std::fabs(dy), kThinnestUnits});
}

// Cairo ties a pattern to the user space in force when it becomes the source, so a fill turns and
// mirrors with its shape. The path is kept for the pen.
void FillWithPattern(cairo_t *cr, const Pattern &pattern) {
    cairo_set_source(cr, pattern.get());
    cairo_fill_preserve(cr);
}

// Stretches the whole drawable over the box; a negative width or height mirrors it. Callers must
// rule out a zero size first, because a zero scale puts the cairo context into an error state that
// stops all later drawing.
void PaintPicture(cairo_t *cr, const Drawable &drawable, const Box &box) {
    cairo_save(cr);
    cairo_translate(cr, box.x0, box.y0);
    cairo_scale(cr, box.width() / drawable.width, box.height() / drawable.height);
    PaintDrawable(cr, drawable);
    cairo_restore(cr);
}

class Painter {
public:
    Painter(cairo_t *cr, const SlideContext &context) : cr_(cr), context_(context) {}

    void Background() {
        const model::Rect &bounds = context_.slide.bounds;
        cairo_rectangle(cr_, bounds.left, bounds.top, bounds.width(), bounds.height());
        FillBackground();
        cairo_new_path(cr_);
    }

    void Item(const model::Item &item) {
        CheckDeadline();
        std::visit([this](const auto &value) { Draw(value); }, item);
    }

private:
    void Draw(const Shape &shape) {
        cairo_save(cr_);
        cairo_matrix_t matrix = TransformMatrix(shape.transforms);
        cairo_transform(cr_, &matrix);
        if (Outline(shape)) {
            // Arcs and lines are never filled. A polyline is: cairo closes it implicitly for the
            // fill, while the pen still leaves the gap between its last and first points.
            const bool open = shape.kind == ShapeKind::Arc || shape.kind == ShapeKind::Line;
            if (!open) Fill(shape.brush);
            StrokeWithHeads(shape);
        }
        cairo_new_path(cr_);
        cairo_restore(cr_);
    }

    void Draw(const model::Group &group) {
        for (const Shape &shape : group.shapes) {
            CheckDeadline();
            Draw(shape);
        }
    }

    void CheckDeadline() const {
        if (context_.deadline != nullptr) context_.deadline->Check();
    }

    void Draw(const model::TextFrame &frame) { PaintTextFrame(cr_, frame, context_.stats); }

    void Draw(const model::PictureRef &ref) {
        cairo_save(cr_);
        cairo_matrix_t matrix = TransformMatrix(ref.transforms);
        cairo_transform(cr_, &matrix);
        const model::Rect &frame = ref.frame;
        // The size is worked out after the transform is applied, from the magnitude of the frame,
        // since its width or height may be negative.
        const Drawable drawable = context_.pictures.Get(
            ref.picture, context_.stats, NeededSize(cr_, std::abs(double(frame.width())), std::abs(double(frame.height()))));
        if (!drawable || frame.width() == 0 || frame.height() == 0) {
            cairo_restore(cr_);
            return;
        }
        const model::Rect &crop = ref.crop;
        // Crop values are insets that only narrow the clip; the picture is still stretched over
        // the full frame. With a frame 100 wide, a left crop of 10 and a right crop of 20, the
        // strip from 10 to 80 shows at unchanged scale.
        cairo_rectangle(cr_, double(frame.left) + crop.left, double(frame.top) + crop.top,
                        double(frame.width()) - crop.left - crop.right, double(frame.height()) - crop.top - crop.bottom);
        cairo_clip(cr_);
        PaintPicture(cr_, drawable, Box{double(frame.left), double(frame.top), double(frame.right), double(frame.bottom)});
        cairo_restore(cr_);
    }

    // Lays the shape's outline as the current path; false when there is none.
    bool Outline(const Shape &shape) {
        const model::Rect &b = shape.bounds;
        switch (shape.kind) {
        case ShapeKind::Polygon: return Points(shape.points, true);
        case ShapeKind::Polyline: return Points(shape.points, false);
        case ShapeKind::Curve: return Curve(shape.points);
        case ShapeKind::Line:
            // A line with fewer than two points falls back to the diagonal of its bounds, from
            // left, top to right, bottom.
            if (shape.points.size() >= 2) return Points({shape.points[0], shape.points[1]}, false);
            return Points({{b.left, b.top}, {b.right, b.bottom}}, false);
        case ShapeKind::Box:
            cairo_rectangle(cr_, b.left, b.top, b.width(), b.height());
            return true;
        case ShapeKind::Ellipse: return Ellipse(b);
        case ShapeKind::RoundedBox: return RoundedBox(b, shape.corner);
        case ShapeKind::Arc: return Arc(shape, false);
        case ShapeKind::Pie: return Arc(shape, true);
        }
        // Reached only when the kind holds a value outside the enumerators above, since each case
        // returns. The shape is counted as skipped and neither filled nor stroked.
        context_.stats.Skip("shape of an unknown kind");
        return false;
    }

    bool Points(const std::vector<model::Point> &points, bool close) {
        if (points.empty()) return false;
        cairo_move_to(cr_, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
        if (close) cairo_close_path(cr_);
        return true;
    }

    // A start point, then (guide, guide, end) triples; points left over are
    // joined by straight lines, and the path closes back to the start.
    bool Curve(const std::vector<model::Point> &points) {
        if (points.empty()) return false;
        cairo_move_to(cr_, points[0].x, points[0].y);
        size_t i = 1;
        // Needs a full triple: 7 points make two curves, while 6 make one curve from points 1 to 3
        // and straight lines to points 4 and 5.
        for (; i + 2 < points.size(); i += 3)
            cairo_curve_to(cr_, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, points[i + 2].x, points[i + 2].y);
        for (; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
        cairo_close_path(cr_);
        return true;
    }

    bool Ellipse(const model::Rect &b) {
        const double rx = std::abs(b.width()) / 2.0, ry = std::abs(b.height()) / 2.0;
        // A flat ellipse has no outline, and scaling by zero would leave cairo with a matrix it
        // cannot invert.
        if (rx <= 0 || ry <= 0) return false;
        cairo_save(cr_);
        cairo_translate(cr_, (double(b.left) + b.right) / 2, (double(b.top) + b.bottom) / 2);
        cairo_scale(cr_, rx, ry);
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
        cairo_close_path(cr_);
        // Points are transformed as they are added, so the path stays an ellipse after the
        // restore, while the pen is applied without the stretch and keeps an even width.
        cairo_restore(cr_);
        return true;
    }

    bool RoundedBox(const model::Rect &b, const model::Point &corner) {
        const double x0 = std::min(b.left, b.right), x1 = std::max(b.left, b.right);
        const double y0 = std::min(b.top, b.bottom), y1 = std::max(b.top, b.bottom);
        // The corner sizes are shares of the box's width and of its height;
        // PowerPoint rounds with circles, the smaller of the two.
        const double radius = std::min({std::abs(corner.x) / 2.0, std::abs(corner.y) / 2.0, (x1 - x0) / 2, (y1 - y0) / 2});
        const double rx = radius, ry = radius;
        if (radius <= 0) {
            cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
            return true;
        }
        auto corner_arc = [&](double cx, double cy, double from) {
            cairo_save(cr_);
            cairo_translate(cr_, cx, cy);
            cairo_scale(cr_, rx, ry);
            cairo_arc(cr_, 0, 0, 1, from, from + kPi / 2);
            cairo_restore(cr_);
        };
        cairo_new_sub_path(cr_);
        corner_arc(x1 - rx, y0 + ry, -kPi / 2);
        corner_arc(x1 - rx, y1 - ry, 0);
        corner_arc(x0 + rx, y1 - ry, kPi / 2);
        corner_arc(x0 + rx, y0 + ry, kPi);
        cairo_close_path(cr_);
        return true;
    }

    // The arc of the ellipse in the bounds from the start to the end angle,
    // counter-clockwise; equal angles give the whole ellipse. The closed
    // form is the pie: the arc and the two radii.
    bool Arc(const Shape &shape, bool closed) {
        const model::Rect &b = shape.bounds;
        const double rx = std::abs(b.width()) / 2.0, ry = std::abs(b.height()) / 2.0;
        if (rx <= 0 || ry <= 0) return false;
        const double cx = (double(b.left) + b.right) / 2, cy = (double(b.top) + b.bottom) / 2;
        // Angles are in tenths of a degree, so 0 and 3600 count as equal.
        const bool whole = shape.startAngle % 3600 == shape.endAngle % 3600;
        const double start = shape.startAngle * kPi / 1800, end = whole ? start + 2 * kPi : shape.endAngle * kPi / 1800;
        cairo_save(cr_);
        cairo_translate(cr_, cx, cy);
        // y upwards, so that cairo's increasing angles run counter-clockwise on the page.
        cairo_scale(cr_, rx, -ry);
        // A pie starts at the centre, so the arc call adds the first radius and closing the path
        // adds the second. A whole ellipse starts afresh, as it has no radii to show.
        if (closed && !whole) cairo_move_to(cr_, 0, 0);
        else cairo_new_sub_path(cr_);
        // Cairo raises an end angle below the start by full turns. From 2700 to 900 it therefore
        // sweeps 180 degrees, from the bottom through the right side to the top.
        cairo_arc(cr_, 0, 0, 1, start, end);
        if (closed || whole) cairo_close_path(cr_);
        cairo_restore(cr_);
        return true;
    }

    void Fill(const Brush &brush) {
        switch (brush.kind) {
        case BrushKind::None: return;
        case BrushKind::Solid:
            if (SetColour(cr_, brush.colour)) cairo_fill_preserve(cr_);
            return;
        case BrushKind::Pattern: FillWithPattern(cr_, PatternFill(brush)); return;
        case BrushKind::Gradient: return FillGradient(brush.gradient);
        case BrushKind::Background: return FillBackground();
        case BrushKind::PictureFill: return FillPicture(brush.picture);
        }
    }

    void FillGradient(const model::Gradient &gradient) {
        const Box box = PathBox(cr_);
        switch (gradient.kind) {
        case model::GradientKind::FromFocus: return FillWithPattern(cr_, FocusGradient(gradient, box));
        case model::GradientKind::Linear: return FillWithPattern(cr_, LinearGradient(gradient, box));
        }
    }

    // The slide's background showing through the shape.
    void FillBackground() {
        const Brush &background = context_.slide.background;
        // A background brush that is absent, colourless or itself of kind Background is not passed
        // to Fill but falls through to backgroundColour, or white. This also keeps Fill and
        // FillBackground from calling each other endlessly.
        const bool own = background.kind == BrushKind::Solid && background.colour;
        if (background.kind == BrushKind::Pattern || background.kind == BrushKind::Gradient ||
            background.kind == BrushKind::PictureFill || own) {
            Fill(background);
            return;
        }
        SetRgb(cr_, context_.slide.backgroundColour.value_or(model::Rgb{255, 255, 255}));
        cairo_fill_preserve(cr_);
    }

    void FillPicture(int index) {
        const Box box = PathBox(cr_);
        const Drawable drawable = context_.pictures.Get(index, context_.stats, NeededSize(cr_, box.width(), box.height()));
        if (!drawable) return;
        if (box.width() <= 0 || box.height() <= 0) return;
        cairo_save(cr_);
        // The shape becomes the clip for the picture, and the restore below lifts it again.
        cairo_clip_preserve(cr_);
        PaintPicture(cr_, drawable, box);
        cairo_restore(cr_);
    }

    void Stroke(const Pen &pen) {
        if (pen.style == PenStyle::None || !SetColour(cr_, pen.colour)) return;
        const double width = std::max(double(pen.width), ThinnestLine(cr_));
        cairo_set_line_width(cr_, width);
        cairo_set_miter_limit(cr_, kMiterLimit);
        // Clears any earlier dash, so a style that is not in kDashes is drawn solid.
        cairo_set_dash(cr_, nullptr, 0, 0);
        for (const DashPattern &dash : kDashes) {
            if (dash.style != pen.style) continue;
            std::array<double, 4> lengths{};
            // Dashes grow with the pen as drawn, after the minimum is applied: a Dash pen 20 units
            // wide gets strokes of 80 and gaps of 40.
            for (int i = 0; i < dash.count; ++i) lengths[size_t(i)] = dash.lengths[size_t(i)] * width;
            cairo_set_dash(cr_, lengths.data(), dash.count, 0);
        }
        cairo_stroke_preserve(cr_);
    }

    // The line stops where a head begins, so that a wide pen does not show
    // past the arrow's sides; the heads are filled in the pen's colour.
    void StrokeWithHeads(const Shape &shape) {
        const std::vector<Head> heads = HeadsOf(shape);
        if (heads.empty() || shape.pen.style == PenStyle::None || !shape.pen.colour) return Stroke(shape.pen);
        constexpr double kEverywhere = 1e9;
        // Clipping and filling below consume the current path, so the line is copied first and put
        // back at the end, as after a plain Stroke.
        const Path line(cairo_copy_path(cr_));
        cairo_save(cr_);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, -kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere);
        for (const Head &head : heads) AddHead(head);
        // With the even-odd rule a point inside one head lies within two outlines, the large
        // rectangle and the head, and so is cut out of the clip.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr_);
        cairo_append_path(cr_, line.get());
        Stroke(shape.pen);
        cairo_restore(cr_);
        cairo_new_path(cr_);
        for (const Head &head : heads) AddHead(head);
        // The restore also brought back the earlier source colour, so it is set again for the
        // heads.
        SetColour(cr_, shape.pen.colour);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr_);
        cairo_append_path(cr_, line.get());
    }

    void AddHead(const Head &head) {
        // The normal to the direction, which is expected to be of unit length. A round end is
        // centred on the head's point; other kinds are triangles with their tip there. A tip at
        // 100, 50 pointing right with length 30 and width 20 has its base corners at 70, 60 and
        // 70, 40.
        const double nx = -head.directionY, ny = head.directionX;
        cairo_new_sub_path(cr_);
        if (head.kind == model::LineEndKind::Round) {
            cairo_save(cr_);
            cairo_translate(cr_, head.x, head.y);
            cairo_rotate(cr_, std::atan2(head.directionY, head.directionX));
            cairo_scale(cr_, head.length / 2, head.width / 2);
            cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr_);
        } else {
            const double baseX = head.x - head.directionX * head.length, baseY = head.y - head.directionY * head.length;
            cairo_move_to(cr_, head.x, head.y);
            cairo_line_to(cr_, baseX + nx * head.width / 2, baseY + ny * head.width / 2);
            cairo_line_to(cr_, baseX - nx * head.width / 2, baseY - ny * head.width / 2);
        }
        cairo_close_path(cr_);
    }

    cairo_t *cr_;
    const SlideContext &context_;
};

}  // namespace

// Returns false and leaves the source untouched when there is no colour; Fill and Stroke then draw
// nothing.
bool SetColour(cairo_t *cr, const model::Colour &colour) {
    if (!colour) return false;
    SetRgb(cr, *colour);
    return true;
}

cairo_matrix_t TransformMatrix(const std::vector<model::Transform> &transforms) {
    cairo_matrix_t result;
    cairo_matrix_init_identity(&result);
    for (const model::Transform &transform : transforms) {
        cairo_matrix_t step;
        // Cairo applies the call added last to the points first: the centre moves to the origin,
        // the turn or mirroring happens, and the centre moves back. Mirroring about x 50 takes x
        // 30 to 70.
        cairo_matrix_init_translate(&step, transform.centre.x, transform.centre.y);
        if (transform.kind == model::Transform::Kind::Rotation) cairo_matrix_rotate(&step, CairoRadians(transform.angle));
        else cairo_matrix_scale(&step, -1, 1);
        cairo_matrix_translate(&step, -transform.centre.x, -transform.centre.y);
        // The earlier transforms act on the shape first.
        cairo_matrix_t combined;
        cairo_matrix_multiply(&combined, &result, &step);
        result = combined;
    }
    return result;
}

void PaintSlide(cairo_t *cr, const SlideContext &context, double pageWidth, double pageHeight) {
    const model::Rect &bounds = context.slide.bounds;
    // A slide without area paints nothing, not even a background, and the divisions below stay
    // clear of zero.
    if (bounds.width() <= 0 || bounds.height() <= 0) return;
    cairo_save(cr);
    // Each axis has its own scale, so the slide fills the page even when their proportions differ.
    // The translation acts on points before the scale, which puts the slide's top left corner at
    // the origin.
    cairo_scale(cr, pageWidth / bounds.width(), pageHeight / bounds.height());
    cairo_translate(cr, -bounds.left, -bounds.top);
    cairo_rectangle(cr, bounds.left, bounds.top, bounds.width(), bounds.height());
    cairo_clip(cr);
    Painter painter(cr, context);
    painter.Background();
    for (const model::Item &item : context.slide.items) painter.Item(item);
    cairo_restore(cr);
}

}  // namespace ppt95::render
