#include "odp/slide_pages.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/model/groups.h"
#include "odp/text_box.h"
#include "odp/units.h"
#include "package/shape_paths.h"

namespace ppt95::odp {
namespace {

using package::EmuBox;
using package::EmuPoint;
using package::Path;
using package::PathStep;
using package::Placement;

// The box a preset's geometry is drawn in.
constexpr int kPresetSide = 21600;
// A placeable metafile's header: its key, and where its bounds and units per inch sit.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// The last word read below starts at byte 14, so one check against this size covers every read.
constexpr size_t kPlaceableHeaderSize = 22;

// Kinds without a preset give null, and Shape then draws them as a line or from their paths.
const char *PresetOf(model::ShapeKind kind) {
    switch (kind) {
    case model::ShapeKind::Box: return "rectangle";
    case model::ShapeKind::Ellipse: return "ellipse";
    case model::ShapeKind::RoundedBox: return "round-rectangle";
    default: return nullptr;
    }
}

// A picture's own size in inches, where its data states one.
std::optional<std::pair<double, double>> OwnSizeInches(const model::Picture &picture) {
    const std::vector<uint8_t> &data = picture.data;
    if (picture.kind != model::PictureKind::Wmf || data.size() < kPlaceableHeaderSize) return std::nullopt;
    // Puts the low byte first whatever the machine's own order: the bytes D7 CD give 0xCDD7.
    auto word = [&](size_t at) { return uint16_t(data[at] | data[at + 1] << 8); };
    const uint32_t key = uint32_t(word(0)) | uint32_t(word(2)) << 16;
    if (key != kPlaceableKey) return std::nullopt;
    // The edges are signed 16-bit values held in int, so that a difference such as 32767 -
    // (-32768) = 65535 still fits.
    const int left = int16_t(word(6)), top = int16_t(word(8)), right = int16_t(word(10)), bottom = int16_t(word(12));
    const int inch = word(14);
    // Without a size there is nothing to scale a crop by, and a zero inch would divide by zero.
    if (inch == 0 || right == left || bottom == top) return std::nullopt;
    // The edges may run backwards, hence abs. Edges 0 and 2880 at 1440 units per inch give 2
    // inches.
    return std::pair{std::abs(right - left) / double(inch), std::abs(bottom - top) / double(inch)};
}

class PageWriter {
public:
    PageWriter(package::XmlWriter &xml, DrawingContext &context, const model::Document &document, package::LeftOut &leftOut)
        : xml_(xml), context_(context), document_(document), leftOut_(leftOut) {}

    void Write() {
        title_ = package::TitleFrameOf(context_.slide);
        body_ = package::BodyFrameOf(context_.slide);
        // The author's groups as draw:g; their members keep their own places.
        std::vector<bool> written;
        model::WalkGroupedItems(
            context_.slide,
            [&](const model::ItemGroup &group) {
                written.push_back(package::DrawsAnything(context_.slide, group));
                if (written.back()) xml_.Start("draw:g");
            },
            [this](const model::Item &item) { Item(item); },
            [&](const model::ItemGroup &) {
                if (written.back()) xml_.End();
                written.pop_back();
            });
    }

private:
    void Item(const model::Item &item) {
        std::visit(
            [this](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                // Whatever is not named in these branches goes to Text, so a new kind of item
                // needs a branch of its own.
                if constexpr (std::is_same_v<T, model::Shape>) Shape(value);
                else if constexpr (std::is_same_v<T, model::Group>) Group(value);
                else if constexpr (std::is_same_v<T, model::PictureRef>) Picture(value);
                else Text(value);
            },
            item);
    }

    // Objects with equal properties get the same name back, so one style can serve many; the
    // prefix keeps the names of different families apart.
    std::string Style(const Node &graphicProperties, const char *family = "graphic", const char *prefix = "gr") {
        Node style{"style:style", {{"style:family", family}}, {graphicProperties}};
        return context_.sheets.automatic.Name(style, prefix);
    }

    std::string ShapeStyle(const model::Shape &shape, bool filled, const model::LineEnds &ends) {
        Node properties{"style:graphic-properties", {}, {}};
        if (filled) AddFill(properties, shape.brush, context_);
        else properties.Set("draw:fill", "none");
        AddStroke(properties, shape.pen, ends, context_);
        return Style(properties);
    }

