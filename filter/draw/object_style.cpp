/*
 * Draws the pending object when its style atom arrives. HandleStyleAtom builds the pen and brush
 * from the document's style, sends them, measures the box in the resume state, sends a transform
 * list where one is needed and then draws the geometry that earlier atoms left in DrawState. The
 * order matters: BuildTransforms may exchange the sides of the box, so it has to run between
 * measuring and drawing. Afterwards the identity list, the restored modes and an object break
 * close the object, unless the data ended while it was being drawn.
 */
#include "draw/object_style.h"

#include <algorithm>
#include <array>

#include "draw/arcs.h"
#include "draw/shapes.h"
#include "draw/trig.h"
#include "draw/wrapping_int.h"
#include "interface/graphic_modes.h"
#include "interface/output.h"
#include "slide/colour.h"
#include "slide/picture.h"

namespace ppt95::draw {

namespace {

// Indexed by LineDash; 5 and above draw no line.
constexpr std::array<uint32_t, 5> kPenStyleByDash = {VwPenSolid, VwPenDot, VwPenDash, VwPenDash, VwPenDashDot};

// Indexed by LineWidthIndex 1 to 10; any other index gives the thinnest line.
constexpr std::array<uint32_t, 11> kPenWidthByIndex = {2, 5, 16, 30, 45, 60, 75, 16, 30, 30, 45};
// Also the table's value for index 0, so index 0 and any index above 10 give the same pen.
constexpr uint32_t kDefaultPenWidth = 2;

// The widths PowerPoint draws, by the same index: the first three as saved
// presentations show them (1, 2 and 3 points; 8 units a point), where the
// interface's own widths are far thinner; from index 3 on the two agree.
constexpr std::array<uint32_t, 3> kTrueWidthByIndex = {8, 16, 24};
// Serves indices above 10; index 0 gets the same 8 from the table.
constexpr uint32_t kDefaultTrueWidth = 8;

// An adjust value is a fraction of a side in parts of 21600: 5400 is a quarter, so a side of 4000
// gives 1000.
constexpr int32_t kWholeAdjust = 21600;
constexpr int32_t kHalfTurn = 2880;  // sixteenths of a degree
constexpr int32_t kQuarterTurn = 1440;

// Heads grow with the pen but stay visible on hairlines: 5 by 7 points at least.
constexpr uint32_t kMinHeadWidth = 40;
constexpr uint32_t kMinHeadLength = 56;
// The head factors are kept in halves so that integer arithmetic can express them. A pen of 16
// gives 16 * 5 / 2 = 40 and 16 * 7 / 2 = 56, exactly the minimum sizes; wider pens get larger
// heads.
constexpr uint32_t kHeadWidthHalves = 5;   // 2.5 pen widths across
constexpr uint32_t kHeadLengthHalves = 7;  // 3.5 pen widths along

// Line end codes of the file: two kinds of arrowhead and two of round end;
// any other code draws no head.
enum LineEndCode : uint8_t { kEndArrow = 1, kEndRound = 2, kEndRoundToo = 3, kEndArrowToo = 4 };

// The entry count, one 32-bit word, stands before the entries and belongs to the size sent.
constexpr uint32_t kTransformListHeaderSize = 4;

// The mirror value is compared with the shape's flip, so the two can cancel each other.
struct Orientation {
    int32_t rotation;  // sixteenths of a degree, 0 for none
    uint8_t mirror;
};

// By the orientation code, bits 12-15 of ShapeKind.
constexpr std::array<Orientation, 16> kOrientations = {{
    {0, 0},
    {kQuarterTurn, 0},
    {kHalfTurn, 0},
    {-kQuarterTurn, 0},
    {0, 1},
    {kQuarterTurn, 1},
    {kHalfTurn, 1},
    {-kQuarterTurn, 1},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
}};

// Multiplies before dividing, so that the fraction is not truncated to zero: 5400 * 2000 / 21600 =
// 500.
int32_t Adjusted(int32_t adjust, int32_t extent) noexcept { return (Int32(adjust) * extent / kWholeAdjust).value(); }

// An entry that finds the list full is dropped silently. BuildTransforms adds three at most:
// orientation, mirror and the shape's own rotation.
void AddEntry(TransformList &list, TransformEntry entry) noexcept {
    if (list.Count < TransformListCapacity) list.Entries[list.Count++] = entry;
}

// Takes sixteenths of a degree and stores the host's unit: a quarter turn of 1440 becomes 900. The
// mirror word stays zero.
TransformEntry RotationEntry(Int32 cx, Int32 cy, int32_t rotation) noexcept {
    TransformEntry entry{};
    entry.Kind = VwTransformRotation;
    entry.CentreX = cx.value();
    entry.CentreY = cy.value();
    entry.Angle = HostAngle(rotation);
    return entry;
}

TransformEntry MirrorEntry(Int32 cx, Int32 cy) noexcept {
    TransformEntry entry{};
    entry.Kind = VwTransformMirror;
    entry.CentreX = cx.value();
    entry.CentreY = cy.value();
    entry.Mirror = VwTransformMirrorWord;
    return entry;
}

// A quarter turn draws the shape in its box turned about the centre.
void ExchangeBox(FilterInstance &instance, Int32 cx, Int32 cy, Measurements &m) noexcept {
    // The centre stays put while the sides change places. A box 1000, 2000, 5000, 4000 has its
    // centre at 3000, 3000 and becomes 2000, 1000, 4000, 5000.
    ResumeState &s = instance.resume;
    s.ShapeLeft = (cx - Int32(m.height) / 2).value();
    s.ShapeRight = (cx + Int32(m.height) / 2).value();
    s.ShapeTop = (cy - Int32(m.width) / 2).value();
    s.ShapeBottom = (cy + Int32(m.width) / 2).value();
    // The edges above are computed from the old sides, so the swap has to come after them. The
    // adjust distances follow from the new sides: with 5400, AX goes from 1000 to 500 and AY from
    // 500 to 1000.
    const int32_t width = m.width;
    m.width = m.height;
    m.height = width;
    m.adjustX = Adjusted(s.ShapeAdjust, m.width);
    m.adjustY = Adjusted(s.ShapeAdjust, m.height);
}

// The width fills both size fields of the record. The colour is resolved against the scheme
// selected in the resume state, so the same style can give another colour under another scheme.
PenRecord BuildPen(const FilterInstance &instance) noexcept {
    const StyleAtom &style = instance.doc.Style;
    const uint32_t width = PenWidth(style.LineWidthIndex);
    return PenRecord{PenStyle(style.LineNone, style.LineDash), width, width,
                     ResolveColour(instance, style.LineColour, instance.resume.SchemeSelector)};
}

uint32_t LineEndKindOf(uint8_t code) noexcept {
    switch (code) {
        case kEndArrow:
        case kEndArrowToo: return VwLineEndArrow;
        case kEndRound:
        case kEndRoundToo: return VwLineEndRound;
        default: return VwLineEndNone;
    }
}

// A code without a head gives a zeroed record. The products are formed in 64 bits, so a large pen
// width is clamped instead of wrapping. A pen of 30 gives 75 by 105; a pen of 2 would give 5 by 7
// and is raised to 40 by 56.
LineEndRecord MakeLineEnd(uint8_t code, uint32_t penWidth) noexcept {
    const uint32_t kind = LineEndKindOf(code);
    if (kind == VwLineEndNone) return LineEndRecord{};
    const uint64_t width = uint64_t{penWidth} * kHeadWidthHalves / 2;
    const uint64_t length = uint64_t{penWidth} * kHeadLengthHalves / 2;
    return LineEndRecord{kind, static_cast<uint32_t>(std::clamp<uint64_t>(width, kMinHeadWidth, UINT32_MAX)),
                         static_cast<uint32_t>(std::clamp<uint64_t>(length, kMinHeadLength, UINT32_MAX))};
}

// The heads of a drawn line, to a host that asked for them; the codes serve
// one object only.
void SendLineEnds(FilterInstance &instance, const DrawState &state) noexcept {
    DocumentState &doc = instance.doc;
    // The codes are copied first because clearing them comes before the early returns below;
    // otherwise an object without heads would hand its codes to the next one.
    const uint8_t start = doc.LineEndStart;
    const uint8_t end = doc.LineEndEnd;
    ClearLineEnds(instance);
    // Outlined shapes take no heads, and a pen that draws nothing has no line to put them on.
    if (state.geometry == PendingGeometry::kShape || state.pen.Style == VwPenNone) return;
    const LineEndsRecord record{MakeLineEnd(start, state.pen.Width), MakeLineEnd(end, state.pen.Width)};
    if (record.Start.Kind == VwLineEndNone && record.End.Kind == VwLineEndNone) return;
    out::LineEnds(instance, record);
}

// Replaces the transforms in force with a single identity entry, so the turn of one object does
// not carry over to the next.
void SendIdentityList(const FilterInstance &instance) noexcept {
    TransformList list{};
    list.Count = 1;
    list.Entries[0].Kind = VwTransformIdentity;
    out::GraphicAttr(instance, VwAttrTransforms, kTransformListHeaderSize + sizeof(TransformEntry), &list);
}

// The fill resolver may have left an opaque background or the mask mode.
void RestoreModes(FilterInstance &instance) noexcept {
    // Each mode is sent just when it differs from its resting value, which keeps needless calls
    // out of the output.
    if (instance.doc.BackModeValue == VwBackOpaque) SetBackMode(instance, VwBackTransparent);
    if (instance.doc.DrawModeValue == VwDrawMask) SetDrawMode(instance, VwDrawCopy);
}

void DrawPicture(FilterInstance &instance, DrawState &state) noexcept {
    SendPictureObject(instance);
    // The flag serves one picture; left set, it would make the next style atom draw a picture too.
    instance.resume.ShapeIsPicture = 0;
    state.lastBreakAnswer = out::Break(instance, VwBreakObject);
}

// A line reads the box as two points, left and top being the first. A shape gets the stated box
// besides the measurements, since the primitives are drawn in the box as stated even after a
// quarter turn.
void DrawGeometry(FilterInstance &instance, DrawState &state, const Measurements &m) noexcept {
    const ObjectBox &box = state.box;
    switch (state.geometry) {
        case PendingGeometry::kLine: return SendLine(instance, {box.left, box.top}, {box.right, box.bottom});
        case PendingGeometry::kShape: return DrawShape(instance, m, state.box);
        case PendingGeometry::kArc: return DrawArc(instance, state);
        case PendingGeometry::kPolygon: return DrawPolygon(instance, state);
    }
}

// Lines and polygons are sent without a transform list, and so need no identity list afterwards.
bool IsTransformed(PendingGeometry geometry) noexcept {
    return geometry == PendingGeometry::kShape || geometry == PendingGeometry::kArc;
}

}  // namespace

// Any nonzero lineNone wins over the dash, and a dash beyond the table also gives no line.
uint32_t PenStyle(uint8_t lineNone, uint8_t lineDash) noexcept {
    if (lineNone != 0 || lineDash >= kPenStyleByDash.size()) return VwPenNone;
    return kPenStyleByDash[lineDash];
}

uint32_t PenWidth(uint8_t lineWidthIndex) noexcept {
    if (lineWidthIndex == 0 || lineWidthIndex >= kPenWidthByIndex.size()) return kDefaultPenWidth;
    return kPenWidthByIndex[lineWidthIndex];
}

// The short table is tried first, and the bound is checked before the longer one is read. Index 2
// gives 24 where PenWidth gives 16; index 3 gives 30 in both.
uint32_t TrueLineWidth(uint8_t lineWidthIndex) noexcept {
    if (lineWidthIndex < kTrueWidthByIndex.size()) return kTrueWidthByIndex[lineWidthIndex];
    if (lineWidthIndex >= kPenWidthByIndex.size()) return kDefaultTrueWidth;
    return kPenWidthByIndex[lineWidthIndex];
}

void SendLineWidth(const FilterInstance &instance, const PenRecord &pen) noexcept {
    if (pen.Style == VwPenNone) return;
    out::LineWidth(instance, TrueLineWidth(instance.doc.Style.LineWidthIndex));
}

// The sides are signed differences, so a box whose right lies left of its left has a negative
// width, and AX takes that sign.
Measurements Measure(const FilterInstance &instance) noexcept {
    const ResumeState &s = instance.resume;
    Measurements m;
    m.width = (Int32(s.ShapeRight) - s.ShapeLeft).value();
    m.height = (Int32(s.ShapeBottom) - s.ShapeTop).value();
    m.adjustX = Adjusted(s.ShapeAdjust, m.width);
    m.adjustY = Adjusted(s.ShapeAdjust, m.height);
    return m;
}

TransformList BuildTransforms(FilterInstance &instance, Measurements &m) noexcept {
    TransformList list{};
    // The centre is taken before any exchange, and an exchange leaves it where it was, so every
    // entry of the list turns or mirrors about the same point.
    const Int32 cx = Int32(instance.resume.ShapeLeft) + Int32(m.width) / 2;
    const Int32 cy = Int32(instance.resume.ShapeTop) + Int32(m.height) / 2;
    const uint32_t shapeKind = instance.resume.ShapeKind;
    const uint8_t flip = instance.resume.ShapeFlip;
    // For block arrows the orientation bits choose the direction of the tip in DrawBlockArrow.
    // Turning them here as well would apply the code twice.
    if (IsBlockArrow(ShapeKindOf(shapeKind))) {
        if (flip == 1) AddEntry(list, MirrorEntry(cx, cy));
    } else {
        const Orientation orientation = kOrientations[OrientationOf(shapeKind)];
        if (orientation.rotation != 0) {
            // Quarter turns of 1440 and -1440 leave a remainder and exchange the sides; a half
            // turn of 2880 does not.
            if (orientation.rotation % kHalfTurn != 0) ExchangeBox(instance, cx, cy, m);
            AddEntry(list, RotationEntry(cx, cy, orientation.rotation));
        }
        // An orientation that mirrors and a flip of 1 cancel out. A flip of 2 equals neither
        // mirror value and therefore adds the entry for any code.
        if (orientation.mirror != flip) AddEntry(list, MirrorEntry(cx, cy));
    }
    const int32_t rotation = instance.resume.ShapeRotation;
    // The shape's own rotation comes last and does not exchange the box, whatever its angle.
    if (rotation != 0) AddEntry(list, RotationEntry(cx, cy, rotation));
    return list;
}

void ClearLineEnds(FilterInstance &instance) noexcept {
    instance.doc.LineEndStart = 0;
    instance.doc.LineEndEnd = 0;
}

void HandleStyleAtom(FilterInstance &instance, DrawState &state) noexcept {
    // The flag is used up here, so the next style atom of the same master pass draws normally. The
    // line end codes are dropped along with the ignored object.
    if (InMasterPass(instance) && instance.resume.SkipFirstStyle == 1) {
        instance.resume.SkipFirstStyle = 0;
        return ClearLineEnds(instance);
    }
    // Pictures leave before the text rotation flag is reset below, so it keeps the value of the
    // object before.
    if (instance.resume.ShapeIsPicture != 0) {
        ClearLineEnds(instance);
        return DrawPicture(instance, state);
    }

    instance.resume.TextRotationPending = 0;
    state.pen = BuildPen(instance);
    // Resolving the fill can also change the background and drawing modes, which RestoreModes
    // undoes after the geometry has been drawn.
    ResolveFill(instance, state.brush, instance.doc.Style, kDrawing, 0);
    out::GraphicAttr(instance, VwAttrPen, sizeof(PenRecord), &state.pen);
    // The true width and the line ends refine the pen just sent, so they have to follow it.
    SendLineWidth(instance, state.pen);
    SendLineEnds(instance, state);
    out::GraphicAttr(instance, VwAttrBrush, sizeof(BrushRecord), &state.brush);

    Measurements m = Measure(instance);
    if (instance.resume.ShapeRotation != 0) instance.resume.TextRotationPending = 1;
    const bool transformed = IsTransformed(state.geometry);
    if (transformed) {
        const TransformList list = BuildTransforms(instance, m);
        // An empty list is not sent. Otherwise the size covers just the entries in use, not the
        // whole capacity of the list.
        if (list.Count > 0) {
            out::GraphicAttr(instance, VwAttrTransforms,
                             kTransformListHeaderSize + list.Count * static_cast<uint32_t>(sizeof(TransformEntry)),
                             &list);
        }
    }
    DrawGeometry(instance, state, m);
    // The data ended inside the geometry, so the object is incomplete: neither the identity list
    // nor the modes nor the break is sent.
    if (state.endOfData) return;
    // Sent even when the object had no list of its own.
    if (transformed) SendIdentityList(instance);
    RestoreModes(instance);
    state.lastBreakAnswer = out::Break(instance, VwBreakObject);
}

}  // namespace ppt95::draw
