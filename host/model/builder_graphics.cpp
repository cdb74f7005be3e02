// The builder's graphics: the pen, brush and transforms in force, and the
// shapes and groups they draw.
#include <algorithm>
#include <cstdint>

#include "host/model/builder_state.h"

namespace ppt95::model::builder {

namespace {

Rect Bounds(const std::vector<Point> &points) {
    if (points.empty()) return {};
    Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point &point : points) {
        box.left = std::min(box.left, point.x);
        box.top = std::min(box.top, point.y);
        box.right = std::max(box.right, point.x);
        box.bottom = std::max(box.bottom, point.y);
    }
    return box;
}

PenStyle PenStyleOf(uint32_t style) {
    switch (style) {
        case VwPenSolid: return PenStyle::Solid;
        case VwPenDash: return PenStyle::Dash;
        case VwPenDot: return PenStyle::Dot;
        case VwPenDashDot: return PenStyle::DashDot;
        default: return PenStyle::None;
    }
}

void OnBox(GraphicState &graphics, ShapeKind kind, const void *record, uint32_t size) {
    const auto box = Read<Rect>(record, size);
    Shape shape;
    shape.kind = kind;
    shape.bounds = box;
    if (kind == ShapeKind::RoundedBox) {
        struct RoundedBoxRecord {
            Rect box;
            Point corner;
        };
        shape.corner = Read<RoundedBoxRecord>(record, size).corner;
    }
    graphics.AddShape(std::move(shape));
}

void OnLine(GraphicState &graphics, const void *record, uint32_t size) {
    const auto line = Read<Rect>(record, size);
    Shape shape;
    shape.kind = ShapeKind::Line;
    shape.points = {Point{line.left, line.top}, Point{line.right, line.bottom}};
    shape.bounds = Bounds(shape.points);
    graphics.AddShape(std::move(shape));
}

void OnArc(GraphicState &graphics, ShapeKind kind, const void *record, uint32_t size) {
    const auto arc = Read<ArcRecord>(record, size);
    Shape shape;
    shape.kind = kind;
    shape.bounds = Rect{arc.Left, arc.Top, arc.Right, arc.Bottom};
    shape.startAngle = arc.StartAngle;
    shape.endAngle = arc.EndAngle;
    graphics.AddShape(std::move(shape));
}

void OnGroupBegin(GraphicState &graphics, const void *record, uint32_t size) {
    const auto g = Read<GroupRecord>(record, size);
    Group opened;
    if (size >= sizeof(GroupRecord) && g.HasFrame != 0) {
        opened.bounds = Rect{g.BoxLeft, g.BoxTop, g.BoxRight, g.BoxBottom};
        graphics.groupFrame = g;
    } else {
        // The short form gives right, bottom, left, top.
        opened.bounds = Rect{g.BoxRight, g.BoxBottom, g.BoxLeft, g.BoxTop};
        graphics.groupFrame.reset();
    }
    graphics.group = std::move(opened);
}

void OnGroupEnd(GraphicState &graphics) {
    Core &core = graphics.core;
    if (!graphics.group || !core.slide) {
        graphics.group.reset();
        return;
    }
    Group closed = std::move(*graphics.group);
    graphics.group.reset();
    const bool polygon = graphics.groupFrame.has_value();
    graphics.groupFrame.reset();
    if (polygon && closed.shapes.size() == 1) {
        core.AddItem(std::move(closed.shapes[0]));  // a free polygon: one shape in its own frame
    } else {
        core.AddItem(std::move(closed));
    }
    graphics.lastGroupItem = static_cast<int>(core.slide->items.size()) - 1;
}

// An open polygon is sent closed and then marked open.
void OnGroupClosure(GraphicState &graphics, const void *record, uint32_t size) {
    std::optional<Slide> &slide = graphics.core.slide;
    if (!slide || graphics.lastGroupItem < 0 || Read<uint32_t>(record, size) != VwClosureOpen) return;
    if (static_cast<size_t>(graphics.lastGroupItem) >= slide->items.size()) return;
    if (auto *shape = std::get_if<Shape>(&slide->items[static_cast<size_t>(graphics.lastGroupItem)]);
        shape != nullptr && shape->kind == ShapeKind::Polygon) {
        shape->kind = ShapeKind::Polyline;
    }
    graphics.lastGroupItem = -1;
}

void OnPointListBegin(GraphicState &graphics, const void *record, uint32_t size) {
    const auto header = Read<PointListHeader>(record, size);
    Shape shape;
    shape.kind = header.Kind == VwPointListOpen    ? ShapeKind::Polyline
                 : header.Kind == VwPointListCurve ? ShapeKind::Curve
                                                  : ShapeKind::Polygon;
    graphics.pointList = std::move(shape);
}

void OnPoints(GraphicState &graphics, const void *record, uint32_t size) {
    if (!graphics.pointList || record == nullptr) return;
    const size_t count = size / sizeof(Point32);
    graphics.core.Hold(count * sizeof(Point));
    const auto *bytes = static_cast<const uint8_t *>(record);
    for (size_t index = 0; index < count; ++index) {
        Point32 point{};
        std::memcpy(&point, bytes + index * sizeof(Point32), sizeof(Point32));
        graphics.pointList->points.push_back(graphics.MapToBox(Point{point.X, point.Y}));
    }
}

void OnPointListEnd(GraphicState &graphics) {
    if (!graphics.pointList) return;
    Shape shape = std::move(*graphics.pointList);
    graphics.pointList.reset();
    shape.bounds = Bounds(shape.points);
    graphics.AddShape(std::move(shape));
}

void OnTransforms(GraphicState &graphics, const void *record, uint32_t size) {
    graphics.transforms.clear();
    if (record == nullptr || size < sizeof(uint32_t)) return;
    const uint32_t count = Read<uint32_t>(record, size);
    const auto *bytes = static_cast<const uint8_t *>(record) + sizeof(uint32_t);
    const size_t available = (size - sizeof(uint32_t)) / sizeof(TransformEntry);
    for (size_t index = 0; index < std::min<size_t>(count, available); ++index) {
        TransformEntry entry{};
        std::memcpy(&entry, bytes + index * sizeof(TransformEntry), sizeof(entry));
        if (entry.Kind == VwTransformIdentity) continue;
        if (entry.Kind != VwTransformRotation && entry.Kind != VwTransformMirror) continue;
        graphics.transforms.push_back(Transform{entry.Kind == VwTransformMirror ? Transform::Kind::Mirror
                                                                               : Transform::Kind::Rotation,
                                                Point{entry.CentreX, entry.CentreY}, entry.Angle});
    }
}

int32_t ClampedUnits(uint32_t units) {
    return static_cast<int32_t>(std::min<uint32_t>(units, static_cast<uint32_t>(INT32_MAX)));
}

LineEnd LineEndOf(const LineEndRecord &record) {
    const LineEndKind kind = record.Kind == VwLineEndArrow   ? LineEndKind::Arrow
                             : record.Kind == VwLineEndRound ? LineEndKind::Round
                                                             : LineEndKind::None;
    if (kind == LineEndKind::None) return {};
    return LineEnd{kind, ClampedUnits(record.Width), ClampedUnits(record.Length)};
}

}  // namespace