    // svg:x and svg:y, or a turn about the box's centre as draw:transform.
    void Place(const Placement &placement) {
        xml_.Attribute("svg:width", Length(placement.size.x));
        xml_.Attribute("svg:height", Length(placement.size.y));
        if (placement.rotation == 0) {
            xml_.Attribute("svg:x", Length(placement.offset.x));
            xml_.Attribute("svg:y", Length(placement.offset.y));
            return;
        }
        // Clockwise on the page (y downwards); the transform turns counter-clockwise about the box's corner, then moves it.
        const double turn = double(placement.rotation) / double(package::kFullTurn) * 2 * std::numbers::pi;
        // The transform has to bring the turned top left corner to its place. For a box of 200 by
        // 100 at 0,0 and a quarter turn, the centre is 100,50 with c = 0 and s = 1, so x = 100 +
        // 50 = 150 and y = 50 - 100 = -50.
        const double w = double(placement.size.x), h = double(placement.size.y);
        const double cx = double(placement.offset.x) + w / 2, cy = double(placement.offset.y) + h / 2;
        const double c = std::cos(turn), s = std::sin(turn);
        const double x = cx - w / 2 * c + h / 2 * s, y = cy - w / 2 * s - h / 2 * c;
        xml_.Attribute("draw:transform", "rotate (" + Number(-turn) + ") translate (" + Length(std::llround(x)) + " " + Length(std::llround(y)) + ")");
    }

    // Points are counted from the box's top left corner, as the view box starts at 0 0.
    void Point(std::string &out, const package::Spot &spot, const EmuBox &box) {
        const EmuPoint p = context_.space.At(spot.x, spot.y);
        out += std::to_string(p.x - box.left) + " " + std::to_string(p.y - box.top);
    }

    // The paths as an enhanced path or SVG path data, relative to the box.
    std::string PathData(const std::vector<Path> &paths, const EmuBox &box, bool enhanced) {
        std::string data;
        auto add = [&](const char *command) {
            if (!data.empty()) data += ' ';
            data += command;
        };
        for (const Path &path : paths) {
            // F and S turn off the fill or the stroke of one subpath. Plain SVG path data has no
            // such commands, so they are written for enhanced paths only.
            if (enhanced && !path.fill) add("F");
            if (enhanced && !path.stroke) add("S");
            for (const PathStep &step : path.steps) {
                switch (step.kind) {
                case PathStep::Kind::Move: add("M"); break;
                case PathStep::Kind::Line: add("L"); break;
                case PathStep::Kind::Cubic: add("C"); break;
                case PathStep::Kind::Close: add("Z"); break;
                }
                for (int i = 0; i < step.Count(); ++i) {
                    data += ' ';
                    Point(data, step.spots[size_t(i)], box);
                }
            }
            // N ends the subpath, so that an F or S set for this path does not carry over to the
            // next.
            if (enhanced) add("N");
        }
        return data;
    }

    static std::string ViewBox(const EmuBox &box) {
        // A path of no width or height would scale by nothing over nothing.
        return "0 0 " + std::to_string(std::max<int64_t>(box.width(), 1)) + " " + std::to_string(std::max<int64_t>(box.height(), 1));
    }

    void BoxAttributes(const EmuBox &box) {
        xml_.Attribute("svg:x", Length(box.left));
        xml_.Attribute("svg:y", Length(box.top));
        xml_.Attribute("svg:width", Length(box.width()));
        xml_.Attribute("svg:height", Length(box.height()));
    }

    void Shape(const model::Shape &shape) {
        if (package::DrawsNothing(shape)) return;
        if (const char *preset = PresetOf(shape.kind); preset != nullptr) return Preset(shape, preset);
        if (shape.kind == model::ShapeKind::Line) return Line(shape);
        const std::vector<Path> paths = package::PathsOf(shape);
        if (paths.empty()) {
            ++leftOut_["shape without an outline"];
            return;
        }
        const EmuBox box = package::BoxOf(paths, context_.space);
        const bool open = paths.size() == 1 && !paths.front().fill;
        const model::LineEnds ends = package::HeadsOf(shape);
        if (open) return OpenPath(shape, paths.front(), box, ends);
        xml_.Start("draw:custom-shape");
        xml_.Attribute("draw:style-name", ShapeStyle(shape, true, ends));
        BoxAttributes(box);
        xml_.Start("draw:enhanced-geometry");
        xml_.Attribute("svg:viewBox", ViewBox(box));
        xml_.Attribute("draw:type", "non-primitive");
        xml_.Attribute("draw:enhanced-path", PathData(paths, box, true));
        xml_.End();
        xml_.End();
    }

