/*
 * Turns the arc and polygon fields of the document state into graphic objects for the output. An
 * arc takes two calls: SetUpArc fills state.arc and the resume fields, and DrawArc later sends
 * that arc with the pen and brush then in the state. A polygon takes one call, which reads forward
 * to its points, sends them inside a group and a point list, and frees their block. Int32 carries
 * the coordinate arithmetic, and plain values come back out through value().
 */
#include "draw/arcs.h"

#include <algorithm>

#include "document/record.h"
#include "draw/object_style.h"
#include "draw/shapes.h"
#include "draw/trig.h"
#include "draw/wrapping_int.h"
#include "interface/output.h"

namespace ppt95::draw {

namespace {

constexpr int32_t kFullTurn = 3600;  // tenths of a degree
constexpr int32_t kQuarter = 900;
constexpr int32_t kHalf = 1800;
constexpr int32_t kThreeQuarters = 2700;
constexpr int kQuartersPerTurn = 4;

constexpr uint32_t kThinnestPenWidth = 1;

constexpr uint32_t kGroupHasFrame = 1;
constexpr uint32_t kGroupFrameSize = 60;
constexpr int32_t kMaxHalf = 0xFFFF;

struct ArcPoint {
    Int32 x, y;
};

// The point at `angle` on the ellipse with half-axes s and r about (cx, cy).
// Where the root is 0 the ellipse has no width there; the point then lies on
// the axis that remains (the centre when neither does).
ArcPoint PointOnEllipse(Int32 cx, Int32 cy, Int32 s, Int32 r, int32_t angle) noexcept {
    // The angle is a true direction from the centre, not the ellipse's parameter, so the unit
    // vector is scaled by s * r / root to land on the curve.
    const Int32 root = EllipseRoot(s.value(), r.value(), angle);
    const Int32 across = s * Cosine(angle) / kTrigScale;
    const Int32 down = s * Sine(angle) / kTrigScale;
    if (root == 0) return ArcPoint{cx + across, cy - r * Sine(angle) / kTrigScale};
    // The multiplication by r comes before the division by root, since dividing first would lose
    // the fraction. The vertical part is subtracted because y grows downwards while angles grow
    // towards the top.
    return ArcPoint{cx + across * r / root, cy - down * r / root};
}

// Every quarter of the ellipse that the sweep passes reaches out to the edge
// of the ellipse's box in that quarter.
void WidenByQuarters(const DocumentState &doc, int32_t start, int32_t end, ObjectBox &extent) noexcept {
    // Negative angles move up one turn so that the divisions below yield quarters from 0 upwards:
    // -900 becomes 2700, quarter 3.
    int32_t f = start < 0 ? start + kFullTurn : start;
    int32_t g = end < 0 ? end + kFullTurn : end;
    // The walk only goes towards rising angles, so a negative sweep is walked from its end to its
    // start.
    if (doc.ArcSweep < 0) std::swap(f, g);
    // Each pass crosses one axis and widens the side it meets. From 300 to 2000, f becomes 1200
    // and sets the top, then 2100 and sets the left; both are then in quarter 2 and the walk
    // stops. The count bounds the loop should f never reach g's quarter.
    for (int quarter = 0; quarter < kQuartersPerTurn && f / kQuarter != g / kQuarter; ++quarter) {
        f += kQuarter;
        if (f >= kFullTurn) {
            extent.right = doc.ArcRight;
        } else if (f >= kThreeQuarters) {
            extent.bottom = doc.ArcBottom;
        } else if (f >= kHalf) {
            extent.left = doc.ArcLeft;
        } else {
            extent.top = doc.ArcTop;
        }
        // Wraps only after the side is chosen: 3000 steps to 3900, which selects the right side,
        // and goes on as 300.
        if (f >= kFullTurn) f %= kFullTurn;
    }
}

ObjectBox ArcExtent(const DocumentState &doc, int32_t start, int32_t end) noexcept {
    const Int32 s = Abs(Int32(doc.ArcRight) - doc.ArcLeft) / 2;
    const Int32 r = Abs(Int32(doc.ArcBottom) - doc.ArcTop) / 2;
    const Int32 cx = (Int32(doc.ArcLeft) + doc.ArcRight) / 2;
    const Int32 cy = (Int32(doc.ArcTop) + doc.ArcBottom) / 2;
    const ArcPoint p1 = PointOnEllipse(cx, cy, s, r, start);
    const ArcPoint p2 = PointOnEllipse(cx, cy, s, r, end);
    // The centre counts as part of the extent along with both end points, so the box never shrinks
    // to the curve alone.
    ObjectBox extent{Min(Min(p1.x, p2.x), cx).value(), Min(Min(p1.y, p2.y), cy).value(),
                     Max(Max(p1.x, p2.x), cx).value(), Max(Max(p1.y, p2.y), cy).value()};
    // The end points miss any bulge between them, so the sides the sweep crosses are set
    // afterwards.
    WidenByQuarters(doc, start, end, extent);
    return extent;
}

void SendArc(const FilterInstance &instance, uint32_t code, const ArcRecord &arc) noexcept {
    out::GraphicObject(instance, code, sizeof(ArcRecord), &arc);
}

// The fill in the closed form without a line, then the line along the open
// arc without a fill.
void DrawFilledOpenArc(const FilterInstance &instance, const DrawState &state) noexcept {
    // With the ordinary pen, the closed form would also stroke the edge that closes it, which an
    // open arc must not show.
    const PenRecord noLine{VwPenNone, kThinnestPenWidth, kThinnestPenWidth, state.pen.Colour};
    out::GraphicAttr(instance, VwAttrPen, sizeof(PenRecord), &noLine);
    SendArc(instance, VwObjectClosedArc, state.arc);
    // The real pen and its width must be back before the open arc is sent, as this second object
    // supplies the visible line.
    out::GraphicAttr(instance, VwAttrPen, sizeof(PenRecord), &state.pen);
    SendLineWidth(instance, state.pen);
    BrushRecord noFill = state.brush;
    noFill.Style = VwBrushNone;
    out::GraphicAttr(instance, VwAttrBrush, sizeof(BrushRecord), &noFill);
    SendArc(instance, VwObjectOpenArc, state.arc);
    // Puts the brush back so that on return the output again matches state.pen and state.brush.
    out::GraphicAttr(instance, VwAttrBrush, sizeof(BrushRecord), &state.brush);
}

// A width or height in a 16-bit half: at least 1, and no more than the half holds.
uint16_t Half(Int32 extent) noexcept {
    // Clamping comes before the cast, which would otherwise keep only the low 16 bits: 70000 gives
    // 65535 rather than 4464, and 0 or a negative extent gives 1.
    return static_cast<uint16_t>(std::clamp(extent.value(), int32_t{1}, kMaxHalf));
}

// Reads on to the points record; false when the data ends first.
bool FindPoints(FilterInstance &instance, DrawState &state) noexcept {
    for (;;) {
        RecordInfo record = ReadRecord(instance, DecodeMode::kSlideDrawing);
        // Released before the type is tested, so both returns leave no payload behind. The type
        // and end position are still read from the record afterwards.
        ReleasePayload(record);
        if (record.RecordType == record_type::kUnknown) return false;
        // Moves on for skipped records too, but keeps its previous value when the data ends.
        state.lastRecordEnd = record.RecordEnd;
        if (record.RecordType == record_type::kPolygonPointsAtom) return true;
    }
}

// The points the block really holds, never more than the polygon atom says.
uint32_t UsablePointCount(const DocumentState &doc, size_t pointsInBlock) noexcept {
    // A negative count must stop here, as the unsigned cast below would make it huge and let the
    // block size alone decide.
    if (doc.PolyPointCount <= 0) return 0;
    return static_cast<uint32_t>(std::min<size_t>(static_cast<uint32_t>(doc.PolyPointCount), pointsInBlock));
}

void SendPolygonPoints(const FilterInstance &instance, const Point32 *points, uint32_t count) noexcept {
    // Splits the points into runs of at most kPointsPerRun: 300 points go out as 128, 128 and 44.
    // A count of 0 sends nothing and leaves the pointer untouched.
    for (uint32_t first = 0; first < count; first += kPointsPerRun) {
        const uint32_t run = std::min(kPointsPerRun, count - first);
        out::GraphicObject(instance, VwObjectPoints, run * static_cast<uint32_t>(sizeof(Point32)),
                           points + first);
    }
}

void SendPolygonClose(const FilterInstance &instance, bool closed) noexcept {
    // A closed polygon sends one closure object; an open one sends two, each holding a single
    // value, with VwClosureOpenEnd second.
    const uint32_t values[2] = {closed ? VwClosureClosed : VwClosureOpen, VwClosureOpenEnd};
    out::GraphicObject(instance, VwObjectClosure, sizeof(uint32_t), &values[0]);
    if (!closed) out::GraphicObject(instance, VwObjectClosure, sizeof(uint32_t), &values[1]);
}

}  // namespace

void SetUpArc(FilterInstance &instance, DrawState &state) noexcept {
    const DocumentState &doc = instance.doc;
    const int32_t start = HostAngle(doc.ArcStart);
    // The sweep is added in the document's own units, before conversion, so both ends pass through
    // the same HostAngle.
    const int32_t end = HostAngle((Int32(doc.ArcStart) + doc.ArcSweep).value());
    // The angles stay in document order even for a negative sweep. DrawArc and WidenByQuarters
    // each do their own swap, so swapping here as well would reverse the arc.
    state.arc = ArcRecord{doc.ArcLeft, doc.ArcTop, doc.ArcRight, doc.ArcBottom, start, end};
    instance.resume.ShapeRotation = doc.ArcRotation;
    state.geometry = PendingGeometry::kArc;
    // An unrotated arc leaves the shape box in the resume fields as it was.
    if (doc.ArcRotation == 0) return;
    const ObjectBox extent = ArcExtent(doc, start, end);
    instance.resume.ShapeLeft = extent.left;
    instance.resume.ShapeTop = extent.top;
    instance.resume.ShapeRight = extent.right;
    instance.resume.ShapeBottom = extent.bottom;
}

void DrawArc(const FilterInstance &instance, DrawState &state) noexcept {
    // The swap changes the stored arc, so a second call without a new SetUpArc would turn the
    // angles back.
    if (instance.doc.ArcSweep < 0) std::swap(state.arc.StartAngle, state.arc.EndAngle);
    const bool closed = instance.doc.ArcClosed != 0;
    // Without a fill, or with a closed outline, one object carries everything; only a filled open
    // arc needs two.
    if (state.brush.Style == VwBrushNone) {
        SendArc(instance, closed ? VwObjectClosedArc : VwObjectOpenArc, state.arc);
    } else if (closed) {
        SendArc(instance, VwObjectClosedArc, state.arc);
    } else {
        DrawFilledOpenArc(instance, state);
    }
}

GroupRecord PolygonGroupRecord(const DocumentState &doc) noexcept {
    GroupRecord group{};
    group.Size = kGroupRecordSizeField;
    group.BoxLeft = doc.PolyBoxLeft;
    group.BoxTop = doc.PolyBoxTop;
    group.BoxRight = doc.PolyBoxRight;
    group.BoxBottom = doc.PolyBoxBottom;
    group.HasFrame = kGroupHasFrame;
    group.FrameSize = kGroupFrameSize;
    group.OriginX = doc.PolyBoxLeft;
    group.OriginY = doc.PolyBoxTop;
    // The offsets are relative to the box corner that serves as origin: a box left of 100 and a
    // frame left of 130 give 30.
    group.OffsetX = (Int32(doc.PolyFrameLeft) - doc.PolyBoxLeft).value();
    group.OffsetY = (Int32(doc.PolyFrameTop) - doc.PolyBoxTop).value();
    group.BoxWidth = Half(Int32(doc.PolyBoxRight) - doc.PolyBoxLeft);
    group.FrameWidth = Half(Int32(doc.PolyFrameRight) - doc.PolyFrameLeft);
    group.BoxHeight = Half(Int32(doc.PolyBoxBottom) - doc.PolyBoxTop);
    group.FrameHeight = Half(Int32(doc.PolyFrameBottom) - doc.PolyFrameTop);
    return group;
}

void DrawPolygon(FilterInstance &instance, DrawState &state) noexcept {
    // Nothing has been sent yet at this point, so an early end of data leaves no group open in the
    // output.
    if (!FindPoints(instance, state)) {
        state.endOfData = true;
        return;
    }
    const GroupRecord group = PolygonGroupRecord(instance.doc);
    out::GraphicObject(instance, VwObjectGroupBegin, sizeof(GroupRecord), &group);
    {
        // The inner scope ends the lock before the block is freed at the bottom of the function.
        platform::Locked<Point32> points(instance.doc.PolyPoints);
        // When the lock yields no pointer the count is 0, and an empty list is still begun and
        // ended. The header and the runs share this count, so the number announced is the number
        // sent.
        const uint32_t count = points ? UsablePointCount(instance.doc, points.count()) : 0;
        const PointListHeader header{VwPointListClosed, count};
        out::GraphicObject(instance, VwObjectPointListBegin, sizeof(header), &header);
        SendPolygonPoints(instance, points.get(), count);
    }
    out::GraphicObject(instance, VwObjectPointListEnd, 0, nullptr);
    out::GraphicObject(instance, VwObjectGroupEnd, 0, nullptr);
    SendPolygonClose(instance, instance.doc.PolyClosed != 0);
    // Assigning the result replaces the old handle, so the document state does not keep one to a
    // block already freed.
    instance.doc.PolyPoints = platform::GlobalFree(instance.doc.PolyPoints);
}

}  // namespace ppt95::draw
