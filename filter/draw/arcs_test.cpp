/*
 * Checks how arcs and polygons are set up from document fields and which numbered attributes and
 * objects then reach a recording host. The arc tests fill the Arc fields, let SetUpArc turn them
 * into angles, an extent and a pending geometry, and have HandleStyleAtom draw from the same
 * DrawState, so that order matters. The polygon tests build a small record stream instead, because
 * the points are read from the document while the style is handled. The group record is plain
 * arithmetic on a DocumentState and needs no host.
 */
#include "draw/arcs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/draw_fixture.h"
#include "draw/object_style.h"
#include "host/writer/atoms.h"

namespace ppt95::draw {
namespace {

using testing::Copy;

class ArcTest : public testing::DrawFixture {
protected:
    DrawState state;

    // The ellipse is centred on (3000, 3000) with half axes 2000 and 1000. Angles go in as
    // sixteenths of a degree and come out as tenths: 160 gives 160 * 10 / 16 = 100.
    void SetArc(int32_t start, int32_t sweep, int32_t rotation, uint8_t closed = 0) {
        doc().ArcLeft = 1000;
        doc().ArcTop = 2000;
        doc().ArcRight = 5000;
        doc().ArcBottom = 4000;
        doc().ArcStart = start;
        doc().ArcSweep = sweep;
        doc().ArcRotation = rotation;
        doc().ArcClosed = closed;
        SetUpArc(instance(), state);
    }