// ---- GraphicState --------------------------------------------------------------------

void GraphicState::BeginSection() {
    pen = {};
    brush = {};
    transforms.clear();
    backMode = 1;
    backColour.reset();
    pointList.reset();
    group.reset();
    groupFrame.reset();
    lastGroupItem = -1;
    fileGroups.Reset();
}

Brush GraphicState::MakeBrush(const BrushRecord &record, bool section) const {
    Brush made;
    const std::optional<Slide> &slide = core.slide;
    const Colour colour = core.Resolve(record.Colour);
    const Colour background = section ? (slide ? slide->backgroundColour : Colour{})
                                      : (backMode == VwBackOpaque ? backColour : Colour{});
    switch (record.Style) {
        case VwBrushSolid:
            made.kind = BrushKind::Solid;
            made.colour = colour;
            break;
        case VwBrushPattern:
            made.kind = BrushKind::Pattern;
            made.colour = colour;
            made.background = background;
            if (record.Identifier >= 1 && record.Identifier <= patterns.size()) {
                made.pattern = patterns[record.Identifier - 1];
            }
            break;
        case VwBrushGradient:
            made.kind = BrushKind::Gradient;
            made.colour = colour;
            if (record.Identifier >= 1 && record.Identifier <= gradients.size()) {
                made.gradient = gradients[record.Identifier - 1];
            }
            made.gradient.from = colour;
            made.gradient.to = section ? background : backColour;
            break;
        case VwBrushBackground:
            made.kind = BrushKind::Background;
            break;
        case VwBrushPictureFill: {
            made.kind = BrushKind::PictureFill;
            auto found = pictures.fillPictures.find(record.Identifier);
            if (found != pictures.fillPictures.end()) {
                made.picture = found->second;
            }
            break;
        }
        default:
            made.kind = BrushKind::None;
            break;
    }
    return made;
}

