#include "odp/drawing_styles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "odp/pattern_tile.h"
#include "odp/units.h"

namespace ppt95::odp {
namespace {

constexpr model::Rgb kWhite{255, 255, 255};
constexpr model::Rgb kBlack{0, 0, 0};
constexpr int kReflectedFocus = 50;         // a linear gradient that turns back at the middle
constexpr double kThinnestLineUnits = 6.0;  // a screen pixel at 96 dots per inch, in document units
constexpr double kPatternPixelUnits = 6.0;  // a pattern's pixel: a screen pixel, as drawn on screen
// A marker's outline is drawn in a box of this many steps on its longer side.
constexpr double kMarkerSteps = 1000;
// Cubic control distance of a quarter ellipse, as a share of its radius.
constexpr double kQuarterArc = 0.5522847498;

struct Dash {
    model::PenStyle style;
    const char *name;
    int dots1;
    const char *dots1Length;
    int dots2;
    const char *dots2Length;
    const char *distance;
};
// Lengths relative to the line's width, as the pens of the document draw them.
constexpr Dash kDashes[] = {
    {model::PenStyle::Dash, "Dash", 1, "400%", 0, "", "300%"},
    {model::PenStyle::Dot, "Dot", 1, "100%", 0, "", "200%"},
    {model::PenStyle::DashDot, "DashDot", 1, "400%", 1, "100%", "200%"},
};

model::Rgb Blend(const model::Rgb &from, const model::Rgb &to, double share) {
    auto channel = [share](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * share)); };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue)};
}

// How far along the slides' gradient the border of a radial one lies. The
// slides run it from the focus to the farthest corner; a radial gradient ends
// half the box's diagonal from its centre, which from a corner is halfway.
// Measured on a square box, which is exact for the centre and the corners.
double RadialReach(const model::Gradient &gradient) {
    const double fx = std::clamp(gradient.focusX, 0, 100) / 100.0, fy = std::clamp(gradient.focusY, 0, 100) / 100.0;
    const double farthest = std::hypot(std::max(fx, 1 - fx), std::max(fy, 1 - fy));
    return std::clamp(std::hypot(1.0, 1.0) / 2 / farthest, 0.0, 1.0);
}

// From a corner, the slides' rings cross the box much as straight bands from
// that corner to the opposite one would, which a radial gradient centred
// there cannot: it stops halfway. The angle turns the downward band towards
// the far corner.
std::optional<int> CornerAngle(const model::Gradient &gradient) {
    if (gradient.kind != model::GradientKind::FromFocus) return std::nullopt;
    const bool left = gradient.focusX <= 0, right = gradient.focusX >= 100;
    const bool top = gradient.focusY <= 0, bottom = gradient.focusY >= 100;
    if (!(left || right) || !(top || bottom)) return std::nullopt;
    if (top) return left ? 45 : 315;
    return left ? 135 : 225;
}

std::string GradientName(const model::Gradient &gradient, StyleSet &named) {
    Node node{"draw:gradient", {}, {}};
    const model::Rgb from = gradient.from.value_or(kWhite), to = gradient.to.value_or(kWhite);
    const std::optional<int> corner = CornerAngle(gradient);
    if (corner) {
        node.Set("draw:style", "linear");
        node.Set("draw:start-color", ColourOf(from));
        node.Set("draw:end-color", ColourOf(to));
        node.Set("draw:angle", std::to_string(*corner) + "deg");
    } else if (gradient.kind == model::GradientKind::FromFocus) {
        // A radial gradient runs from its border (start) to its centre (end).
        node.Set("draw:style", "radial");
        node.Set("draw:cx", Percent(std::clamp(gradient.focusX, 0, 100)));
        node.Set("draw:cy", Percent(std::clamp(gradient.focusY, 0, 100)));
        node.Set("draw:start-color", ColourOf(Blend(from, to, RadialReach(gradient))));
        node.Set("draw:end-color", ColourOf(from));
    } else {
        const bool reflected = gradient.focusX == kReflectedFocus || gradient.focusY == kReflectedFocus;
        // At angle 0 a gradient runs down the shape, the document's from left to right: a quarter turn apart.
        const int angle = ((gradient.angle + 90) % 360 + 360) % 360;
        // An axial gradient is its linear one mirrored about the middle, where it starts,
        // as the slides' reflected gradients have their first colour in the middle.
        node.Set("draw:style", reflected ? "axial" : "linear");
        node.Set("draw:start-color", ColourOf(from));
        node.Set("draw:end-color", ColourOf(to));
        node.Set("draw:angle", std::to_string(angle) + "deg");
    }
    node.Set("draw:start-intensity", "100%");
    node.Set("draw:end-intensity", "100%");
    node.Set("draw:border", "0%");
    return named.Name(node, "Gradient", "draw:name");
}

