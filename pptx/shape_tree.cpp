#include "pptx/shape_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "host/model/groups.h"
#include "package/shape_paths.h"

namespace ppt95::pptx {
namespace {

using package::Closed;
using package::EmuBox;
using package::Path;
using package::PathStep;
using package::Spot;

constexpr int64_t kWholePercent = 100000;
constexpr const char *kMarkupCompatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr const char *kDrawing2010 = "http://schemas.microsoft.com/office/drawing/2010/main";

// Null means that the kind alone gives no preset; Shape then treats Line on its own and draws the
// other kinds from their paths.
const char *PresetOf(model::ShapeKind kind) {
    switch (kind) {
    case model::ShapeKind::Box: return "rect";
    case model::ShapeKind::Ellipse: return "ellipse";
    case model::ShapeKind::RoundedBox: return "roundRect";
    default: return nullptr;
    }
}

// The rounded box's corner as DrawingML's adjust value.
int64_t CornerAdjust(const model::Shape &shape) { return std::llround(package::CornerShare(shape) * kWholePercent); }

// An empty a:avLst leaves the preset at its default proportions; a given value overrides the guide
// named adj, which roundRect uses for its corner.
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

// Path points count from the corner of the shape's box, while space.At gives slide positions: x
// 5000 in a box that starts at 3000 is written as 2000.
void WritePoint(package::XmlWriter &xml, const Spot &spot, const SlideSpace &space, const EmuBox &box) {
    const EmuPoint p = space.At(spot.x, spot.y);
    xml.Start("a:pt");
    xml.Attribute("x", p.x - box.left);
    xml.Attribute("y", p.y - box.top);
    xml.End();
}

// The path's w and h are the box's own size, so path units map one to one onto the slide and the
// points need no scaling. The box must be the one stated in the shape's transform, or the outline
// would be shifted or stretched.
void WriteCustomGeometry(package::XmlWriter &xml, const std::vector<Path> &paths, const SlideSpace &space, const EmuBox &box) {
    // A path of no width or height would scale by nothing over nothing.
    const int64_t width = std::max<int64_t>(box.right - box.left, 1), height = std::max<int64_t>(box.bottom - box.top, 1);
    xml.Start("a:custGeom");
    // The schema fixes the order inside a:custGeom: these four lists, then a:rect, then a:pathLst.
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
        // Paths are filled and stroked by default, so the attributes appear only to switch one
        // off.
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
                // The order of the spots matters: a:cubicBezTo reads two control points and then
                // the end point.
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

// A group's box, the same as its children's: they stay where they are.
void WriteGroupTransform(package::XmlWriter &xml, const Placement &placement) {
    xml.Start("a:xfrm");
    for (const auto &[name, point] : {std::pair{"a:off", placement.offset}, std::pair{"a:ext", placement.size},
                                      std::pair{"a:chOff", placement.offset}, std::pair{"a:chExt", placement.size}}) {
        const bool size = std::string_view(name).find("xt") != std::string_view::npos;
        xml.Start(name);
        xml.Attribute(size ? "cx" : "x", point.x);
        xml.Attribute(size ? "cy" : "y", point.y);
        xml.End();
    }
    xml.End();
}

}  // namespace

// DrawingML takes offset and size as the box before it is turned, then flips and turns it about
// its centre, so the placement must hold the unturned box.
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
    title_ = package::TitleFrameOf(context_.slide);
    body_ = package::BodyFrameOf(context_.slide);
    StartShapeTree(xml_);
    xml_.Start("p:grpSpPr");
    WriteTransform(xml_, Placement{}, "a:xfrm");
    xml_.End();
    // The group's own box, the slide's: children where they are.
    std::vector<bool> written;  // by open group: whether it has an element
    model::WalkGroupedItems(
        context_.slide,
        [&](const model::ItemGroup &group) {
            written.push_back(package::DrawsAnything(context_.slide, group));
            if (written.back()) OpenGroup(group);
        },
        [this](const model::Item &item) { Item(item); },
        [&](const model::ItemGroup &) {
            if (written.back()) xml_.End();
            written.pop_back();
        });
    xml_.End();
}

// The author's group: its members keep their slide coordinates.
void ShapeTreeWriter::OpenGroup(const model::ItemGroup &group) {
    xml_.Start("p:grpSp");
    NonVisual("p:nvGrpSpPr", "p:cNvGrpSpPr", "Group");
    xml_.Start("p:grpSpPr");
    WriteGroupTransform(xml_, context_.space.Place(group.bounds, {}));
    xml_.End();
}

// The last branch takes whatever the others leave, so a new kind of item would go to Text unless
// it gets a branch of its own.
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

// The id is drawn once and also ends the name, so names differ within the slide: a shape that
// comes first is "Shape 2". Text draws from the same counter but writes its own elements, because
// it has to put content into the two left empty here.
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
    if (package::DrawsNothing(shape)) return;
    const SlideSpace &space = context_.space;
    const char *preset = PresetOf(shape.kind);
    std::vector<Path> paths;
    Placement placement;
    if (preset != nullptr) {
        placement = space.Place(shape.bounds, shape.transforms);
    } else if (shape.kind == model::ShapeKind::Line) {
        const std::array<Spot, 2> ends = package::LineEndsOf(shape);
        const EmuPoint from = space.At(ends[0].x, ends[0].y), to = space.At(ends[1].x, ends[1].y);
        placement.offset = {std::min(from.x, to.x), std::min(from.y, to.y)};
        placement.size = {std::abs(to.x - from.x), std::abs(to.y - from.y)};
        // The preset runs from the top left corner to the bottom right one.
        placement.flipH = to.x < from.x;
        placement.flipV = to.y < from.y;
        preset = "line";
    } else {
        paths = package::PathsOf(shape);
        if (paths.empty()) {
            ++leftOut_["shape without an outline"];
            return;
        }
        const EmuBox box = package::BoxOf(paths, space);
        placement.offset = {box.left, box.top};
        placement.size = {box.right - box.left, box.bottom - box.top};
    }
    xml_.Start("p:sp");
    NonVisual("p:nvSpPr", "p:cNvSpPr", "Shape");
    xml_.Start("p:spPr");
    WriteTransform(xml_, placement);
    if (preset != nullptr) {
        WritePreset(xml_, preset, shape.kind == model::ShapeKind::RoundedBox ? std::optional<int64_t>(CornerAdjust(shape)) : std::nullopt);
    } else {
        WriteCustomGeometry(xml_, paths, space, EmuBox{placement.offset.x, placement.offset.y, placement.offset.x + placement.size.x,
                                                        placement.offset.y + placement.size.y});
    }
    if (Closed(shape.kind)) WriteFill(xml_, shape.brush, context_);
    else xml_.Empty("a:noFill");
    WriteOutline(xml_, shape.pen, space, package::HeadsOf(shape));
    xml_.End();
    xml_.End();
}