    std::vector<int32_t> ShapeBox() {
        return {resume().ShapeLeft, resume().ShapeTop, resume().ShapeRight, resume().ShapeBottom};
    }
};

TEST_F(ArcTest, RotatedArcGetsTheExtentOfWhatIsDrawn) {
    struct Case {
        int32_t start, sweep;
        int32_t startAngle, endAngle;
        std::vector<int32_t> extent;
    };
    // The centre counts towards the extent: in the first case both ends and the top lie above y =
    // 3000, yet the bottom is 3000. Angles are true directions from the centre, so 110 degrees
    // meets the ellipse near x = 2642, not at 3000 + 2000 * cos 110 = 2316.
    const Case cases[] = {
        {160, 1600, 100, 1100, {2642, 2000, 4887, 3000}},
        // Clockwise from 10 degrees through 0 to -90: the right end is reached.
        {160, -1600, 100, -900, {3000, 2668, 5000, 4000}},
        {0, 1600, 0, 1000, {2825, 2000, 5000, 3000}},
    };
    for (const Case &c : cases) {
        SetArc(c.start, c.sweep, 480);
        EXPECT_EQ(state.arc.StartAngle, c.startAngle);
        EXPECT_EQ(state.arc.EndAngle, c.endAngle);
        EXPECT_EQ(ShapeBox(), c.extent) << c.start << " " << c.sweep;
        EXPECT_EQ(Copy(resume().ShapeRotation), 480);
        EXPECT_EQ(state.geometry, PendingGeometry::kArc);
    }
}

TEST_F(ArcTest, UnrotatedArcKeepsTheObjectBox) {
    SetShape(0, 0, 1, 2, 3, 4);
    // A stale rotation from an earlier object; an arc with rotation 0 has to overwrite it although
    // it leaves the box alone.
    resume().ShapeRotation = 99;
    SetArc(160, 1600, 0);
    EXPECT_EQ(ShapeBox(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(Copy(resume().ShapeRotation), 0);
}

TEST_F(ArcTest, AnglesStayWithinOneTurn) {
    // -60000 * 10 / 16 = -37500, which leaves -1500 after whole turns of 3600; the end, -60000 +
    // 120000, leaves 1500. The remainder keeps its sign.
    SetArc(-60000, 120000, 0);
    EXPECT_EQ(state.arc.StartAngle, -(37500 % 3600));
    EXPECT_EQ(state.arc.EndAngle, 37500 % 3600);
}

TEST_F(ArcTest, FlatEllipseTakesThePointOnTheRemainingAxis) {
    // The fields are set by hand because SetArc would give the ellipse its width back. With no
    // width and no sweep, the arc is the single point (3000, 2000), and the centre (3000, 3000)
    // completes the box.
    doc().ArcLeft = doc().ArcRight = 3000;
    doc().ArcTop = 2000;
    doc().ArcBottom = 4000;
    doc().ArcStart = 1440;  // 90 degrees: EllipseRoot is 0 there
    doc().ArcSweep = 0;
    doc().ArcRotation = 480;
    SetUpArc(instance(), state);
    EXPECT_EQ(ShapeBox(), (std::vector<int32_t>{3000, 2000, 3000, 3000}));
}

TEST_F(ArcTest, RotatedArcTurnsAboutItsExtent) {
    SetArc(160, 1600, 480);
    state.brush.Style = 1;
    HandleStyleAtom(instance(), state);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"attr 257", "attr 258", "attr 265", "object 788", "attr 265",
                                                  "break 10"}));
    // The first of the two 265 lists, after the pen and the brush. Its centre is the middle of the
    // extent {2642, 2000, 4887, 3000}, so x is 7529 / 2 = 3764 and y is 2500; the ellipse's own
    // centre would give 3000 for both. The angle is 480 * 10 / 16 = 300.
    const host::Call transforms = CallsOf(OutGraphicAttr)[2];
    EXPECT_EQ(transforms.Word(0), 1);
    EXPECT_EQ(transforms.Word(4), 2);
    EXPECT_EQ(transforms.Word(8), 3764);
    EXPECT_EQ(transforms.Word(12), 2500);
    EXPECT_EQ(transforms.Word(40), 300);
}

TEST_F(ArcTest, DrawingByFillAndClosure) {
    struct Case {
        uint8_t fillOff, closed;
        std::vector<std::string> codes;
    };
    // A filled open arc takes two objects: 790 for the area and 788 for the curve, each with a pen
    // or brush of its own that is put back afterwards. The checks below the loop read the calls of
    // this case, so it has to stay last.
    const Case cases[] = {
        {1, 0, {"object 788"}},
        {1, 1, {"object 790"}},
        {0, 1, {"object 790"}},
        {0, 0, {"attr 257", "object 790", "attr 257", "attr 258", "object 788", "attr 258"}},
    };
    for (const Case &c : cases) {
        host().Clear();
        state = DrawState{};
        SetArc(160, -1600, 0, c.closed);
        doc().Style.FillOff = c.fillOff;
        doc().Style.FillKind = 1;
        doc().Style.LineColour = 0xFF000005;
        HandleStyleAtom(instance(), state);
        std::vector<std::string> codes = Codes();
        // Between the object's own pen and brush and its identity list.
        ASSERT_GE(codes.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(codes.begin() + 2, codes.end() - 2), c.codes) << int(c.fillOff);
        for (const host::Call &call : CallsOf(OutGraphicObject)) {
            // The sweep is negative: the record runs counterclockwise.
            EXPECT_EQ(Words(call), (std::vector<int32_t>{1000, 2000, 5000, 4000, -900, 100}));
        }
    }
    const auto attrs = CallsOf(OutGraphicAttr);
    // Attributes 0 and 1 are the object's own pen and brush, 2 and 3 the pen around object 790, 4
    // and 5 the brush around object 788. The low byte 5 of LineColour survives in the temporary
    // pen.
    EXPECT_EQ(Words(attrs[2]), (std::vector<int32_t>{5, 1, 1, 0x02000005}));
    EXPECT_EQ(Words(attrs[3]), Words(attrs[0]));
    EXPECT_EQ(attrs[4].Word(0), 1);
    EXPECT_EQ(attrs[4].Word(4), attrs[1].Word(4));
    EXPECT_EQ(Words(attrs[5]), Words(attrs[1]));
}

TEST(PolygonGroup, LongRecordOfTheExample) {
    DocumentState doc{};
    doc.PolyFrameLeft = 0;
    doc.PolyFrameTop = 0;
    doc.PolyFrameRight = 1000;
    doc.PolyFrameBottom = 500;
    doc.PolyBoxLeft = 100;
    doc.PolyBoxTop = 200;
    doc.PolyBoxRight = 2100;
    doc.PolyBoxBottom = 1200;
    const GroupRecord group = PolygonGroupRecord(doc);
    // Reading the record as consecutive 32-bit words also pins the order of its fields. The last
    // two words are the frame's origin less the box's: 0 - 100 and 0 - 200.
    const int32_t *words = reinterpret_cast<const int32_t *>(&group);
    EXPECT_EQ(std::vector<int32_t>(words, words + 11),
              (std::vector<int32_t>{24, 100, 200, 2100, 1200, 1, 60, 100, 200, -100, -200}));
    EXPECT_EQ(group.BoxWidth, 2000);
    EXPECT_EQ(group.FrameWidth, 1000);
    EXPECT_EQ(group.BoxHeight, 1000);
    EXPECT_EQ(group.FrameHeight, 500);
    for (uint8_t byte : group.Zero) EXPECT_EQ(byte, 0);
}

TEST(PolygonGroup, HalvesAreAtLeastOne) {
    DocumentState doc{};
    // The box width is -5 and its height 0, and both are raised to 1. The frame width of 70000 is
    // cut to 65535, the largest value 16 bits hold.
    doc.PolyBoxRight = -5;
    doc.PolyFrameRight = 70000;
    const GroupRecord group = PolygonGroupRecord(doc);
    EXPECT_EQ(group.BoxWidth, 1);
    EXPECT_EQ(group.FrameWidth, 0xFFFF);
    EXPECT_EQ(group.BoxHeight, 1);
}

class PolygonTest : public testing::DrawFixture {
protected:
    DrawState state;

