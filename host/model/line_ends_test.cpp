// Line ends travel through the opt-in extension: a host that does not ask
// sees the calls it always saw; one that asks gets each line's heads right
// after the line's pen, and the model keeps them on the line's shape.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "host/model/load.h"
#include "host/writer/atoms.h"
#include "host/writer/compound_writer.h"
#include "host/writer/presentation.h"
#include "tests/support/pulled_document.h"
#include "tests/support/real_presentation.h"

namespace ppt95 {
namespace {

using model::LineEnd;
using model::LineEndKind;

// Calls of the extension are recorded beside the host's own under an id no
// output routine has.
constexpr int kLineEndsCallId = 1000 + OutLineEnds;
// An `OutGraphicAttr` call with this as its first argument sets the pen. The other attributes it
// sets must not be followed by line ends.
constexpr uint32_t kPenAttr = 257;

// The first user word holds the address of the `RecordingHost`, so the routine reaches its
// recorder without a global. The call is recorded with no arguments, and the bytes of the record
// are copied into it, so the trace does not depend on how long the caller keeps the record.
int32_t RecordLineEnds(const void *record, UserWord userWord1, UserWord) {
    auto *recorder = reinterpret_cast<host::RecordingHost *>(userWord1);
    host::Call &call = recorder->Record(kLineEndsCallId, {});
    const auto *bytes = static_cast<const uint8_t *>(record);
    call.record.assign(bytes, bytes + sizeof(LineEndsRecord));
    return 0;
}

// Runs the whole stream through one filter session and returns the host's calls in order. The
// extension is set before `Run`, so it is in place from the first pen on.
std::vector<host::Call> Pull(const host::Bytes &stream, bool withExtension) {
    auto file = host::MemoryFile::Stream(stream);
    host::RecordingHost recorder;
    {
        // The session ends with this block, before the calls are returned, so a call made while it
        // closes would be in the trace too.
        host::FilterSession session(recorder);
        if (withExtension) {
            VwSetExtensionRtn(OutLineEnds, reinterpret_cast<VwRoutine>(&RecordLineEnds), session.instance());
        }
        session.Run(file->file());
    }
    return recorder.calls();
}

TEST(LineEnds, AHostThatDoesNotAskSeesTheSameCallsAndOneThatAsksGetsThemAfterEachPen) {
    const host::Bytes stream = testing::RealDocumentStream();
    const std::vector<host::Call> plain = Pull(stream, false);
    const std::vector<host::Call> extended = Pull(stream, true);

    // The extended trace without its line end calls must equal the plain trace, which shows that
    // the extension only inserts calls and neither changes nor reorders the others.
    std::vector<host::Call> withoutEnds;
    int ends = 0;
    for (size_t index = 0; index < extended.size(); ++index) {
        if (extended[index].id != kLineEndsCallId) {
            withoutEnds.push_back(extended[index]);
            continue;
        }
        ++ends;
        // The check below looks at the call before this one, so a line end call at index 0 has to
        // stop the test here.
        ASSERT_GT(index, 0u);
        const host::Call &before = extended[index - 1];
        EXPECT_EQ(before.id, OutGraphicAttr);
        // A call without arguments counts as 0, which is not the pen attribute, so it fails the
        // check instead of being read past its end.
        EXPECT_EQ(before.args.empty() ? 0u : before.args[0], kPenAttr) << "line ends at call " << index;
    }
    // Without this the test would also pass if the extension were never called.
    EXPECT_GT(ends, 0);
    EXPECT_EQ(host::TraceOf(withoutEnds), host::TraceOf(plain));
}

// Heads per slide of the real presentation, as its line end atoms give them:
// arrowheads at the start and at the end of its connectors and curves.
struct SlideHeads {
    int starts = 0;
    int ends = 0;
    bool operator==(const SlideHeads &) const = default;
};

// A slide gets an entry only when an arrow is met on it, since `heads[number]` is touched nowhere
// else. Comparing the whole map therefore also proves that the slides not listed have no heads.
// Shapes inside a group count towards the slide that holds the group.
std::map<int, SlideHeads> HeadsPerSlide(const model::Document &document) {
    std::map<int, SlideHeads> heads;
    auto count = [&](int number, const model::Shape &shape) {
        // The real presentation is expected to have arrows only. A round end would be missed by
        // the counts below, so it fails here.
        EXPECT_NE(shape.ends.start.kind, LineEndKind::Round);
        EXPECT_NE(shape.ends.end.kind, LineEndKind::Round);
        if (shape.ends.start.kind == LineEndKind::Arrow) ++heads[number].starts;
        if (shape.ends.end.kind == LineEndKind::Arrow) ++heads[number].ends;
    };
    for (const model::Slide &slide : document.slides) {
        for (const model::Item &item : slide.items) {
            if (const auto *shape = std::get_if<model::Shape>(&item)) count(slide.number, *shape);
            if (const auto *group = std::get_if<model::Group>(&item)) {
                for (const model::Shape &shape : group->shapes) count(slide.number, shape);
            }
        }
    }
    return heads;
}

TEST(LineEnds, EveryDiagramOfTheRealPresentationHasItsHeadsAndNoOtherSlideHasAny) {
    const model::LoadResult loaded = model::Load(std::filesystem::path(testing::kRealPresentationPath));
    ASSERT_EQ(loaded.failure, model::Failure::None) << loaded.reason;
    // Each entry is a slide number with its starts and ends: slide 29 has three arrows at line
    // starts and three at line ends, slide 7 none at starts and five at ends.
    const std::map<int, SlideHeads> expected = {
        {7, {0, 5}},  {8, {0, 2}},  {15, {0, 3}}, {24, {0, 4}},
        {29, {3, 3}}, {36, {0, 2}}, {39, {3, 7}},
    };
    EXPECT_EQ(HeadsPerSlide(loaded.document), expected);
}

// ---- Written documents ----------------------------------------------------------

constexpr int32_t kThinPen = 16;   // width index 1: the author's 2 points
constexpr int32_t kThickPen = 75;  // width index 6
constexpr uint8_t kThinIndex = 1;
constexpr uint8_t kThickIndex = 6;

// The item is written long after this function returns, so the lambda captures its arguments by
// value. The ends atom stands between the line and its style, and the pen width that sizes the
// heads comes only with the style.
writer::ContentItem LineWithEnds(writer::LineEndsFields ends, uint8_t widthIndex, uint8_t lineNone = 0) {
    return writer::CustomItem{[=](writer::RecordWriter &w) {
        writer::LineAtom(w, {100, 200, 1100, 200});
        writer::LineEndsAtom(w, ends);
        writer::StyleAtom(w, {.lineNone = lineNone, .lineWidthIndex = widthIndex});
    }};
}

// Writes a one-slide document around the item, loads it back and returns the first shape found.
// The failures raised here do not stop the calling test, which then goes on with a default shape.
model::Shape OnlyShape(const writer::ContentItem &item) {
    writer::DocumentPlan plan;
    writer::SlidePlan slide;
    slide.identifier = 256;
    slide.colours = {{0, 0, 0}, {255, 255, 255}};
    slide.content = {item};
    plan.slides = {slide};
    const model::LoadResult loaded =
        model::LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(plan, writer::ByteOrder::kLittle)));
    EXPECT_EQ(loaded.failure, model::Failure::None) << loaded.reason;
    for (const model::Slide &s : loaded.document.slides) {
        for (const model::Item &entry : s.items) {
            if (const auto *shape = std::get_if<model::Shape>(&entry)) return *shape;
        }
    }
    ADD_FAILURE() << "no shape";
    return {};
}

