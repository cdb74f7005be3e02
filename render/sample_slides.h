// Hand-made documents for the renderer's tests: every item kind, pen, brush,
// transform and text feature of the document model on a few slides of the
// real presentation's size, and a small WMF picture holding a bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/model/document.h"

namespace ppt95::render::testing {

using namespace model;

// 576 units make an inch and 8 make a point, which helps to read the coordinates and pen widths
// below.
inline constexpr Rect kSlideBounds{0, 0, 5760, 4320};  // 10 by 7.5 inches
inline constexpr Rgb kRed{220, 30, 30}, kGreen{30, 160, 60}, kBlue{30, 70, 200}, kYellow{240, 200, 20};
inline constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGrey{128, 128, 128};

// Appends the low 16 bits, low byte first, the byte order of WMF and bitmap data; higher bits are
// dropped.
inline void PutHalf(std::vector<uint8_t> &bytes, uint32_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
// The low half goes first, so 0x9AC6CDD7 is stored as D7 CD C6 9A.
inline void PutWord(std::vector<uint8_t> &bytes, uint32_t value) {
    PutHalf(bytes, value & 0xFFFF);
    PutHalf(bytes, value >> 16);
}

// A 24-bit bitmap of `side` pixels square in four quarters: red top left,
// green top right, blue bottom left, yellow bottom right (rows stored bottom up).
inline std::vector<uint8_t> QuarteredDib(int side) {
    std::vector<uint8_t> dib;
    // The header's own size: 3 x 4 + 2 x 2 + 6 x 4 = 40 bytes. The fields are size, width, height,
    // one plane and 24 bits a pixel, and the last six stay 0. The positive height means that rows
    // are stored from the bottom up.
    PutWord(dib, 40);
    PutWord(dib, uint32_t(side));
    PutWord(dib, uint32_t(side));
    PutHalf(dib, 1);
    PutHalf(dib, 24);
    for (int i = 0; i < 6; ++i) PutWord(dib, 0);
    // Rows are padded to a multiple of 4 bytes. With a side of 8 the 24 bytes already fit; with 5
    // the 15 bytes grow to 16.
    const int rowBytes = (side * 3 + 3) / 4 * 4;
    for (int stored = 0; stored < side; ++stored) {
        // The first stored row is the bottom one of the picture: with a side of 8, stored row 0 is
        // y = 7.
        const int y = side - 1 - stored;
        for (int x = 0; x < side; ++x) {
            // An odd side halves downwards, so the top and left quarters are then one pixel
            // smaller.
            const bool top = y < side / 2, left = x < side / 2;
            const Rgb c = top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
            // 24-bit bitmaps hold their colours as blue, green, red.
            dib.push_back(c.blue);
            dib.push_back(c.green);
            dib.push_back(c.red);
        }
        for (int pad = side * 3; pad < rowBytes; ++pad) dib.push_back(0);
    }
    return dib;
}

// A placeable metafile that stretches the quartered bitmap over its
// 1000 by 1000 window.
inline std::vector<uint8_t> QuarteredWmf(int side = 8) {
    constexpr int extent = 1000;
    const std::vector<uint8_t> dib = QuarteredDib(side);
    std::vector<std::vector<uint8_t>> records;
    // Builds one record: its size, its function number, the parameters and an optional block of
    // bytes. The size counts 16-bit words and includes the 3 words of size and function, so the
    // window origin with its 2 parameters has 5.
    auto record = [&](uint16_t function, const std::vector<uint16_t> &params, const std::vector<uint8_t> &tail = {}) {
        std::vector<uint8_t> r;
        const uint32_t words = uint32_t(3 + params.size() + (tail.size() + 1) / 2);
        PutWord(r, words);
        PutHalf(r, function);
        for (uint16_t p : params) PutHalf(r, p);
        r.insert(r.end(), tail.begin(), tail.end());
        // Records consist of whole words; the zero byte matches the rounding up in `words`.
        if (tail.size() % 2) r.push_back(0);
        records.push_back(r);
    };
    record(0x020B, {0, 0});            // window origin (y, x)
    record(0x020C, {extent, extent});  // window extent (height, width)
    // Stretched bitmap: raster operation SRCCOPY, colour usage, source h, w, y, x; destination h, w, y, x.
    record(0x0F43, {0x0020, 0x00CC, 0, uint16_t(side), uint16_t(side), 0, 0, extent, extent, 0, 0}, dib);
    // The file must end with this record, 3 words long and without parameters.
    record(0x0000, {});                // end of file
    std::vector<uint8_t> body;
    size_t largest = 0;
    for (const auto &r : records) {
        body.insert(body.end(), r.begin(), r.end());
        // The header asks for the longest record in words. Here it is the bitmap: with a side of 8
        // that is 3 + 11 parameters + 116 words of bitmap = 130.
        largest = std::max(largest, r.size() / 2);
    }
    std::vector<uint8_t> wmf;
    PutWord(wmf, 0x9AC6CDD7);  // placeable header
    PutHalf(wmf, 0);
    // The bounding box as left, top, right, bottom. At 1440 units to the inch the picture is a
    // little under 0.7 inch wide and high.
    for (uint16_t v : {0, 0, extent, extent}) PutHalf(wmf, v);
    PutHalf(wmf, 1440);        // units per inch
    PutWord(wmf, 0);
    // The checksum is the exclusive or of the ten words before it, so it has to be computed before
    // it is appended itself. The two extents cancel out, which leaves 0xCDD7 ^ 0x9AC6 ^ 0x05A0 =
    // 0x52B1.
    uint16_t checksum = 0;
    for (size_t i = 0; i + 1 < wmf.size(); i += 2) checksum ^= uint16_t(wmf[i] | wmf[i + 1] << 8);
    PutHalf(wmf, checksum);
    PutHalf(wmf, 1);           // standard header: in memory
    PutHalf(wmf, 9);
    PutHalf(wmf, 0x0300);
    // The length in words covers the 9 words of the standard header and the records, but not the
    // placeable header before them. With a side of 8 that is 9 + 143 = 152.
    PutWord(wmf, uint32_t(9 + body.size() / 2));
    PutHalf(wmf, 0);
    PutWord(wmf, uint32_t(largest));
    PutHalf(wmf, 0);
    wmf.insert(wmf.end(), body.begin(), body.end());
    return wmf;
}

// The default width of 16 units is 2 points. The style can be replaced, which is how the dashed
// and dotted pens are made.
inline Pen SolidPen(Rgb colour, int32_t width = 16, PenStyle style = PenStyle::Solid) { return Pen{style, width, colour}; }
inline Brush SolidBrush(Rgb colour) {
    Brush brush;
    brush.kind = BrushKind::Solid;
    brush.colour = colour;
    return brush;
}
inline Brush NoBrush() { return Brush{}; }

// Only these five fields are set. Angles, corners and transforms keep their defaults until the
// caller changes them on the returned shape.
inline Shape MakeShape(ShapeKind kind, Rect bounds, std::vector<Point> points, Pen pen, Brush brush) {
    Shape shape;
    shape.kind = kind;
    shape.bounds = bounds;
    shape.points = std::move(points);
    shape.pen = pen;
    shape.brush = brush;
    return shape;
}

// For kinds that are drawn from their bounds alone, so the list of points stays empty.
inline Shape Boxed(ShapeKind kind, Rect bounds, Pen pen, Brush brush) { return MakeShape(kind, bounds, {}, pen, brush); }

// Equal start and end angles stand for the whole ellipse, which the slides use as 0, 0.
inline Shape ArcShape(ShapeKind kind, Rect bounds, int32_t start, int32_t end, Pen pen, Brush brush) {
    Shape shape = Boxed(kind, bounds, pen, brush);
    shape.startAngle = start;
    shape.endAngle = end;
    return shape;
}

// Sets only text, font, size and colour. Bold, baseline or field are set afterwards on the run, as
// TextSlide does.
inline Run TextRun(std::string text, double size = 24, Rgb colour = kBlack, std::string font = "Arial") {
    Run run;
    run.text = std::move(text);
    run.font = std::move(font);
    run.size = size;
    run.colour = colour;
    return run;
}

inline Paragraph Para(std::vector<Run> runs, Alignment alignment = Alignment::Left) {
    Paragraph paragraph;
    paragraph.alignment = alignment;
    paragraph.runs = std::move(runs);
    return paragraph;
}

inline TextFrame Frame(Rect bounds, std::vector<Paragraph> paragraphs) {
    TextFrame frame;
    frame.bounds = bounds;
    frame.paragraphs = std::move(paragraphs);
    return frame;
}

// The background is stored twice, as a colour and as a brush. Both are set from the same argument
// so that they can't disagree.
inline Slide BlankSlide(int number, Rgb background = kWhite) {
    Slide slide;
    slide.number = number;
    slide.bounds = kSlideBounds;
    slide.backgroundColour = background;
    slide.background = SolidBrush(background);
    return slide;
}

// The balloon's body and pointer as the document draws them: a closed curve
// of (guide, guide, end) triples and an open three-point line, in a group.
inline Group Balloon(Rect box, Pen pen, Brush brush) {
    // The bottom fifth of the box is kept for the pointer, so the body ends at B. For the box
    // {1800, 2900, 3400, 4100} B is 4100 - 240 = 3860.
    const int32_t l = box.left, t = box.top, r = box.right, b = box.bottom, W = r - l, H = b - t;
    // Corners take a seventh of the width and height: there w is 228 and h is 171, so the straight
    // part of the top runs from xl = 2028 to xr = 3172.
    const int32_t w = W / 7, h = H / 7, B = b - H / 5, xr = r - w, xl = l + w, yb = B - h, yt = t + h;
    // Guide points halfway between a corner's start and the edge of the box; they round the
    // corners.
    const int32_t mr = (xr + r) / 2, ml = (xl + l) / 2, mb = (yb + B) / 2, mt = (t + yt) / 2;
    Group group;
    group.bounds = box;
    // Starts at the bottom right, goes up the right side, along the top and down the left.
    // Straight sides are curve segments too, with guides that repeat their end points.
    group.shapes.push_back(MakeShape(ShapeKind::Curve, box,
                                     {{xr, B}, {mr, B}, {r, mb}, {r, yb}, {r, yb}, {r, yt}, {r, yt}, {r, mt},
                                      {mr, t}, {xr, t}, {xr, t}, {xl, t}, {xl, t}, {ml, t}, {l, mt}, {l, yt},
                                      {l, yt}, {l, yb}, {l, yb}, {l, mb}, {ml, B}, {xl, B}, {xl, B}},
                                     pen, brush));
    // The pointer starts on the body's lower edge, reaches the bottom of the box and comes back.
    // In the same box it runs from (2066, 3860) to the tip (2200, 4100) and to (2199, 3860).
    const int32_t x = l + W / 6;
    group.shapes.push_back(MakeShape(ShapeKind::Polyline, box, {{x, b - H / 5}, {l + W / 4, b}, {x + W / 12, b - H / 5}}, pen, NoBrush()));
    return group;
}

// The shapes stand in three rows that begin at y = 300, 1600 and 2900. Positions are absolute
// slide units, so a new shape needs a free place or it covers a neighbour.
inline Slide ShapesSlide() {
    Slide slide = BlankSlide(1);
    slide.items.push_back(MakeShape(ShapeKind::Polygon, {300, 300, 1500, 1300}, {{900, 300}, {1500, 800}, {900, 1300}, {300, 800}},
                                    SolidPen(kBlack), SolidBrush(kRed)));
    slide.items.push_back(MakeShape(ShapeKind::Polyline, {1800, 300, 3000, 1300}, {{1800, 1300}, {2200, 300}, {2600, 1300}, {3000, 300}},
                                    SolidPen(kBlue, 45), NoBrush()));
    slide.items.push_back(MakeShape(ShapeKind::Line, {3300, 300, 4300, 1300}, {{3300, 300}, {4300, 1300}}, SolidPen(kGreen, 30, PenStyle::Dash), NoBrush()));
    // Rises from bottom left to top right. The bounds alone don't tell the direction; the two
    // points do.
    slide.items.push_back(MakeShape(ShapeKind::Line, {4500, 300, 5500, 1300}, {{4500, 1300}, {5500, 300}}, SolidPen(kBlack, 30, PenStyle::Dot), NoBrush()));
    slide.items.push_back(Boxed(ShapeKind::Box, {300, 1600, 1500, 2600}, SolidPen(kBlack, 16, PenStyle::DashDot), SolidBrush(kYellow)));
    Shape rounded = Boxed(ShapeKind::RoundedBox, {1800, 1600, 3000, 2600}, SolidPen(kBlue, 30), SolidBrush(kGreen));
    // The two values differ, so a renderer that mixed them up would draw visibly wrong corners.
    rounded.corner = {600, 400};
    slide.items.push_back(rounded);
    slide.items.push_back(ArcShape(ShapeKind::Arc, {3300, 1600, 4500, 2600}, 0, 900, SolidPen(kRed, 45), NoBrush()));
    slide.items.push_back(ArcShape(ShapeKind::Pie, {4500, 1600, 5700, 2600}, 450, 2700, SolidPen(kBlack), SolidBrush(kBlue)));
    slide.items.push_back(ArcShape(ShapeKind::Pie, {300, 2900, 1500, 3900}, 0, 0, SolidPen(kBlack), SolidBrush(kGreen)));  // a whole ellipse
    slide.items.push_back(Balloon({1800, 2900, 3400, 4100}, SolidPen(kBlack), SolidBrush(kYellow)));
    // With no outline, the fill alone has to give the triangle its edge.
    Shape unpenned = MakeShape(ShapeKind::Polygon, {3700, 2900, 5500, 4100}, {{3700, 4100}, {4600, 2900}, {5500, 4100}},
                               Pen{PenStyle::None, 0, kBlack}, SolidBrush(kRed));
    slide.items.push_back(unpenned);
    return slide;
}

// The pattern is eight rows of one byte each. `background` is optional: with nullopt the pattern
// has no second colour and what lies beneath stays visible.
inline Brush PatternBrush(std::array<uint8_t, 8> rows, Rgb foreground, Colour background) {
    Brush brush;
    brush.kind = BrushKind::Pattern;
    brush.colour = foreground;
    brush.background = background;
    brush.pattern = rows;
    return brush;
}

// The first colour is stored as the brush's plain colour as well as in the gradient.
inline Brush GradientBrush(GradientKind kind, int focusX, int focusY, int angle, Rgb from, Rgb to) {
    Brush brush;
    brush.kind = BrushKind::Gradient;
    brush.colour = from;
    brush.gradient = Gradient{kind, focusX, focusY, angle, from, to};
    return brush;
}

inline Slide FillsSlide() {
    // Not white, so that parts showing the slide's background can be told from white fills.
    Slide slide = BlankSlide(2, Rgb{230, 240, 255});
    const Pen pen = SolidPen(kBlack);
    slide.items.push_back(Boxed(ShapeKind::Box, {300, 300, 1500, 1300}, pen, PatternBrush({0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11}, kRed, kWhite)));
    // Drawn first, in the same place as the pattern on the next line. That pattern has no
    // background colour, so this yellow must show between its lines.
    slide.items.push_back(Boxed(ShapeKind::Box, {1800, 300, 3000, 1300}, SolidPen(kBlue), SolidBrush(kYellow)));
    slide.items.push_back(Boxed(ShapeKind::Box, {1800, 300, 3000, 1300}, pen, PatternBrush({0xFF, 0, 0, 0, 0xFF, 0, 0, 0}, kBlue, std::nullopt)));
    slide.items.push_back(Boxed(ShapeKind::Box, {3300, 300, 4500, 1300}, pen, GradientBrush(GradientKind::Linear, 0, 0, 0, kBlue, kWhite)));
    slide.items.push_back(Boxed(ShapeKind::Box, {4700, 300, 5500, 1300}, pen, GradientBrush(GradientKind::Linear, 0, 0, 270, kRed, kYellow)));
    slide.items.push_back(Boxed(ShapeKind::Box, {300, 1600, 1500, 2600}, pen, GradientBrush(GradientKind::Linear, 50, 0, 0, kGreen, kWhite)));
    slide.items.push_back(Boxed(ShapeKind::Box, {1800, 1600, 3000, 2600}, pen, GradientBrush(GradientKind::FromFocus, 50, 50, 0, kWhite, kBlue)));
    slide.items.push_back(Boxed(ShapeKind::Box, {3300, 1600, 4500, 2600}, pen, GradientBrush(GradientKind::FromFocus, 0, 0, 0, kYellow, kRed)));
    slide.items.push_back(Boxed(ShapeKind::Box, {4700, 1600, 5500, 2600}, pen, SolidBrush(kGrey)));
    Brush showThrough;
    showThrough.kind = BrushKind::Background;
    // Lies inside the grey box drawn before it. A background brush shows the slide's own colour
    // there, not the grey.
    slide.items.push_back(ArcShape(ShapeKind::Pie, {4800, 1700, 5400, 2500}, 0, 0, pen, showThrough));
    Brush pictureFill;
    pictureFill.kind = BrushKind::PictureFill;
    // An index into the document's pictures; SampleDocument puts the quartered metafile at 0.
    pictureFill.picture = 0;
    slide.items.push_back(ArcShape(ShapeKind::Pie, {300, 2900, 1700, 4100}, 0, 0, pen, pictureFill));
    return slide;
}

inline Slide TransformsSlide() {
    Slide slide = BlankSlide(3);
    const Pen pen = SolidPen(kBlack);
    // The untransformed triangle to compare with. Its tip is a quarter of the way along the width,
    // so a mirrored copy looks different.
    const std::vector<Point> triangle{{300, 1500}, {600, 300}, {1500, 1500}};
    slide.items.push_back(MakeShape(ShapeKind::Polygon, {300, 300, 1500, 1500}, triangle, pen, SolidBrush(kGrey)));
    Shape mirrored = MakeShape(ShapeKind::Polygon, {1800, 300, 3000, 1500}, {{1800, 1500}, {2100, 300}, {3000, 1500}}, pen, SolidBrush(kRed));
    // The same triangle moved right by 1500 and mirrored about the centre of its bounds: (1800 +
    // 3000) / 2 = 2400 and (300 + 1500) / 2 = 900.
    mirrored.transforms.push_back({Transform::Kind::Mirror, {2400, 900}, 0});
    slide.items.push_back(mirrored);
    Shape rotated = Boxed(ShapeKind::Box, {3500, 600, 5300, 1200}, pen, SolidBrush(kBlue));
    rotated.transforms.push_back({Transform::Kind::Rotation, {4400, 900}, 300});  // 30 degrees counter-clockwise
    slide.items.push_back(rotated);
    Shape turned = MakeShape(ShapeKind::Polygon, {1000, 2400, 2000, 4000}, {{1000, 4000}, {1000, 2400}, {2000, 4000}}, pen, SolidBrush(kGreen));
    // Angles are tenths of a degree, so this is a quarter turn. The triangle is 1000 wide and 1600
    // high; turned about its centre it covers x from 700 to 2300 and y from 2700 to 3700.
    turned.transforms.push_back({Transform::Kind::Rotation, {1500, 3200}, 900});
    slide.items.push_back(turned);
    Shape both = MakeShape(ShapeKind::Polygon, {3500, 2400, 5300, 4000}, {{3500, 4000}, {3800, 2400}, {5300, 4000}}, pen, SolidBrush(kYellow));
    // The order of the list matters, because a quarter turn followed by a mirroring differs from
    // the reverse. The negative angle turns clockwise.
    both.transforms.push_back({Transform::Kind::Rotation, {4400, 3200}, -900});
    both.transforms.push_back({Transform::Kind::Mirror, {4400, 3200}, 0});
    slide.items.push_back(both);
    return slide;
}

inline Slide TextSlide() {
    Slide slide = BlankSlide(4);
    // Thin grey boxes with the same bounds as a frame show on the picture whether its text is
    // placed correctly.
    slide.items.push_back(Boxed(ShapeKind::Box, {300, 200, 5460, 800}, SolidPen(kGrey, 8), NoBrush()));
    TextFrame title = Frame({300, 200, 5460, 800}, {Para({TextRun("Rendering check: text", 36, kBlue, "Times New Roman")}, Alignment::Centre)});
    title.anchor = VerticalAnchor::Middle;
    title.title = true;
    slide.items.push_back(title);

    Paragraph bulleted = Para({TextRun("A bulleted paragraph that is long enough to wrap onto a second line inside its frame", 20)});
    bulleted.bullet = Bullet{"\xE2\x80\xA2", "Arial", 20, kRed, 200};
    // The first line starts at 0 and the others at 300, and the text is long enough to wrap, so
    // both indents are put to use.
    bulleted.firstIndent = 0;
    bulleted.indent = 300;
    // The runs are changed by index below, so adding one here moves the styles. Runs 4 and 6 are
    // the two digits: the raised 2 of x² and the lowered 2 of H₂O.
    Paragraph styled = Para({TextRun("Bold ", 20), TextRun("italic ", 20), TextRun("underlined ", 20), TextRun("x", 20), TextRun("2", 20),
                             TextRun(" H", 20), TextRun("2", 20), TextRun("O", 20)});
    styled.runs[0].bold = true;
    styled.runs[1].italic = true;
    styled.runs[2].underline = true;
    styled.runs[4].baseline = 1;
    styled.runs[6].baseline = -1;
    styled.bullet = Bullet{"\u25A0", "Wingdings", 16, kGreen, 200};  // Wingdings "n" as the model gives it
    styled.indent = 300;
    Paragraph tabs = Para({TextRun("Left\tCentre\tRight", 20, kRed, "Courier New")});
    // The flag says how the amount is meant: false gives 12 points here, true below gives 2.0
    // times the line.
    tabs.spaceBefore = Spacing{false, 12};
    Paragraph spaced = Para({TextRun("Double spaced lines, wrapping in the frame to show the distance between lines.", 16, kGreen)}, Alignment::Justify);
    spaced.lineSpacing = Spacing{true, 2.0};
    TextFrame body = Frame({300, 1000, 3200, 4000}, {bulleted, styled, tabs, spaced});
    // Tab stops belong to the frame, not to a paragraph. The two tab characters of the third
    // paragraph reach them in turn: "Centre" at 1500 and "Right" at 2800, within the frame's width
    // of 2900.
    body.tabs = {{TabKind::Centre, 1500}, {TabKind::Right, 2800}};
    slide.items.push_back(Boxed(ShapeKind::Box, body.bounds, SolidPen(kGrey, 8), NoBrush()));
    slide.items.push_back(body);

    TextFrame right = Frame({3500, 1000, 5400, 1800}, {Para({TextRun("Right aligned, bottom", 18)}, Alignment::Right)});
    right.anchor = VerticalAnchor::Bottom;
    slide.items.push_back(Boxed(ShapeKind::Box, right.bounds, SolidPen(kGrey, 8), NoBrush()));
    slide.items.push_back(right);

    TextFrame rotated = Frame({3500, 2200, 5400, 2700}, {Para({TextRun("Turned 20 degrees", 20, kRed)}, Alignment::Centre)});
    // 200 tenths are 20 degrees, turned about the centre of the frame: (3500 + 5400) / 2 = 4450
    // and (2200 + 2700) / 2 = 2450.
    rotated.rotation = Transform{Transform::Kind::Rotation, {4450, 2450}, 200};
    slide.items.push_back(rotated);

    // Vertical text: the frame laid level across the box's height, turned a quarter about the box's centre.
    const Rect verticalBox{5000, 2900, 5400, 4200};
    // The box is 400 wide and 1300 high, the frame 1300 wide and 400 high, and both have their
    // centre at (5200, 3550). After the turn of 270 degrees counter-clockwise the frame fills the
    // box exactly, and the text reads downwards.
    TextFrame vertical = Frame({4550, 3350, 5850, 3750}, {Para({TextRun("Vertical", 20, kBlue)}, Alignment::Centre)});
    vertical.rotation = Transform{Transform::Kind::Rotation, {5200, 3550}, 2700};
    slide.items.push_back(Boxed(ShapeKind::Box, verticalBox, SolidPen(kGrey, 8), NoBrush()));
    slide.items.push_back(vertical);

    TextFrame unwrapped = Frame({3500, 3100, 4800, 3500}, {Para({TextRun("A frame that does not wrap its line", 16)})});
    unwrapped.wrap = false;
    slide.items.push_back(unwrapped);
    // The run holds the number as text, here "4", and is also marked as a field, so both ways of
    // drawing it should give the same footer.
    Run number = TextRun(std::to_string(slide.number), 14, kGrey);
    number.field = FieldKind::SlideNumber;
    TextFrame footer = Frame({3500, 3900, 4800, 4200}, {Para({TextRun("Slide ", 14, kGrey), number})});
    footer.fromMaster = true;
    slide.items.push_back(footer);
    return slide;
}

inline Slide PictureSlide() {
    Slide slide = BlankSlide(5);
    PictureRef whole;
    whole.picture = 0;
    whole.frame = {300, 300, 2700, 2700};
    slide.items.push_back(whole);
    PictureRef cropped;
    cropped.picture = 0;
    cropped.frame = {3000, 300, 5400, 2700};
    // Takes a quarter of the 2400 units off the left and the top. The picture's middle is at
    // (4200, 1500), so 600 units of the left and upper halves remain, while the yellow quarter
    // keeps its full 1200 by 1200.
    cropped.crop = {600, 600, 0, 0};  // leaves the yellow quarter and parts of the others
    slide.items.push_back(cropped);
    PictureRef turned;
    turned.picture = 0;
    turned.frame = {1000, 3000, 2000, 4000};
    // 45 degrees about the frame's centre. The corners then reach about 707 units from it, which
    // still fits on the slide.
    turned.transforms.push_back({Transform::Kind::Rotation, {1500, 3500}, 450});
    slide.items.push_back(turned);
    PictureRef missing;
    missing.picture = 7;  // no such picture: counted, nothing drawn
    missing.frame = {3000, 3000, 4000, 4000};
    slide.items.push_back(missing);
    return slide;
}

inline Document SampleDocument() {
    Document document;
    document.properties.push_back({"title", false, std::string("Renderer sample")});
    document.properties.push_back({"author", false, std::string("The ppt95 tests")});
    document.properties.push_back({"subject", false, std::string("Every item kind")});
    Picture picture;
    picture.kind = PictureKind::Wmf;
    picture.data = QuarteredWmf();
    // Taken from the finished data, so it has to come after the line that fills it.
    picture.length = uint32_t(picture.data.size());
    // The one picture of the document, index 0, is used by the fill on slide 2 and by the picture
    // slide. Another one put before it would change both.
    document.pictures.push_back(picture);
    // The order matches the numbers the slides give themselves, 1 to 5.
    document.slides = {ShapesSlide(), FillsSlide(), TransformsSlide(), TextSlide(), PictureSlide()};
    return document;
}

}  // namespace ppt95::render::testing
