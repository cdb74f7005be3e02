/*
 * Turns brushes, pens and bitmap patterns into DrawingML elements on a caller's XmlWriter.
 * WriteFill picks a writer by brush kind and falls back to a:noFill when a brush lacks what its
 * kind needs. A brush that shows the slide's background goes through WriteBackgroundFill, which
 * may come back to WriteFill once with the slide's own brush. WriteOutline writes the pen, reusing
 * the solid fill for its colour, then dash and heads. Each writer closes the elements it opens,
 * and the order of children follows the DrawingML schema, so calls cannot be swapped freely.
 */
#include "pptx/fills.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

namespace ppt95::pptx {
namespace {

constexpr int kPatternCells = 64;
constexpr int kReflectedFocus = 50;          // a linear gradient that turns back at the middle
constexpr int64_t kWholePercent = 100000;    // DrawingML percentages
constexpr double kThinnestLineUnits = 6.0;   // a screen pixel at 96 dots per inch, in document units
constexpr model::Rgb kWhite{255, 255, 255};
// Heads below this many line widths are small, from the second on large.
constexpr double kSmallHeadWidths = 2.5;
constexpr double kLargeHeadWidths = 4.0;
constexpr model::Rgb kBlack{0, 0, 0};

// The shaded presets by how much of the cell they cover, in percent.
struct ShadePreset {
    int percent;
    const char *name;
};
// Ascending order matters: ShadeOf keeps the first of two equally near presets, so a tie goes to
// the lighter one.
constexpr ShadePreset kShades[] = {
    {5, "pct5"},   {10, "pct10"}, {20, "pct20"}, {25, "pct25"}, {30, "pct30"}, {40, "pct40"},
    {50, "pct50"}, {60, "pct60"}, {70, "pct70"}, {75, "pct75"}, {80, "pct80"}, {90, "pct90"},
};

// The bit that falls off one end comes back at the other: 0x01 becomes 0x80. The shift is done in
// int, so the cast is what drops bits above the eighth.
uint8_t RotateRight(uint8_t row) { return uint8_t(row >> 1 | row << 7); }
uint8_t RotateLeft(uint8_t row) { return uint8_t(row << 1 | row >> 7); }

bool EveryRow(const std::array<uint8_t, 8> &rows, const std::function<bool(size_t)> &holds) {
    for (size_t y = 0; y < rows.size(); ++y) {
        if (!holds(y)) return false;
    }
    return true;
}

// A pattern of lines: the name for light, plain or dark lines by their share of the cell.
const char *Lines(int set, const char *light, const char *plain, const char *dark) {
    // Up to 8 set cells is light, up to 16 plain, more is dark. Two full rows give 16 and so
    // "horz"; three give 24 and so "dkHorz".
    if (set <= kPatternCells / 8) return light;
    if (set <= kPatternCells / 4) return plain;
    return dark;
}

const char *ShadeOf(int set) {
    // Whole percent, rounded down: 29 set cells give 45, as far from 40 as from 50, and the result
    // is "pct40". An empty cell gives 0 and "pct5", a full one 100 and "pct90".
    const int percent = set * 100 / kPatternCells;
    const ShadePreset *nearest = &kShades[0];
    for (const ShadePreset &shade : kShades) {
        if (std::abs(shade.percent - percent) < std::abs(nearest->percent - percent)) nearest = &shade;
    }
    return nearest->name;
}

void WriteGradientStop(package::XmlWriter &xml, int64_t position, const model::Colour &colour) {
    xml.Start("a:gs");
    xml.Attribute("pos", position);
    WriteColour(xml, colour.value_or(kWhite));
    xml.End();
}

void WriteGradient(package::XmlWriter &xml, const model::Gradient &gradient) {
    xml.Start("a:gradFill");
    xml.Attribute("rotWithShape", "1");
    xml.Start("a:gsLst");
    // A linear gradient with either focus at 50 runs out and back, which takes three stops: the
    // start colour in the middle and the end colour at both edges. Other kinds keep two stops even
    // with a focus of 50.
    const bool reflected = gradient.kind == model::GradientKind::Linear &&
                           (gradient.focusX == kReflectedFocus || gradient.focusY == kReflectedFocus);
    if (reflected) {
        WriteGradientStop(xml, 0, gradient.to);
        WriteGradientStop(xml, kWholePercent / 2, gradient.from);
        WriteGradientStop(xml, kWholePercent, gradient.to);
    } else {
        WriteGradientStop(xml, 0, gradient.from);
        WriteGradientStop(xml, kWholePercent, gradient.to);
    }
    xml.End();
    if (gradient.kind == model::GradientKind::Linear) {
        // The document turns counter-clockwise; DrawingML clockwise.
        int64_t angle = (-int64_t(gradient.angle) % 360 + 360) % 360;
        // The angle is in 60000ths of a degree. C++ keeps the sign of the dividend in %, hence the
        // added 360 above: 90 becomes -90, then 270, and is written as 16200000.
        xml.Start("a:lin");
        xml.Attribute("ang", angle * 60000);
        xml.Attribute("scaled", "0");
        xml.End();
    } else {
        // The rectangle's sides are insets from the shape's edges. Left and right add up to
        // 100000, as do top and bottom, so it shrinks to a point at the focus: focusX 25 gives l
        // 25000 and r 75000.
        const int64_t fx = std::clamp(gradient.focusX, 0, 100) * (kWholePercent / 100);
        const int64_t fy = std::clamp(gradient.focusY, 0, 100) * (kWholePercent / 100);
        xml.Start("a:path");
        xml.Attribute("path", "circle");
        xml.Start("a:fillToRect");
        xml.Attribute("l", fx);
        xml.Attribute("t", fy);
        xml.Attribute("r", kWholePercent - fx);
        xml.Attribute("b", kWholePercent - fy);
        xml.End();
        xml.End();
    }
    xml.End();
}

void WritePattern(package::XmlWriter &xml, const model::Brush &brush) {
    xml.Start("a:pattFill");
    xml.Attribute("prst", NearestPresetPattern(brush.pattern));
    xml.Start("a:fgClr");
    WriteColour(xml, brush.colour.value_or(kBlack));
    xml.End();
    xml.Start("a:bgClr");
    if (brush.background) {
        WriteColour(xml, *brush.background);
    } else {
        // A transparent background: the shape's own colour, fully clear.
        xml.Start("a:srgbClr");
        // The colour element requires a value; with an alpha of 0 the white does not show.
        xml.Attribute("val", HexColour(kWhite));
        xml.Start("a:alpha");
        xml.Attribute("val", "0");
        xml.End();
        xml.End();
    }
    xml.End();
    xml.End();
}

// The relation must be a non-empty id; WriteFill checks that before it calls.
void WritePictureFill(package::XmlWriter &xml, const std::string &relation) {
    xml.Start("a:blipFill");
    xml.Attribute("dpi", "0");
    xml.Attribute("rotWithShape", "1");
    xml.Start("a:blip");
    xml.Attribute("r:embed", relation);
    xml.End();
    xml.Start("a:stretch");
    xml.Empty("a:fillRect");
    xml.End();
    xml.End();
}

// A head's size as DrawingML's three steps, by how many line widths it measures.
const char *HeadSizeOf(int32_t units, double lineWidth) {
    // Only the magnitude counts, and the conversion to double comes first so that the lowest
    // int32_t has one too. The line width must be above zero. With a width of 6, 14 units are
    // small, 15 medium (2.5 widths) and 24 large (4 widths).
    const double widths = std::abs(double(units)) / lineWidth;
    if (widths < kSmallHeadWidths) return "sm";
    if (widths < kLargeHeadWidths) return "med";
    return "lg";
}

void WriteLineEnd(package::XmlWriter &xml, const char *element, const model::LineEnd &end, double lineWidth) {
    if (end.kind == model::LineEndKind::None) return;
    xml.Start(element);
    // Kinds other than None and Arrow are drawn as ovals.
    xml.Attribute("type", end.kind == model::LineEndKind::Arrow ? "triangle" : "oval");
    xml.Attribute("w", HeadSizeOf(end.width, lineWidth));
    xml.Attribute("len", HeadSizeOf(end.length, lineWidth));
    xml.End();
}

// A solid brush without a colour does not count, and neither do None and Background.
// WriteBackgroundFill then uses the slide's background colour, and since Background is ruled out,
// its call to WriteFill cannot loop.
bool HasOwnBackground(const model::Brush &background) {
    return background.kind == model::BrushKind::Pattern || background.kind == model::BrushKind::Gradient ||
           background.kind == model::BrushKind::PictureFill || (background.kind == model::BrushKind::Solid && background.colour);
}

}  // namespace

std::string NearestPresetPattern(const std::array<uint8_t, 8> &rows) {
    int set = 0;
    for (uint8_t row : rows) set += std::popcount(row);
    // Blank and full cells leave here, because the test for lines across would accept both. It
    // also means that at least one row below is not 0xFF.
    if (set == 0 || set == kPatternCells) return ShadeOf(set);
    // Lines across: every row all set or all clear.
    if (EveryRow(rows, [&](size_t y) { return rows[y] == 0 || rows[y] == 0xFF; })) return Lines(set, "ltHorz", "horz", "dkHorz");
    // Lines down: every row the same.
    if (EveryRow(rows, [&](size_t y) { return rows[y] == rows[0]; })) return Lines(set, "ltVert", "vert", "dkVert");
    // A grid: rows that are all set, the others one and the same.
    const auto partial = std::find_if(rows.begin(), rows.end(), [](uint8_t row) { return row != 0xFF; });
    // The search for a partial row therefore finds one. It is not 0 and a full row exists, or an
    // earlier test would have matched. One full row and seven of 0x80 make 15 cells, "smGrid"; two
    // full rows and six with two bits make 28, "cross".
    if (EveryRow(rows, [&](size_t y) { return rows[y] == 0xFF || rows[y] == *partial; })) {
        return set <= kPatternCells / 4 ? "smGrid" : "cross";
    }
    // Diagonals: each row the one above moved a pixel to the right (down to the right) or left;
    // from half the cell on, such a pattern is a shade (a checkerboard moves that way too).
    if (set >= kPatternCells / 2) return ShadeOf(set);
    // Row 0 has nothing above it to compare with. Eight one-pixel turns restore a row, so the step
    // from the last row to the first needs no test. All rows have equal counts here: 0x80, 0x40
    // down to 0x01 sets 8 cells and gives "ltDnDiag".
    const bool down = EveryRow(rows, [&](size_t y) { return y == 0 || rows[y] == RotateRight(rows[y - 1]); });
    if (down) return Lines(set, "ltDnDiag", "dnDiag", "dkDnDiag");
    const bool up = EveryRow(rows, [&](size_t y) { return y == 0 || rows[y] == RotateLeft(rows[y - 1]); });
    if (up) return Lines(set, "ltUpDiag", "upDiag", "dkUpDiag");
    return ShadeOf(set);
}

std::string HexColour(const model::Rgb &rgb) {
    // Six digits and the terminating zero fit, as long as each component is at most 255.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
    return text;
}

void WriteColour(package::XmlWriter &xml, const model::Rgb &rgb) {
    xml.Start("a:srgbClr");
    xml.Attribute("val", HexColour(rgb));
    xml.End();
}

void WriteSolidFill(package::XmlWriter &xml, const model::Rgb &rgb) {
    xml.Start("a:solidFill");
    WriteColour(xml, rgb);
    xml.End();
}

// Each case either returns after writing its element or breaks to the a:noFill at the end, so
// exactly one fill is written. For picture brushes context.pictureRelation must hold a function,
// since calling an empty std::function throws.
void WriteFill(package::XmlWriter &xml, const model::Brush &brush, const FillContext &context) {
    switch (brush.kind) {
    case model::BrushKind::Solid:
        if (brush.colour) return WriteSolidFill(xml, *brush.colour);
        break;
    case model::BrushKind::Pattern: return WritePattern(xml, brush);
    case model::BrushKind::Gradient: return WriteGradient(xml, brush.gradient);
    case model::BrushKind::Background: return WriteBackgroundFill(xml, context);
    case model::BrushKind::PictureFill: {
        const std::string relation = context.pictureRelation(brush.picture);
        if (!relation.empty()) return WritePictureFill(xml, relation);
        break;
    }
    case model::BrushKind::None: break;
    }
    xml.Empty("a:noFill");
}

void WriteBackgroundFill(package::XmlWriter &xml, const FillContext &context) {
    const model::Brush &background = context.slide.background;
    if (HasOwnBackground(background) && background.kind != model::BrushKind::Background) {
        // WriteFill would answer a picture without a relation with a:noFill; asking first lets the
        // slide's background colour take its place.
        if (background.kind != model::BrushKind::PictureFill || !context.pictureRelation(background.picture).empty()) {
            return WriteFill(xml, background, context);
        }
    }
    WriteSolidFill(xml, context.slide.backgroundColour.value_or(kWhite));
}

void WriteOutline(package::XmlWriter &xml, const model::Pen &pen, const SlideSpace &space, const model::LineEnds &ends) {
    xml.Start("a:ln");
    if (pen.style == model::PenStyle::None || !pen.colour) {
        xml.Empty("a:noFill");
        xml.End();
        return;
    }
    // Attributes must precede the first child element. A pen of width 0 is measured as 6 units,
    // and 20116800 is the widest line DrawingML allows, 1584 points.
    xml.Attribute("w", std::clamp<int64_t>(space.Length(std::max(double(pen.width), kThinnestLineUnits)), 0, 20116800));
    WriteSolidFill(xml, *pen.colour);
    const char *dash = nullptr;
    switch (pen.style) {
    case model::PenStyle::Dash: dash = "dash"; break;
    case model::PenStyle::Dot: dash = "sysDot"; break;
    case model::PenStyle::DashDot: dash = "dashDot"; break;
    // Other styles get no dash element, which DrawingML reads as a solid line.
    default: break;
    }
    if (dash != nullptr) {
        xml.Start("a:prstDash");
        xml.Attribute("val", dash);
        xml.End();
    }
    // The same minimum as for the "w" attribute, so heads are sized against the line as drawn and
    // HeadSizeOf never divides by zero.
    const double width = std::max(double(pen.width), kThinnestLineUnits);
    WriteLineEnd(xml, "a:headEnd", ends.start, width);
    WriteLineEnd(xml, "a:tailEnd", ends.end, width);
    xml.End();
}

}  // namespace ppt95::pptx