TEST(LineEnds, EachCodeOfAWrittenLineGivesItsKindSizedFromThePen) {
    const LineEnd none{};
    // At 8 units a point, 40 by 56 is 5 by 7 points. The 16-unit pen reaches just this size: 2.5
    // times 16 is 40 and 3.5 times 16 is 56.
    const LineEnd thinArrow{LineEndKind::Arrow, 40, 56};  // the least a head is: 5 by 7 points
    const LineEnd thinRound{LineEndKind::Round, 40, 56};
    // The 75-unit pen gives 187.5 and 262.5, and the expected sizes drop the half.
    const LineEnd thickArrow{LineEndKind::Arrow, 187, 262};  // 2.5 and 3.5 pen widths
    struct Case {
        writer::LineEndsFields codes;
        uint8_t widthIndex;
        model::LineEnds expected;
    };
    const Case cases[] = {
        {{0, 0}, kThinIndex, {none, none}},
        {{0, 4}, kThinIndex, {none, thinArrow}},
        {{4, 0}, kThinIndex, {thinArrow, none}},
        {{1, 1}, kThinIndex, {thinArrow, thinArrow}},
        {{2, 3}, kThinIndex, {thinRound, thinRound}},
        {{5, 255}, kThinIndex, {none, none}},  // codes no saved document uses draw nothing
        {{4, 4}, kThickIndex, {thickArrow, thickArrow}},
    };
    // The codes are cast to `int` in the message because a `uint8_t` would be printed as a
    // character.
    for (const Case &c : cases) {
        const model::Shape shape = OnlyShape(LineWithEnds(c.codes, c.widthIndex));
        EXPECT_EQ(shape.kind, model::ShapeKind::Line);
        EXPECT_EQ(shape.pen.width, c.widthIndex == kThinIndex ? kThinPen : kThickPen);
        EXPECT_EQ(shape.ends, c.expected) << int(c.codes.start) << "," << int(c.codes.end);
    }
}

TEST(LineEnds, AnInvisibleLineAndAShapeHaveNoHeadsAndCodesServeOneObjectOnly) {
    // The codes ask for an arrow at both ends, but `lineNone` is 1, so there is no pen to carry
    // them.
    EXPECT_FALSE(OnlyShape(LineWithEnds({4, 4}, kThinIndex, 1)).ends.any());
    // Codes before a box, and a line after a line that had heads, draw none.
    const writer::ContentItem boxAfterCodes = writer::CustomItem{[](writer::RecordWriter &w) {
        writer::LineAtom(w, {0, 0, 10, 10});
        writer::LineEndsAtom(w, {4, 4});
        writer::ObjectAtom(w, {.kind = 1, .box = {100, 100, 500, 500}});
        writer::StyleAtom(w, {});
    }};
    EXPECT_FALSE(OnlyShape(boxAfterCodes).ends.any());
}

TEST(LineEnds, AnOpenPointListHasItsHeadsAtItsFirstAndLastPoints) {
    // The points are written after the ends and the style, so the codes must be held until the
    // first and last points are known.
    const writer::ContentItem curve = writer::CustomItem{[](writer::RecordWriter &w) {
        writer::PolygonItem polygon = writer::MakePolygon({{0, 0}, {500, 300}, {1000, 0}}, false);
        writer::PolygonAtom(w, polygon.polygon);
        // The two codes differ, so swapped ends would fail the checks below.
        writer::LineEndsAtom(w, {4, 2});
        writer::StyleAtom(w, polygon.style);
        writer::PolygonPoints(w, polygon.points);
    }};
    const model::Shape shape = OnlyShape(curve);
    EXPECT_EQ(shape.kind, model::ShapeKind::Polyline);
    EXPECT_EQ(shape.ends.start.kind, LineEndKind::Arrow);
    EXPECT_EQ(shape.ends.end.kind, LineEndKind::Round);
}

}  // namespace
}  // namespace ppt95