// A fill image for a picture file of the package.
std::string FillImageName(const std::string &file, StyleSet &named) {
    Node node{"draw:fill-image", {}, {}};
    node.Set("xlink:href", file).Set("xlink:type", "simple").Set("xlink:show", "embed").Set("xlink:actuate", "onLoad");
    return named.Name(node, "Image", "draw:name");
}

void AddPatternFill(Node &properties, const model::Brush &brush, DrawingContext &context) {
    const model::Colour foreground = brush.colour.value_or(kBlack);
    std::string png = PatternTilePng(brush.pattern, foreground, brush.background);
    // Tiles that look the same are one file.
    std::string file;
    for (const auto &[name, bytes] : context.sheets.tiles) {
        if (bytes == png) file = name;
    }
    if (file.empty()) {
        file = "Pictures/pattern" + std::to_string(context.sheets.tiles.size() + 1) + ".png";
        context.sheets.tiles.emplace(file, std::move(png));
    }
    const std::string side = Length(context.space.Length(kPatternSide * kPatternPixelUnits));
    properties.Set("draw:fill", "bitmap");
    properties.Set("draw:fill-image-name", FillImageName(file, context.sheets.named));
    properties.Set("style:repeat", "repeat");
    properties.Set("draw:fill-image-width", side);
    properties.Set("draw:fill-image-height", side);
}

bool HasOwnBackground(const model::Brush &background, DrawingContext &context) {
    switch (background.kind) {
    case model::BrushKind::Pattern:
    case model::BrushKind::Gradient: return true;
    case model::BrushKind::PictureFill: return !context.sheets.pictureFile(background.picture).empty();
    case model::BrushKind::Solid: return background.colour.has_value();
    default: return false;
    }
}

// An arrowhead with its tip at the top middle of a box as wide and long as the head.
std::string ArrowMarker(double width, double length, std::string &viewBox) {
    const double scale = kMarkerSteps / std::max(width, length);
    const long w = std::max(1L, std::lround(width * scale)), l = std::max(1L, std::lround(length * scale));
    viewBox = "0 0 " + std::to_string(w) + " " + std::to_string(l);
    std::string outline = "M";
    for (const std::string &part : {Number(double(w) / 2), std::string(" 0L"), std::to_string(w), std::string(" "), std::to_string(l),
                                    std::string("L0 "), std::to_string(l), std::string("Z")})
        outline += part;
    return outline;
}

// The ellipse the box holds, in four cubic pieces.
std::string RoundMarker(double width, double length, std::string &viewBox) {
    const double scale = kMarkerSteps / std::max(width, length);
    const double w = std::max(1.0, std::round(width * scale)), l = std::max(1.0, std::round(length * scale));
    viewBox = "0 0 " + Number(w) + " " + Number(l);
    const double rx = w / 2, ry = l / 2, kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    std::string outline;
    auto to = [&](const char *command, std::initializer_list<std::pair<double, double>> points) {
        outline += command;
        for (const auto &[x, y] : points) {
            if (outline.back() != *command) outline += ' ';
            outline += Number(x);
            outline += ' ';
            outline += Number(y);
        }
    };
    to("M", {{w, ry}});
    to("C", {{w, ry + ky}, {rx + kx, l}, {rx, l}});
    to("C", {{rx - kx, l}, {0, ry + ky}, {0, ry}});
    to("C", {{0, ry - ky}, {rx - kx, 0}, {rx, 0}});
    to("C", {{rx + kx, 0}, {w, ry - ky}, {w, ry}});
    outline += 'Z';
    return outline;
}

