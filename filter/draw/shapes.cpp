/*
 * Computes the outline of a shape and sends it to the host as point lists, lines or box records.
 * DrawShape joins the box in the resume state with the caller's measurements into a Frame and
 * picks a routine by the kind without its orientation bits. The box and measurements must already
 * reflect any quarter turn, since these routines do not turn anything; block arrows alone read the
 * orientation, to choose their tip. The box primitives take their edges from the stated object box
 * instead. SendLine and SendPointList are also open to the drawing code outside.
 */
#include "draw/shapes.h"

#include <array>

#include "draw/wrapping_int.h"
#include "interface/output.h"

namespace ppt95::draw {

namespace {

// The shape's box and measurements in the formulas' own terms.
struct Frame {
    Int32 l, t, r, b;
    Int32 W, H, AX, AY;
};

// The edges come from the instance and the sides from the measurements, so both have to describe
// the same box, either before or after an exchange. The examples below use edges 1000, 2000, 5000,
// 4000, hence W 4000, H 2000, AX 1000 and AY 500.
Frame FrameOf(const FilterInstance &instance, const Measurements &m) noexcept {
    const ResumeState &s = instance.resume;
    return Frame{s.ShapeLeft, s.ShapeTop, s.ShapeRight, s.ShapeBottom, m.width, m.height, m.adjustX, m.adjustY};
}

constexpr Point32 P(Int32 x, Int32 y) noexcept { return Point32{x.value(), y.value()}; }

// The number of points is taken from the array's type, so adding a corner to an outline needs no
// separate count.
template <size_t N>
void SendPolygon(const FilterInstance &instance, const std::array<Point32, N> &points) noexcept {
    SendPointList(instance, VwPointListClosed, points.data(), points.size());
}

void SendBox(const FilterInstance &instance, uint32_t code, const ObjectBox &box) noexcept {
    const int32_t record[4] = {box.left, box.top, box.right, box.bottom};
    out::GraphicObject(instance, code, sizeof(record), record);
}

// The adjust value plays no part. The corners run from the top middle to the right: 3000, 2000,
// then 5000, 3000, then 3000, 4000, then 1000, 3000.
void DrawDiamond(const FilterInstance &instance, const Frame &f) noexcept {
    Int32 cx = f.l + (f.r - f.l) / 2;
    Int32 cy = f.t + (f.b - f.t) / 2;
    SendPolygon(instance, std::array{P(cx, f.t), P(f.r, cy), P(cx, f.b), P(f.l, cy)});
}

void DrawTriangle(const FilterInstance &instance, const Frame &f, uint8_t flip) noexcept {
    // The apex is measured from the left side, or from the right side for any nonzero flip: 2000
    // or 4000 in the example.
    Int32 apex = flip == 0 ? f.l + f.AX : f.r - f.AX;
    SendPolygon(instance, std::array{P(f.l, f.b), P(apex, f.t), P(f.r, f.b)});
}

// The right angle is at the bottom left, whatever the adjust value.
void DrawRightTriangle(const FilterInstance &instance, const Frame &f) noexcept {
    SendPolygon(instance, std::array{P(f.l, f.t), P(f.l, f.b), P(f.r, f.b)});
}

// The top edge is cut by AX on the left and the bottom edge on the right: 2000 to 5000 above, 1000
// to 4000 below.
void DrawParallelogram(const FilterInstance &instance, const Frame &f) noexcept {
    SendPolygon(instance, std::array{P(f.l + f.AX, f.t), P(f.r, f.t), P(f.r - f.AX, f.b), P(f.l, f.b)});
}

// The bottom edge keeps the full width and the top is drawn in by AX at both ends, here 2000 to
// 4000.
void DrawTrapezoid(const FilterInstance &instance, const Frame &f) noexcept {
    SendPolygon(instance, std::array{P(f.r, f.b), P(f.l, f.b), P(f.l + f.AX, f.t), P(f.r - f.AX, f.t)});
}

void DrawHexagon(const FilterInstance &instance, const Frame &f) noexcept {
    // The side corners lie at half the height, here 3000, while AX sets how far in the top and
    // bottom edges begin.
    Int32 midY = f.t + f.H / 2;
    SendPolygon(instance, std::array{P(f.l + f.AX, f.t), P(f.r - f.AX, f.t), P(f.r, midY), P(f.r - f.AX, f.b),
                                     P(f.l + f.AX, f.b), P(f.l, midY)});
}

void DrawOctagon(const FilterInstance &instance, const Frame &f) noexcept {
    // One cut taken from the width serves both directions, so the corners are cut at 45 degrees.
    // In the example the cut of 1000 is half the height, and the two points on each side meet at
    // 3000.
    Int32 c = f.AX;
    SendPolygon(instance, std::array{P(f.r - c, f.t), P(f.r, f.t + c), P(f.r, f.b - c), P(f.r - c, f.b),
                                     P(f.l + c, f.b), P(f.l, f.b - c), P(f.l, f.t + c), P(f.l + c, f.t)});
}

void DrawCross(const FilterInstance &instance, const Frame &f) noexcept {
    // The smaller distance is used both ways, so the notches are square: 500 here, which puts the
    // top arm between 1500 and 4500.
    Int32 m = Min(f.AX, f.AY);
    SendPolygon(instance, std::array{P(f.l + m, f.t), P(f.r - m, f.t), P(f.r - m, f.t + m), P(f.r, f.t + m),
                                     P(f.r, f.b - m), P(f.r - m, f.b - m), P(f.r - m, f.b), P(f.l + m, f.b),
                                     P(f.l + m, f.b - m), P(f.l, f.b - m), P(f.l, f.t + m), P(f.l + m, f.t + m)});
}

void DrawStar(const FilterInstance &instance, const Frame &f) noexcept {
    const Int32 W = f.W, H = f.H, l = f.l, r = f.r, t = f.t, b = f.b;
    // The corners are fixed fractions of the sides, multiplied before dividing to keep precision,
    // and the adjust value has no effect. The second point is 1000 + 3 * 4000 / 5 = 3400 across
    // and 4000 - 5 * 2000 / 8 = 2750 down.
    SendPolygon(instance, std::array{P(l + W / 2, t), P(l + 3 * W / 5, b - 5 * H / 8), P(r, b - 5 * H / 8),
                                     P(r - 3 * W / 10, b - 3 * H / 8), P(r - W / 6, b), P(l + W / 2, b - H / 4),
                                     P(l + W / 6, b), P(l + 3 * W / 10, b - 3 * H / 8), P(l, b - 5 * H / 8),
                                     P(l + 2 * W / 5, b - 5 * H / 8)});
}

// Values of the orientation code that select a tip. The one for the right has no case of its own
// and falls to the default with the unlisted codes.
enum ArrowTip : uint32_t { kTipRight = 0, kTipTop = 1, kTipLeft = 4, kTipBottom = 7 };

constexpr int32_t kWideShaftDivisor = 4;  // kind 9
constexpr int32_t kSlimShaftDivisor = 8;  // kind 10

// Orientation codes other than the four tips draw the arrow in its natural
// direction, pointing right.
void DrawBlockArrow(const FilterInstance &instance, const Frame &f, uint32_t kind, uint32_t orientation) noexcept {
    // The divisor sets how far the shaft is drawn in at each of its long sides. A divisor of 4
    // leaves the shaft half the width of the head, and 8 leaves it three quarters.
    const Int32 divisor = kind == kBlockArrow ? kWideShaftDivisor : kSlimShaftDivisor;
    const Int32 l = f.l, r = f.r, t = f.t, b = f.b, AX = f.AX, AY = f.AY;
    switch (orientation) {
        case kTipTop: {
            // The shaft is drawn in across the width, 4000 / 4 = 1000, so it spans 2000 to 4000.
            // AY is the shaft's length from the tail: the head begins at 4000 - 500 = 3500 and
            // ends in the tip at 3000, 2000.
            Int32 q = f.W / divisor;
            SendPolygon(instance, std::array{P(r - q, b), P(l + q, b), P(l + q, b - AY), P(l, b - AY),
                                             P(r - f.W / 2, t), P(r, b - AY), P(r - q, b - AY)});
            return;
        }
        case kTipBottom: {
            // The upward arrow turned over: the shaft hangs from the top edge for AY, to 2500, and
            // the tip is at the bottom.
            Int32 q = f.W / divisor;
            SendPolygon(instance, std::array{P(r - q, t), P(l + q, t), P(l + q, t + AY), P(l, t + AY),
                                             P(r - f.W / 2, b), P(r, t + AY), P(r - q, t + AY)});
            return;
        }
        case kTipLeft: {
            // For a sideways arrow the shaft is drawn in from the height, 2000 / 4 = 500, and AX
            // is its length, measured here from the right side.
            Int32 q = f.H / divisor;
            SendPolygon(instance, std::array{P(r, t + q), P(r, b - q), P(r - AX, b - q), P(r - AX, b),
                                             P(l, t + f.H / 2), P(r - AX, t), P(r - AX, t + q)});
            return;
        }
        default: {
            // The shaft runs from 1000 to 2000 across and from 2500 to 3500 down; the head then
            // spans the full height and narrows to 5000, 3000.
            Int32 q = f.H / divisor;
            SendPolygon(instance, std::array{P(l, t + q), P(l, b - q), P(l + AX, b - q), P(l + AX, b),
                                             P(r, t + f.H / 2), P(l + AX, t), P(l + AX, t + q)});
            return;
        }
    }
}

// AX is the length of the straight part; from there both edges run to the tip at half the height.
void DrawPentagonArrow(const FilterInstance &instance, const Frame &f) noexcept {
    SendPolygon(instance,
                std::array{P(f.l, f.t), P(f.l + f.AX, f.t), P(f.r, f.t + f.H / 2), P(f.l + f.AX, f.b), P(f.l, f.b)});
}

void DrawCube(const FilterInstance &instance, const Frame &f) noexcept {
    // The depth comes from the shorter side, so that it is the same across and down: here AY, 500.
    // Equal sides give the same value either way.
    Int32 d = f.W < f.H ? f.AX : f.AY;
    SendPolygon(instance, std::array{P(f.l + d, f.t), P(f.r, f.t), P(f.r, f.b - d), P(f.r - d, f.b), P(f.l, f.b),
                                     P(f.l, f.t + d)});
    // The outline above lacks the inner edges. All three meet in the top right corner of the front
    // face, here 4500, 2500, and are sent as separate lines after it.
    const Point32 corner = P(f.r - d, f.t + d);
    SendLine(instance, corner, P(f.l, f.t + d));
    SendLine(instance, corner, P(f.r - d, f.b));
    SendLine(instance, corner, P(f.r, f.t));
}

#pragma pack(push, 1)
// The layout the host reads, packed without gaps. Right and bottom come before left and top, so
// initialisers must keep that order.
struct ShortGroupRecord {
    uint32_t size;
    int32_t right, bottom, left, top;
    uint32_t hasFrame;
};
#pragma pack(pop)
static_assert(sizeof(ShortGroupRecord) == ShortGroupRecordSize);

constexpr int32_t kBalloonCornerDivisor = 7;
constexpr int32_t kBalloonTailDivisor = 5;

// Body and pointer are two point lists inside one group. The group must be opened before the first
// and ended after the second, and the closure object follows the end.
void DrawBalloon(const FilterInstance &instance, const Frame &f) noexcept {
    const Int32 l = f.l, r = f.r, t = f.t, b = f.b, W = f.W, H = f.H;
    const ShortGroupRecord group{kGroupRecordSizeField, r.value(), b.value(), l.value(), t.value(), 0};
    out::GraphicObject(instance, VwObjectGroupBegin, sizeof(group), &group);

    // Corner distances are a seventh of each side, truncated: 571 across and 285 down.
    Int32 w = W / kBalloonCornerDivisor, h = H / kBalloonCornerDivisor;
    // The body stops a fifth of the height above the bottom, at 3600, which leaves room for the
    // pointer.
    Int32 B = b - H / kBalloonTailDivisor;
    Int32 xr = r - w, xl = l + w, yb = B - h, yt = t + h;
    // Midpoints between a corner of the body and the start of its rounding; they shape the curve
    // there, for instance (4429 + 5000) / 2 = 4714.
    Int32 mr = (xr + r) / 2, ml = (xl + l) / 2, mb = (yb + B) / 2, mt = (t + yt) / 2;
    // Starts at the right end of the bottom edge, 4429, 3600, goes up the right side, over the top
    // and down the left, and ends at 1571, 3600. Points where a straight side meets a curve are
    // given twice.
    const std::array body{P(xr, B), P(mr, B), P(r, mb), P(r, yb),  P(r, yb),  P(r, yt),  P(r, yt),  P(r, mt),
                          P(mr, t), P(xr, t), P(xr, t), P(xl, t),  P(xl, t),  P(ml, t),  P(l, mt),  P(l, yt),
                          P(l, yt), P(l, yb), P(l, yb), P(l, mb),  P(ml, B),  P(xl, B),  P(xl, B)};
    SendPointList(instance, VwPointListCurve, body.data(), body.size());

    // The pointer leaves the body at 1000 + 4000 / 6 = 1666, runs to its tip at 2000, 4000 and
    // returns at 1666 + 333 = 1999. The list is open, so no line is drawn across its base.
    Int32 x = l + W / 6;
    const std::array pointer{P(x, b - H / kBalloonTailDivisor), P(l + f.AX, b), P(x + W / 12, b - H / kBalloonTailDivisor)};
    SendPointList(instance, VwPointListOpen, pointer.data(), pointer.size());

    out::GraphicObject(instance, VwObjectGroupEnd, 0, nullptr);
    const uint32_t close = VwClosureClosed;
    out::GraphicObject(instance, VwObjectClosure, sizeof(close), &close);
}

// Offsets of the seal's points, one set across and one down.
struct SealSteps {
    Int32 a, e, f, g, p, q, s;
};

// Fixed fractions of one side, the same for width and height, so the seal stretches with its box.
// A side of 4000 gives 285, 1280, 1200, 600, 800, 200 and 571 in the order of the fields.
SealSteps SealStepsOf(Int32 extent) noexcept {
    return SealSteps{extent / 14,           8 * extent / 25, 3 * extent / 10, (3 * extent / 10) / 2,
                     extent / 5,            extent / 20,     extent / 7};
}

void DrawSeal(const FilterInstance &instance, const Frame &fr) noexcept {
    const Int32 l = fr.l, r = fr.r, t = fr.t, b = fr.b;
    const Int32 cx = l + fr.W / 2, cy = t + fr.H / 2;
    const SealSteps x = SealStepsOf(fr.W), y = SealStepsOf(fr.H);
    // The 32 points go from the top middle down the left side, through the bottom and up the
    // right. Each quarter repeats the same steps from its own edges, so a change to one has to be
    // made in the other three. The second point is 3000 - 285 = 2715 across and 2000 + 285 = 2285
    // down.
    SendPolygon(instance, std::array{
        P(cx, t),            P(cx - x.a, t + y.s), P(l + x.e, t + y.q), P(l + x.f, t + y.p),
        P(l + x.g, t + y.g), P(l + x.p, t + y.f),  P(l + x.q, t + y.e), P(l + x.s, cy - y.a),
        P(l, cy),            P(l + x.s, cy + y.a), P(l + x.q, b - y.e), P(l + x.p, b - y.f),
        P(l + x.g, b - y.g), P(l + x.f, b - y.p),  P(l + x.e, b - y.q), P(cx - x.a, b - y.s),
        P(cx, b),            P(cx + x.a, b - y.s), P(r - x.e, b - y.q), P(r - x.f, b - y.p),
        P(r - x.g, b - y.g), P(r - x.p, b - y.f),  P(r - x.q, b - y.e), P(r - x.s, cy + y.a),
        P(r, cy),            P(r - x.s, cy - y.a), P(r - x.q, t + y.e), P(r - x.p, t + y.f),
        P(r - x.g, t + y.g), P(r - x.f, t + y.p),  P(r - x.e, t + y.q), P(cx + x.a, t + y.s),
    });
}

void DrawRoundedBox(const FilterInstance &instance, const ObjectBox &box, const Frame &f) noexcept {
    // The edges are the stated ones, while the corners come from the measurements, which a quarter
    // turn has exchanged. The record wants twice the distances: 2000 and 1000 when nothing is
    // turned.
    const int32_t record[6] = {box.left, box.top, box.right, box.bottom, (2 * f.AX).value(), (2 * f.AY).value()};
    out::GraphicObject(instance, VwObjectRoundedRectangle, sizeof(record), record);
}

}  // namespace

void SendLine(const FilterInstance &instance, Point32 from, Point32 to) noexcept {
    const int32_t line[4] = {from.X, from.Y, to.X, to.Y};
    out::GraphicObject(instance, VwObjectLine, sizeof(line), line);
}

// The three objects belong together in this order. The header announces the number of points, and
// the second object's size has to match it at eight bytes a point: four points make 32.
void SendPointList(const FilterInstance &instance, uint32_t kind, const Point32 *points, size_t count) noexcept {
    const PointListHeader header{kind, static_cast<uint32_t>(count)};
    out::GraphicObject(instance, VwObjectPointListBegin, sizeof(header), &header);
    out::GraphicObject(instance, VwObjectPoints, static_cast<uint32_t>(count * sizeof(Point32)), points);
    out::GraphicObject(instance, VwObjectPointListEnd, 0, nullptr);
}

void DrawShape(const FilterInstance &instance, const Measurements &m, const ObjectBox &objectBox) noexcept {
    const Frame f = FrameOf(instance, m);
    // The orientation bits are removed before the choice, so a turned shape reaches the same
    // routine as an upright one; its turn is already in the transform list.
    const uint32_t kind = ShapeKindOf(instance.resume.ShapeKind);
    switch (kind) {
        case kDiamond: return DrawDiamond(instance, f);
        case kTriangle: return DrawTriangle(instance, f, instance.resume.ShapeFlip);
        case kRightTriangle: return DrawRightTriangle(instance, f);
        case kParallelogram: return DrawParallelogram(instance, f);
        case kTrapezoid: return DrawTrapezoid(instance, f);
        case kHexagon: return DrawHexagon(instance, f);
        case kOctagon: return DrawOctagon(instance, f);
        case kCross: return DrawCross(instance, f);
        case kStar: return DrawStar(instance, f);
        case kBlockArrow:
        case kSlimBlockArrow: return DrawBlockArrow(instance, f, kind, OrientationOf(instance.resume.ShapeKind));
        case kPentagonArrow: return DrawPentagonArrow(instance, f);
        case kCube: return DrawCube(instance, f);
        case kBalloon: return DrawBalloon(instance, f);
        case kSeal: return DrawSeal(instance, f);
        // This and the two primitives after it use the stated box, because a quarter turn may have
        // exchanged the one in the resume state.
        case kBoxPrimitive4093: return SendBox(instance, VwObjectRectangle, objectBox);
        case kRoundedBoxPrimitive: return DrawRoundedBox(instance, objectBox, f);
        case kBoxPrimitive4095: return SendBox(instance, VwObjectEllipse, objectBox);
        default: return;  // kinds without an outline draw nothing
    }
}

}  // namespace ppt95::draw
