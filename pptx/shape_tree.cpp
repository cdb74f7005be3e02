#include "pptx/shape_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ppt95::pptx {
namespace {

constexpr int64_t kWholePercent = 100000;
constexpr int64_t kLargestCornerShare = 50000;  // a rounded box's corner: half the shorter side at most
constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr int64_t kTenthsPerTurn = 3600;  // angles of arcs, in tenths of a degree

struct Spot {
    double x = 0, y = 0;  // document units
};

// A path in document units, its points already moved by the shape's transforms.
struct PathStep {
    enum class Kind { Move, Line, Cubic, Close };
    Kind kind = Kind::Move;
    std::array<Spot, 3> spots{};
};

struct Path {
    std::vector<PathStep> steps;
    bool fill = true;
    bool stroke = true;
};

class PathBuilder {
public:
    explicit PathBuilder(const Affine &affine) : affine_(affine) {}

    void Move(double x, double y) { Add(PathStep::Kind::Move, {Moved(x, y)}); }
    void Line(double x, double y) { Add(PathStep::Kind::Line, {Moved(x, y)}); }
    void Cubic(Spot a, Spot b, Spot c) { Add(PathStep::Kind::Cubic, {Moved(a.x, a.y), Moved(b.x, b.y), Moved(c.x, c.y)}); }
    void Close() { Add(PathStep::Kind::Close, {}); }

    Path Take(bool fill, bool stroke) {
        Path path{std::move(steps_), fill, stroke};
        steps_.clear();
        return path;
    }

private:
    Spot Moved(double x, double y) const {
        affine_.Apply(x, y);
        return {x, y};
    }
    void Add(PathStep::Kind kind, std::array<Spot, 3> spots) { steps_.push_back(PathStep{kind, spots}); }

    const Affine &affine_;
    std::vector<PathStep> steps_;
};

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
    const bool whole = sweep == 0;
    const double start = double(shape.startAngle % kTenthsPerTurn) * std::numbers::pi / 1800;
    const double end = start + double(whole ? kTenthsPerTurn : sweep) * std::numbers::pi / 1800;
    auto at = [&](double angle, double radius) { return Spot{cx + rx * radius * std::cos(angle), cy - ry * radius * std::sin(angle)}; };
    auto tangent = [&](double angle, double length) { return Spot{-rx * length * std::sin(angle), -ry * length * std::cos(angle)}; };
    const Spot first = at(start, 1);
    if (pie && !whole) {
        builder.Move(cx, cy);
        builder.Line(first.x, first.y);
    } else {
        builder.Move(first.x, first.y);
    }
    const int pieces = std::max(1, int(std::ceil((end - start) / kQuarterTurn - 1e-9)));
    const double step = (end - start) / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int piece = 0; piece < pieces; ++piece) {
        const double a = start + piece * step, z = a + step;
        const Spot p0 = at(a, 1), p3 = at(z, 1);
        const Spot t0 = tangent(a, k), t3 = tangent(z, k);
        builder.Cubic({p0.x + t0.x, p0.y + t0.y}, {p3.x - t3.x, p3.y - t3.y}, p3);
    }
    if (pie || whole) builder.Close();
}

const char *PresetOf(model::ShapeKind kind) {
    switch (kind) {
    case model::ShapeKind::Box: return "rect";
    case model::ShapeKind::Ellipse: return "ellipse";
    case model::ShapeKind::RoundedBox: return "roundRect";
    default: return nullptr;
    }
}

bool Closed(model::ShapeKind kind) { return kind != model::ShapeKind::Arc && kind != model::ShapeKind::Line; }

// The rounded box's corner as a share of its shorter side.
int64_t CornerShare(const model::Shape &shape) {
    const double shorter = std::min(std::abs(double(shape.bounds.width())), std::abs(double(shape.bounds.height())));
    if (shorter <= 0) return 0;
    const double radius = std::min(std::abs(double(shape.corner.x)), std::abs(double(shape.corner.y))) / 2;
    return std::clamp<int64_t>(std::llround(radius / shorter * kWholePercent), 0, kLargestCornerShare);
}


void WritePreset(package::XmlWriter &xml, const char *preset, std::optional<int64_t> adjust = std::nullopt) {
    xml.Start("a:prstGeom");
    xml.Attribute("prst", preset);
    xml.Start("a:avLst");
    if (adjust) {
        xml.Start("a:gd");
        xml.Attribute("name", "adj");
        xml.Attribute("fmla", "val " + std::to_string(*adjust));
        xml.End();
    }
    xml.End();
    xml.End();
}