// A finished shape goes into the open group, or onto the slide.
void GraphicState::AddShape(Shape shape) {
    shape.pen = pen;
    shape.ends = lineEnds;
    shape.brush = brush;
    shape.transforms = transforms;
    if (group) {
        core.Hold(sizeof(Shape));
        group->shapes.push_back(std::move(shape));
    } else {
        core.AddItem(std::move(shape));
    }
}

// Points of a polygon come in its own frame; the slide's units are the box's.
Point GraphicState::MapToBox(Point point) const {
    if (!groupFrame) return point;
    const GroupRecord &g = *groupFrame;
    const int64_t frameLeft = int64_t{g.BoxLeft} + g.OffsetX;
    const int64_t frameTop = int64_t{g.BoxTop} + g.OffsetY;
    const int64_t boxWidth = std::max<int64_t>(g.BoxWidth, 1), frameWidth = std::max<int64_t>(g.FrameWidth, 1);
    const int64_t boxHeight = std::max<int64_t>(g.BoxHeight, 1);
    const int64_t frameHeight = std::max<int64_t>(g.FrameHeight, 1);
    return Point{static_cast<int32_t>(g.BoxLeft + (point.x - frameLeft) * boxWidth / frameWidth),
                 static_cast<int32_t>(g.BoxTop + (point.y - frameTop) * boxHeight / frameHeight)};
}

// ---- Routines ------------------------------------------------------------------------

int32_t OnGraphicObject(uint32_t code, uint32_t size, const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide) return 0;
    GraphicState &graphics = s.graphics;
    switch (code) {
        case VwObjectEllipse: OnBox(graphics, ShapeKind::Ellipse, record, size); break;
        case VwObjectRectangle: OnBox(graphics, ShapeKind::Box, record, size); break;
        case VwObjectRoundedRectangle: OnBox(graphics, ShapeKind::RoundedBox, record, size); break;
        case VwObjectLine: OnLine(graphics, record, size); break;
        case VwObjectPointListBegin: OnPointListBegin(graphics, record, size); break;
        case VwObjectPoints: OnPoints(graphics, record, size); break;
        case VwObjectPointListEnd: OnPointListEnd(graphics); break;
        case VwObjectGroupBegin: OnGroupBegin(graphics, record, size); break;
        case VwObjectGroupEnd: OnGroupEnd(graphics); break;
        case VwObjectClosure: OnGroupClosure(graphics, record, size); break;
        case VwObjectOpenArc: OnArc(graphics, ShapeKind::Arc, record, size); break;
        case VwObjectClosedArc: OnArc(graphics, ShapeKind::Pie, record, size); break;
        case VwObjectRotatedFrame: OnRotatedFrame(s, record, size); break;
        case VwObjectTextFrame: OnTextFrame(s, record, size); break;
        case VwObjectTextBegin: OnTextBegin(s); break;
        case VwObjectTextEnd:
            if (s.text.inText) s.text.EndText();
            break;
        case VwObjectTextFrameEnd: s.text.EndFrame(); break;
        default: break;
    }
    return 0;
}