void ShapeTreeWriter::Group(const model::Group &group) {
    if (!package::DrawsAnything(group)) return;
    xml_.Start("p:grpSp");
    NonVisual("p:nvGrpSpPr", "p:cNvGrpSpPr", "Group");
    xml_.Start("p:grpSpPr");
    // The children's space is the slide's: the same box as offset and as child offset.
    WriteGroupTransform(xml_, context_.space.Place(group.bounds, {}));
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
    const std::optional<model::Rect> shown = package::ShownPart(ref);
    if (!shown) {
        ++leftOut_["picture cropped away"];
        return;
    }
    const std::string rendition = context_.renditionRelation(ref.picture);
    if (rendition.empty()) return PictureElement(ref, *shown, relation);
    // The original for readers that know the drawing extensions of 2010 on,
    // the PNG for the others; those that take the fallback as a group's
    // members look for the group's frame in it.
    xml_.Start("mc:AlternateContent");
    xml_.Attribute("xmlns:mc", kMarkupCompatibility);
    xml_.Start("mc:Choice");
    xml_.Attribute("xmlns:a14", kDrawing2010);
    xml_.Attribute("Requires", "a14");
    PictureElement(ref, *shown, relation);
    xml_.End();
    xml_.Start("mc:Fallback");
    xml_.Start("p:grpSpPr");
    WriteGroupTransform(xml_, context_.space.Place(*shown, {}));
    xml_.End();
    PictureElement(ref, *shown, rendition);
    xml_.End();
    xml_.End();
}

void ShapeTreeWriter::PictureElement(const model::PictureRef &ref, const model::Rect &shown, const std::string &relation) {
    const model::Rect &crop = ref.crop;
    const double width = double(ref.frame.width()), height = double(ref.frame.height());
    xml_.Start("p:pic");
    NonVisual("p:nvPicPr", "p:cNvPicPr", "Picture");    xml_.Start("p:blipFill");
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
    const bool body = &frame == body_;
    const int id = next_id_++;
    xml_.Start("p:sp");
    xml_.Start("p:nvSpPr");
    xml_.Start("p:cNvPr");
    xml_.Attribute("id", id);
    xml_.Attribute("name", std::string(title ? "Title " : body ? "Body " : "Text ") + std::to_string(id));
    xml_.End();
    xml_.Start("p:cNvSpPr");
    if (title || body) {
        xml_.Start("a:spLocks");
        xml_.Attribute("noGrp", "1");
        xml_.End();
    } else {
        xml_.Attribute("txBox", "1");
    }
    xml_.End();
    xml_.Start("p:nvPr");
    if (title || body) {
        xml_.Start("p:ph");
        xml_.Attribute("type", title ? "title" : "body");
        if (body) xml_.Attribute("idx", kBodyPlaceholderIndex);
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