    void Preset(const model::Shape &shape, const char *preset) {
        const Placement placement = context_.space.Place(shape.bounds, shape.transforms);
        xml_.Start("draw:custom-shape");
        // Presets are closed shapes, so they get no line ends.
        xml_.Attribute("draw:style-name", ShapeStyle(shape, true, {}));
        Place(placement);
        xml_.Start("draw:enhanced-geometry");
        xml_.Attribute("svg:viewBox", "0 0 " + std::to_string(kPresetSide) + " " + std::to_string(kPresetSide));
        xml_.Attribute("draw:type", preset);
        // The corner is given in the units of the preset's box: a share of 0.25 becomes 5400 of
        // 21600.
        if (shape.kind == model::ShapeKind::RoundedBox) xml_.Attribute("draw:modifiers", std::llround(package::CornerShare(shape) * kPresetSide));
        // Place writes size, position and turn but no flip, so the flips are added to the geometry
        // here.
        if (placement.flipH) xml_.Attribute("draw:mirror-horizontal", "true");
        if (placement.flipV) xml_.Attribute("draw:mirror-vertical", "true");
        xml_.End();
        xml_.End();
    }

    void Line(const model::Shape &shape) {
        const std::array<package::Spot, 2> ends = package::LineEndsOf(shape);
        const EmuPoint from = context_.space.At(ends[0].x, ends[0].y), to = context_.space.At(ends[1].x, ends[1].y);
        xml_.Start("draw:line");
        xml_.Attribute("draw:style-name", ShapeStyle(shape, false, package::HeadsOf(shape)));
        xml_.Attribute("svg:x1", Length(from.x));
        xml_.Attribute("svg:y1", Length(from.y));
        xml_.Attribute("svg:x2", Length(to.x));
        xml_.Attribute("svg:y2", Length(to.y));
        xml_.End();
    }

    // An unfilled polyline as draw:polyline, an open arc as draw:path.
    void OpenPath(const model::Shape &shape, const Path &path, const EmuBox &box, const model::LineEnds &ends) {
        // One curve or closing step is enough to need draw:path, as draw:polyline can hold nothing
        // but corner points.
        const bool straight = std::all_of(path.steps.begin(), path.steps.end(), [](const PathStep &step) {
            return step.kind == PathStep::Kind::Move || step.kind == PathStep::Kind::Line;
        });
        xml_.Start(straight ? "draw:polyline" : "draw:path");
        xml_.Attribute("draw:style-name", ShapeStyle(shape, false, ends));
        BoxAttributes(box);
        xml_.Attribute("svg:viewBox", ViewBox(box));
        if (straight) {
            std::string points;
            for (const PathStep &step : path.steps) {
                if (!points.empty()) points += ' ';
                // Move and line steps have a single point, the only one read here.
                const EmuPoint p = context_.space.At(step.spots[0].x, step.spots[0].y);
                points += std::to_string(p.x - box.left) + "," + std::to_string(p.y - box.top);
            }
            xml_.Attribute("draw:points", points);
        } else {
            xml_.Attribute("svg:d", PathData({path}, box, false));
        }
        xml_.End();
    }

    void Group(const model::Group &group) {
        if (!package::DrawsAnything(group)) return;
        xml_.Start("draw:g");
        for (const model::Shape &shape : group.shapes) Shape(shape);
        xml_.End();
    }

    void Picture(const model::PictureRef &ref) {
        const std::string file = context_.sheets.pictureFile(ref.picture);
        if (file.empty() || ref.frame.width() <= 0 || ref.frame.height() <= 0) {
            ++leftOut_["picture whose data could not be read"];
            return;
        }
        const std::optional<model::Rect> shown = package::ShownPart(ref);
        if (!shown) {
            ++leftOut_["picture cropped away"];
            return;
        }
        const Placement placement = context_.space.Place(*shown, ref.transforms);
        Node properties{"style:graphic-properties", {}, {}};
        properties.Set("draw:fill", "none").Set("draw:stroke", "none");
        if (placement.flipH || placement.flipV) {
            properties.Set("style:mirror", placement.flipH && placement.flipV ? "horizontal vertical" : placement.flipH ? "horizontal" : "vertical");
        }
        if (ref.crop != model::Rect{}) Crop(properties, ref);
        xml_.Start("draw:frame");
        xml_.Attribute("draw:style-name", Style(properties));
        Place(placement);
        // The original first: a reader shows the first image it can draw.
        for (const std::string &image : {file, context_.sheets.renditionFile(ref.picture)}) {
            if (image.empty()) continue;
            xml_.Start("draw:image");
            xml_.Attribute("xlink:href", image);
            xml_.Attribute("xlink:type", "simple");
            xml_.Attribute("xlink:show", "embed");
            xml_.Attribute("xlink:actuate", "onLoad");
            xml_.End();
        }
        xml_.End();
    }