int32_t OnGraphicAttr(uint32_t code, uint32_t size, const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide) return 0;
    GraphicState &graphics = s.graphics;
    switch (code) {
        case VwAttrPen: {
            const auto pen = Read<PenRecord>(record, size);
            graphics.pen = Pen{PenStyleOf(pen.Style), static_cast<int32_t>(pen.Width), s.Resolve(pen.Colour)};
            graphics.lineEnds = {};
            break;
        }
        case VwAttrBrush: graphics.brush = graphics.MakeBrush(Read<BrushRecord>(record, size), false); break;
        case VwAttrBackMode: graphics.backMode = Read<uint32_t>(record, size); break;
        case VwAttrBackColour: graphics.backColour = s.Resolve(Read<uint32_t>(record, size)); break;
        case VwAttrTransforms: OnTransforms(graphics, record, size); break;
        default: break;
    }
    return 0;
}

int32_t OnPattern(uint32_t, uint32_t, uint32_t, const void *bitmap, uint32_t *identifier, UserWord u1, UserWord) {
    GraphicState &graphics = S(u1).graphics;
    const auto pattern = Read<PatternBitmap>(bitmap, sizeof(PatternBitmap));
    std::array<uint8_t, 8> rows{};
    for (size_t row = 0; row < rows.size(); ++row) rows[row] = static_cast<uint8_t>(pattern.Rows[row] & kByte);
    graphics.patterns.push_back(rows);
    if (identifier != nullptr) *identifier = static_cast<uint32_t>(graphics.patterns.size());
    return 0;
}

int32_t OnGradient(const void *record, uint32_t *identifier, UserWord u1, UserWord) {
    GraphicState &graphics = S(u1).graphics;
    const auto gradient = Read<GradientRecord>(record, sizeof(GradientRecord));
    Gradient made;
    made.kind = gradient.Kind == VwGradientFromFocus ? GradientKind::FromFocus : GradientKind::Linear;
    made.focusX = static_cast<int>(gradient.FocusX);
    made.focusY = static_cast<int>(gradient.FocusY);
    made.angle = static_cast<int>(gradient.Angle);
    graphics.gradients.push_back(made);
    if (identifier != nullptr) *identifier = static_cast<uint32_t>(graphics.gradients.size());
    return 0;
}

// The heads belong to the pen just sent, and so to the line drawn with it.
int32_t OnLineEnds(const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide || record == nullptr) return 0;
    const auto ends = Read<LineEndsRecord>(record, sizeof(LineEndsRecord));
    s.graphics.lineEnds = LineEnds{LineEndOf(ends.Start), LineEndOf(ends.End)};
    return 0;
}

// The author's width of the line drawn with the pen just sent, in place of
// the interface's.
int32_t OnLineWidth(uint32_t width, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide) return 0;
    s.graphics.pen.width = ClampedUnits(width);
    return 0;
}

int32_t OnGroupBeginOfFile(uint32_t, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide) return 0;
    s.Hold(sizeof(ItemGroup));
    s.graphics.fileGroups.Begin(*s.slide);
    return 0;
}

int32_t OnGroupEndOfFile(const void *record, UserWord u1, UserWord) {
    State &s = S(u1);
    if (!s.slide) return 0;
    const auto bounds = Read<GroupBoundsRecord>(record, sizeof(GroupBoundsRecord));
    s.graphics.fileGroups.End(*s.slide, Rect{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom});
    return 0;
}

}  // namespace ppt95::model::builder