struct EmuBox {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

EmuBox BoxOf(const std::vector<Path> &paths, const SlideSpace &space) {
    bool first = true;
    EmuBox box;
    for (const Path &path : paths) {
        for (const PathStep &step : path.steps) {
            const int count = step.kind == PathStep::Kind::Cubic ? 3 : step.kind == PathStep::Kind::Close ? 0 : 1;
            for (int i = 0; i < count; ++i) {
                const EmuPoint p = space.At(step.spots[size_t(i)].x, step.spots[size_t(i)].y);
                if (first) box = {p.x, p.y, p.x, p.y};
                box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
                first = false;
            }
        }
    }
    return box;
}

void WritePoint(package::XmlWriter &xml, const Spot &spot, const SlideSpace &space, const EmuBox &box) {
    const EmuPoint p = space.At(spot.x, spot.y);
    xml.Start("a:pt");
    xml.Attribute("x", p.x - box.left);
    xml.Attribute("y", p.y - box.top);
    xml.End();
}

void WriteCustomGeometry(package::XmlWriter &xml, const std::vector<Path> &paths, const SlideSpace &space, const EmuBox &box) {
    // A path of no width or height would scale by nothing over nothing.
    const int64_t width = std::max<int64_t>(box.right - box.left, 1), height = std::max<int64_t>(box.bottom - box.top, 1);
    xml.Start("a:custGeom");
    for (const char *list : {"a:avLst", "a:gdLst", "a:ahLst", "a:cxnLst"}) xml.Empty(list);
    xml.Start("a:rect");
    xml.Attribute("l", "l");
    xml.Attribute("t", "t");
    xml.Attribute("r", "r");
    xml.Attribute("b", "b");
    xml.End();
    xml.Start("a:pathLst");
    for (const Path &path : paths) {
        xml.Start("a:path");
        xml.Attribute("w", width);
        xml.Attribute("h", height);
        if (!path.fill) xml.Attribute("fill", "none");
        if (!path.stroke) xml.Attribute("stroke", "0");
        for (const PathStep &step : path.steps) {
            switch (step.kind) {
            case PathStep::Kind::Move:
            case PathStep::Kind::Line:
                xml.Start(step.kind == PathStep::Kind::Move ? "a:moveTo" : "a:lnTo");
                WritePoint(xml, step.spots[0], space, box);
                xml.End();
                break;
            case PathStep::Kind::Cubic:
                xml.Start("a:cubicBezTo");
                for (const Spot &spot : step.spots) WritePoint(xml, spot, space, box);
                xml.End();
                break;
            case PathStep::Kind::Close: xml.Empty("a:close"); break;
            }
        }
        xml.End();
    }
    xml.End();
    xml.End();
}

// The outline of a shape that has no preset: its paths, moved by its transforms.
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

}  // namespace

void WriteTransform(package::XmlWriter &xml, const Placement &placement, const char *element) {
    xml.Start(element);
    if (placement.rotation != 0) xml.Attribute("rot", placement.rotation);
    if (placement.flipH) xml.Attribute("flipH", "1");
    if (placement.flipV) xml.Attribute("flipV", "1");
    xml.Start("a:off");
    xml.Attribute("x", placement.offset.x);
    xml.Attribute("y", placement.offset.y);
    xml.End();
    xml.Start("a:ext");
    xml.Attribute("cx", placement.size.x);
    xml.Attribute("cy", placement.size.y);
    xml.End();
    xml.End();
}

void StartShapeTree(package::XmlWriter &xml) {
    xml.Start("p:spTree");
    xml.Start("p:nvGrpSpPr");
    xml.Start("p:cNvPr");
    xml.Attribute("id", 1);
    xml.Attribute("name", "");
    xml.End();
    xml.Empty("p:cNvGrpSpPr");
    xml.Empty("p:nvPr");
    xml.End();
}

ShapeTreeWriter::ShapeTreeWriter(package::XmlWriter &xml, const FillContext &context, FieldIds &fields, LeftOut &leftOut)
    : xml_(xml), context_(context), fields_(fields), leftOut_(leftOut) {}