    // The style atom has been read; the points record follows.
    void DrawWithPoints(int count, uint8_t closed, int32_t declared = -1) {
        std::vector<writer::Point> points;
        for (int i = 0; i < count; ++i) points.push_back({i, 2 * i});
        writer::RecordWriter w;
        w.Atom(4000, [](writer::Payload &p) { p.Zeros(16); });
        writer::PolygonPoints(w, points);
        UseDocument(w.bytes());
        doc().PolyPointCount = declared < 0 ? count : declared;
        doc().PolyClosed = closed;
        state.geometry = PendingGeometry::kPolygon;
        HandleStyleAtom(instance(), state);
    }

    std::vector<uint32_t> RunSizes() const {
        std::vector<uint32_t> sizes;
        for (const host::Call &call : CallsOf(OutGraphicObject)) {
            // The second argument is the size in bytes, at 8 bytes a point.
            if (call.args[0] == 787) sizes.push_back(call.args[1]);
        }
        return sizes;
    }
};

TEST_F(PolygonTest, PointsGoInRunsOfAtMost128) {
    struct Case {
        int count;
        std::vector<uint32_t> runs;
    };
    // 128 points fill one run of 128 * 8 = 1024 bytes with no empty run after it; 130 leave 2
    // points, or 16 bytes, for a second.
    for (const Case &c : {Case{128, {1024}}, Case{130, {1024, 16}}, Case{257, {1024, 1024, 8}}}) {
        host().Clear();
        DrawWithPoints(c.count, 1);
        EXPECT_EQ(RunSizes(), c.runs) << c.count;
        const auto runs = CallsOf(OutGraphicObject);
        EXPECT_EQ(runs[2].Word(0), 0);
        EXPECT_EQ(runs.back().Word(0), 3);
        // The block of points does not outlive the drawing, so nothing is left for a later polygon
        // to pick up.
        EXPECT_EQ(doc().PolyPoints, nullptr);
    }
    // The second run starts with point 128.
    const auto objects = CallsOf(OutGraphicObject);
    EXPECT_EQ(objects[3].Word(0), 128);
    EXPECT_EQ(objects[3].Word(4), 256);
}

TEST_F(PolygonTest, OpenAndClosedEnds) {
    DrawWithPoints(3, 0);
    EXPECT_EQ(Codes(), (std::vector<std::string>{"attr 257", "attr 258", "object 778", "object 775", "object 787",
                                                  "object 776", "object 779", "object 781", "object 781",
                                                  "break 10"}));
    const auto objects = CallsOf(OutGraphicObject);
    EXPECT_EQ(Words(objects[1]), (std::vector<int32_t>{2, 3}));
    // An open polygon ends with two 781 objects, 2 and then 1, where the closed ones above end
    // with 3.
    EXPECT_EQ(Words(objects[5]), (std::vector<int32_t>{2}));
    EXPECT_EQ(Words(objects[6]), (std::vector<int32_t>{1}));
    EXPECT_EQ(state.lastRecordEnd, (16u + 16u) + (16u + 2u + 3u * 8u));  // the points record counts
}

TEST_F(PolygonTest, CountBeyondTheBlockSendsOnlyWhatItHolds) {
    // The reader keeps room for at most 65535 points, whatever the atom says.
    DrawWithPoints(2, 1, 70000);
    uint32_t total = 0;
    for (uint32_t size : RunSizes()) total += size;
    // The count announced in object 775 and the points sent in the runs have to agree: 511 full
    // runs and one of 127 points make 65535.
    EXPECT_EQ(total / 8, 65535u);
    EXPECT_EQ(CallsOf(OutGraphicObject)[1].Word(4), 65535);
}

}  // namespace
}  // namespace ppt95::draw