void AddMarker(Node &properties, const char *side, const model::LineEnd &end, double lineWidth, DrawingContext &context) {
    if (end.kind == model::LineEndKind::None) return;
    const double width = std::max(std::abs(double(end.width)), lineWidth), length = std::max(std::abs(double(end.length)), lineWidth);
    Node marker{"draw:marker", {}, {}};
    std::string viewBox;
    const std::string outline = end.kind == model::LineEndKind::Arrow ? ArrowMarker(width, length, viewBox) : RoundMarker(width, length, viewBox);
    marker.Set("svg:viewBox", viewBox).Set("svg:d", outline);
    const std::string name = context.sheets.named.Name(marker, end.kind == model::LineEndKind::Arrow ? "Arrow" : "Round", "draw:name");
    const std::string prefix = std::string("draw:marker-") + side;
    properties.Set(prefix, name);
    properties.Set(prefix + "-width", Length(context.space.Length(width)));
    // A round end sits on the end point; an arrow's tip is the end point.
    properties.Set(prefix + "-center", end.kind == model::LineEndKind::Round ? "true" : "false");
}

}  // namespace

void AddFill(Node &properties, const model::Brush &brush, DrawingContext &context) {
    switch (brush.kind) {
    case model::BrushKind::Solid:
        if (!brush.colour) break;
        properties.Set("draw:fill", "solid").Set("draw:fill-color", ColourOf(*brush.colour));
        return;
    case model::BrushKind::Pattern: return AddPatternFill(properties, brush, context);
    case model::BrushKind::Gradient:
        properties.Set("draw:fill", "gradient").Set("draw:fill-gradient-name", GradientName(brush.gradient, context.sheets.named));
        return;
    case model::BrushKind::Background: return AddBackgroundFill(properties, context);
    case model::BrushKind::PictureFill: {
        const std::string file = context.sheets.pictureFile(brush.picture);
        if (file.empty()) break;
        properties.Set("draw:fill", "bitmap").Set("draw:fill-image-name", FillImageName(file, context.sheets.named)).Set("style:repeat", "stretch");
        return;
    }
    case model::BrushKind::None: break;
    }
    properties.Set("draw:fill", "none");
}

void AddBackgroundFill(Node &properties, DrawingContext &context) {
    const model::Brush &background = context.slide.background;
    if (HasOwnBackground(background, context)) return AddFill(properties, background, context);
    properties.Set("draw:fill", "solid").Set("draw:fill-color", ColourOf(context.slide.backgroundColour.value_or(kWhite)));
}

void AddStroke(Node &properties, const model::Pen &pen, const model::LineEnds &ends, DrawingContext &context) {
    if (pen.style == model::PenStyle::None || !pen.colour) {
        properties.Set("draw:stroke", "none");
        return;
    }
    const Dash *dash = nullptr;
    for (const Dash &entry : kDashes) {
        if (entry.style == pen.style) dash = &entry;
    }
    properties.Set("draw:stroke", dash != nullptr ? "dash" : "solid");
    if (dash != nullptr) properties.Set("draw:stroke-dash", dash->name);
    const double width = std::max(double(pen.width), kThinnestLineUnits);
    properties.Set("svg:stroke-width", Length(context.space.Length(width)));
    properties.Set("svg:stroke-color", ColourOf(*pen.colour));
    properties.Set("draw:stroke-linejoin", "miter");
    AddMarker(properties, "start", ends.start, width, context);
    AddMarker(properties, "end", ends.end, width, context);
}

void AddStrokeDashes(StyleSet &named) {
    for (const Dash &dash : kDashes) {
        Node node{"draw:stroke-dash", {}, {}};
        node.Set("draw:display-name", dash.name).Set("draw:style", "rect").Set("draw:dots1", std::to_string(dash.dots1));
        node.Set("draw:dots1-length", dash.dots1Length);
        if (dash.dots2 > 0) node.Set("draw:dots2", std::to_string(dash.dots2)).Set("draw:dots2-length", dash.dots2Length);
        node.Set("draw:distance", dash.distance);
        named.Add(node, dash.name, "draw:name");
    }
}

}  // namespace ppt95::odp