void ShapeTreeWriter::Write() {
    // The frame that holds the slide's title paragraph is its title.
    if (const model::Paragraph *title = context_.slide.titleParagraph(); title != nullptr) {
        for (const model::TextFrame *frame : context_.slide.ownFrames()) {
            const auto &paragraphs = frame->paragraphs;
            if (!paragraphs.empty() && title >= paragraphs.data() && title < paragraphs.data() + paragraphs.size()) title_ = frame;
        }
    }
    StartShapeTree(xml_);
    xml_.Start("p:grpSpPr");
    WriteTransform(xml_, Placement{}, "a:xfrm");
    xml_.End();
    // The group's own box, the slide's: children where they are.
    for (const model::Item &item : context_.slide.items) Item(item);
    xml_.End();
}

void ShapeTreeWriter::Item(const model::Item &item) {
    std::visit(
        [this](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, model::Shape>) Shape(value);
            else if constexpr (std::is_same_v<T, model::Group>) Group(value);
            else if constexpr (std::is_same_v<T, model::PictureRef>) Picture(value);
            else Text(value);
        },
        item);
}

void ShapeTreeWriter::NonVisual(const char *element, const char *drawingElement, const std::string &name) {
    const int id = next_id_++;
    xml_.Start(element);
    xml_.Start("p:cNvPr");
    xml_.Attribute("id", id);
    xml_.Attribute("name", name + " " + std::to_string(id));
    xml_.End();
    xml_.Empty(drawingElement);
    xml_.Empty("p:nvPr");
    xml_.End();
}

void ShapeTreeWriter::Shape(const model::Shape &shape) {
    const SlideSpace &space = context_.space;
    const char *preset = PresetOf(shape.kind);
    std::vector<Path> paths;
    Placement placement;
    if (preset != nullptr) {
        placement = space.Place(shape.bounds, shape.transforms);
    } else if (shape.kind == model::ShapeKind::Line) {
        const bool given = shape.points.size() >= 2;
        std::array<Spot, 2> ends{Spot{double(given ? shape.points[0].x : shape.bounds.left), double(given ? shape.points[0].y : shape.bounds.top)},
                                 Spot{double(given ? shape.points[1].x : shape.bounds.right), double(given ? shape.points[1].y : shape.bounds.bottom)}};
        const Affine affine = Compose(shape.transforms);
        for (Spot &end : ends) affine.Apply(end.x, end.y);
        const EmuPoint from = space.At(ends[0].x, ends[0].y), to = space.At(ends[1].x, ends[1].y);
        placement.offset = {std::min(from.x, to.x), std::min(from.y, to.y)};
        placement.size = {std::abs(to.x - from.x), std::abs(to.y - from.y)};
        // The preset runs from the top left corner to the bottom right one.
        placement.flipH = to.x < from.x;
        placement.flipV = to.y < from.y;
        preset = "line";
    } else {
        paths = PathsOf(shape);
        if (paths.empty()) {
            ++leftOut_["shape without an outline"];
            return;
        }
        const EmuBox box = BoxOf(paths, space);
        placement.offset = {box.left, box.top};
        placement.size = {box.right - box.left, box.bottom - box.top};
    }
    xml_.Start("p:sp");
    NonVisual("p:nvSpPr", "p:cNvSpPr", "Shape");
    xml_.Start("p:spPr");
    WriteTransform(xml_, placement);
    if (preset != nullptr) {
        WritePreset(xml_, preset, shape.kind == model::ShapeKind::RoundedBox ? std::optional<int64_t>(CornerShare(shape)) : std::nullopt);
    } else {
        WriteCustomGeometry(xml_, paths, space, EmuBox{placement.offset.x, placement.offset.y, placement.offset.x + placement.size.x,
                                                        placement.offset.y + placement.size.y});
    }
    if (Closed(shape.kind)) WriteFill(xml_, shape.brush, context_);
    else xml_.Empty("a:noFill");
    WriteOutline(xml_, shape.pen, space, Closed(shape.kind) && shape.kind != model::ShapeKind::Polyline ? model::LineEnds{} : shape.ends);
    xml_.End();
    xml_.End();
}