    // The crop as fo:clip, which measures in the picture's own size.
    void Crop(Node &properties, const model::PictureRef &ref) {
        const auto own = OwnSizeInches(document_.pictures[size_t(ref.picture)]);
        // The picture is still written, but without its clip, and the loss is counted.
        if (!own) {
            ++leftOut_["crop of a picture of no stated size"];
            return;
        }
        const double width = double(ref.frame.width()), height = double(ref.frame.height());
        // The crop is in slide units, so it is taken as a share of the whole frame and scaled to
        // the picture's own size: 50 of a width of 200 on a picture 3 inches wide gives 0.75in.
        // The clamp holds extreme crops to ten times that size.
        auto inches = [](double part, double whole, double size) { return Number(std::clamp(part / whole, -10.0, 10.0) * size) + "in"; };
        // The sides go in the order top, right, bottom, left; top and bottom are measured by the
        // height, the others by the width.
        properties.Set("fo:clip", "rect(" + inches(ref.crop.top, height, own->second) + ", " + inches(ref.crop.right, width, own->first) + ", " +
                                      inches(ref.crop.bottom, height, own->second) + ", " + inches(ref.crop.left, width, own->first) + ")");
    }

    const char *AnchorOf(model::VerticalAnchor anchor) {
        switch (anchor) {
        case model::VerticalAnchor::Middle: return "middle";
        case model::VerticalAnchor::Bottom: return "bottom";
        case model::VerticalAnchor::Top: break;
        }
        return "top";
    }

    // The first paragraph decides for the whole frame. Justified text counts as left, and so does
    // a frame without paragraphs.
    static const char *GrowthSideOf(const model::TextFrame &frame) {
        switch (frame.paragraphs.empty() ? model::Alignment::Left : frame.paragraphs.front().alignment) {
        case model::Alignment::Centre: return "center";
        case model::Alignment::Right: return "right";
        case model::Alignment::Left:
        case model::Alignment::Justify: break;
        }
        return "left";
    }

    void Text(const model::TextFrame &frame) {
        const bool title = &frame == title_;
        const bool body = &frame == body_;
        Node properties{"style:graphic-properties", {}, {}};
        properties.Set("draw:stroke", "none").Set("draw:fill", "none");
        // The model's frame is where the text goes: no padding, no growing, no shrinking.
        for (const char *side : {"fo:padding-top", "fo:padding-bottom", "fo:padding-left", "fo:padding-right"}) properties.Set(side, "0in");
        // A reader breaks the lines of a text box at its width whatever the wrap
        // option says; one that does not wrap grows instead, from the side its
        // text keeps to, so that a line that only just fits stays one line.
        properties.Set("draw:auto-grow-height", "false").Set("draw:auto-grow-width", frame.wrap ? "false" : "true");
        properties.Set("draw:fit-to-size", "false").Set("style:shrink-to-fit", "false");
        properties.Set("draw:textarea-vertical-align", AnchorOf(frame.anchor));
        properties.Set("fo:wrap-option", frame.wrap ? "wrap" : "no-wrap");
        if (!frame.wrap) properties.Set("draw:textarea-horizontal-align", GrowthSideOf(frame));
        std::vector<model::Transform> turn;
        if (frame.rotation) turn.push_back(*frame.rotation);
        xml_.Start("draw:frame");
        if (title || body) {
            xml_.Attribute("presentation:style-name", Style(properties, "presentation", "pr"));
            xml_.Attribute("presentation:class", title ? "title" : "outline");
            xml_.Attribute("presentation:user-transformed", "true");
        } else {
            xml_.Attribute("draw:style-name", Style(properties));
        }
        Place(context_.space.Place(frame.bounds, turn));
        xml_.Start("draw:text-box");
        WriteParagraphs(xml_, frame, context_.space, context_.sheets.automatic, body);
        xml_.End();
        xml_.End();
    }

    package::XmlWriter &xml_;
    DrawingContext &context_;
    const model::Document &document_;
    package::LeftOut &leftOut_;
    const model::TextFrame *title_ = nullptr;
    const model::TextFrame *body_ = nullptr;
};

}  // namespace

void WritePage(package::XmlWriter &xml, const model::Slide &slide, const model::Document &document, StyleSheets &sheets,
               package::LeftOut &leftOut) {
    const package::SlideSpace space(slide);
    DrawingContext context{slide, space, sheets};
    Node page{"style:drawing-page-properties", {}, {}};
    // The background belongs to the page's style and not to an object, so it has to be complete
    // before that style is named below. Slides with the same background share one.
    AddBackgroundFill(page, context);
    page.Set("presentation:background-visible", "true").Set("presentation:background-objects-visible", "true");
    Node style{"style:style", {{"style:family", "drawing-page"}}, {page}};
    xml.Start("draw:page");
    xml.Attribute("draw:name", "page" + std::to_string(slide.number));
    xml.Attribute("draw:style-name", sheets.automatic.Name(style, "dp"));
    xml.Attribute("draw:master-page-name", kMasterPageName);
    PageWriter(xml, context, document, leftOut).Write();
    xml.End();
}

}  // namespace ppt95::odp