void ShapeTreeWriter::Group(const model::Group &group) {
    if (group.shapes.empty()) return;
    xml_.Start("p:grpSp");
    NonVisual("p:nvGrpSpPr", "p:cNvGrpSpPr", "Group");
    xml_.Start("p:grpSpPr");
    // The children's space is the slide's: the same box as offset and as child offset.
    const Placement placement = context_.space.Place(group.bounds, {});
    xml_.Start("a:xfrm");
    for (const auto &[name, point] : {std::pair{"a:off", placement.offset}, std::pair{"a:ext", placement.size},
                                      std::pair{"a:chOff", placement.offset}, std::pair{"a:chExt", placement.size}}) {
        const bool size = std::string_view(name).find("xt") != std::string_view::npos;
        xml_.Start(name);
        xml_.Attribute(size ? "cx" : "x", point.x);
        xml_.Attribute(size ? "cy" : "y", point.y);
        xml_.End();
    }
    xml_.End();
    xml_.End();
    for (const model::Shape &shape : group.shapes) Shape(shape);
    xml_.End();
}

void ShapeTreeWriter::Picture(const model::PictureRef &ref) {
    const std::string relation = context_.pictureRelation(ref.picture);
    const model::Rect &frame = ref.frame;
    const double width = double(frame.width()), height = double(frame.height());
    if (relation.empty() || width <= 0 || height <= 0) {
        ++leftOut_["picture whose data could not be read"];
        return;
    }
    const model::Rect &crop = ref.crop;
    const model::Rect shown{int32_t(std::clamp<int64_t>(int64_t{frame.left} + crop.left, INT32_MIN, INT32_MAX)),
                            int32_t(std::clamp<int64_t>(int64_t{frame.top} + crop.top, INT32_MIN, INT32_MAX)),
                            int32_t(std::clamp<int64_t>(int64_t{frame.right} - crop.right, INT32_MIN, INT32_MAX)),
                            int32_t(std::clamp<int64_t>(int64_t{frame.bottom} - crop.bottom, INT32_MIN, INT32_MAX))};
    if (shown.width() <= 0 || shown.height() <= 0) {
        ++leftOut_["picture cropped away"];
        return;
    }
    xml_.Start("p:pic");
    NonVisual("p:nvPicPr", "p:cNvPicPr", "Picture");
    xml_.Start("p:blipFill");
    xml_.Start("a:blip");
    xml_.Attribute("r:embed", relation);
    xml_.End();
    auto share = [](double part, double whole) { return std::llround(std::clamp(part / whole, -10.0, 10.0) * kWholePercent); };
    if (crop != model::Rect{}) {
        xml_.Start("a:srcRect");
        xml_.Attribute("l", share(crop.left, width));
        xml_.Attribute("t", share(crop.top, height));
        xml_.Attribute("r", share(crop.right, width));
        xml_.Attribute("b", share(crop.bottom, height));
        xml_.End();
    }
    xml_.Start("a:stretch");
    xml_.Empty("a:fillRect");
    xml_.End();
    xml_.End();
    xml_.Start("p:spPr");
    WriteTransform(xml_, context_.space.Place(shown, ref.transforms));
    WritePreset(xml_, "rect");
    xml_.End();
    xml_.End();
}

void ShapeTreeWriter::Text(const model::TextFrame &frame) {
    const bool title = &frame == title_;
    const int id = next_id_++;
    xml_.Start("p:sp");
    xml_.Start("p:nvSpPr");
    xml_.Start("p:cNvPr");
    xml_.Attribute("id", id);
    xml_.Attribute("name", std::string(title ? "Title " : "Text ") + std::to_string(id));
    xml_.End();
    xml_.Start("p:cNvSpPr");
    if (title) {
        xml_.Start("a:spLocks");
        xml_.Attribute("noGrp", "1");
        xml_.End();
    } else {
        xml_.Attribute("txBox", "1");
    }
    xml_.End();
    xml_.Start("p:nvPr");
    if (title) {
        xml_.Start("p:ph");
        xml_.Attribute("type", "title");
        xml_.End();
    }
    xml_.End();
    xml_.End();
    xml_.Start("p:spPr");
    std::vector<model::Transform> turn;
    if (frame.rotation) turn.push_back(*frame.rotation);
    WriteTransform(xml_, context_.space.Place(frame.bounds, turn));
    WritePreset(xml_, "rect");
    xml_.Empty("a:noFill");
    xml_.Start("a:ln");
    xml_.Empty("a:noFill");
    xml_.End();
    xml_.End();
    WriteTextBody(xml_, frame, context_.space, title, fields_);
    xml_.End();
}

}  // namespace ppt95::pptx
