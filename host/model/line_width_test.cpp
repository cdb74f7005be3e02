// The author's line widths travel through the opt-in extension: a host that
// does not ask sees the calls it always saw; one that asks gets the width
// right after each pen that draws, and the model draws with it.
#include <gtest/gtest.h>

#include <map>
#include <set>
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

// Set well away from the ids of the host's own calls, so that the width calls can be told apart
// and taken out of the trace again.
constexpr int kLineWidthCallId = 1000 + OutLineWidth;
constexpr uint32_t kPenAttr = 257;
constexpr uint32_t kPenNone = 5;

// The width comes by value and is recorded as the call's first argument, where the test reads it
// back. The first user word holds the address of the recorder.
int32_t RecordLineWidth(uint32_t width, UserWord userWord1, UserWord) {
    reinterpret_cast<host::RecordingHost *>(userWord1)->Record(kLineWidthCallId, {width});
    return 0;
}

// The width routine must be set before `Run`, or the first pens would pass without it. The calls
// are read after the session has ended.
std::vector<host::Call> Pull(const host::Bytes &stream, bool withExtension) {
    auto file = host::MemoryFile::Stream(stream);
    host::RecordingHost recorder;
    {
        host::FilterSession session(recorder);
        if (withExtension) VwSetExtensionRtn(OutLineWidth, reinterpret_cast<VwRoutine>(&RecordLineWidth), session.instance());
        session.Run(file->file());
    }
    return recorder.calls();
}

// The style is the first two bytes of the pen record, low byte first: 05 00 gives 5, which is
// `kPenNone`. A record shorter than four bytes gives 0 and so counts as a pen that draws, for
// which a width is then demanded.
uint32_t PenStyleOf(const host::Call &call) {
    return call.record.size() >= 4 ? uint32_t(call.record[0]) | uint32_t(call.record[1]) << 8 : 0;
}

TEST(LineWidth, AHostThatDoesNotAskSeesTheSameCallsAndOneThatAsksGetsAWidthAfterEveryPenThatDraws) {
    const host::Bytes stream = testing::RealDocumentStream();
    const std::vector<host::Call> plain = Pull(stream, false);
    const std::vector<host::Call> extended = Pull(stream, true);
    std::vector<host::Call> withoutWidths;
    std::set<uint32_t> widths;
    for (size_t index = 0; index < extended.size(); ++index) {
        const host::Call &call = extended[index];
        // A pen of style `kPenNone` draws nothing, so no width is demanded after it.
        const bool drawingPen = call.id == OutGraphicAttr && !call.args.empty() && call.args[0] == kPenAttr &&
                                PenStyleOf(call) != kPenNone;
        if (drawingPen) {
            // The last call of the trace has none after it, so a drawing pen there must stop the
            // test before the next element is read.
            ASSERT_LT(index + 1, extended.size());
            EXPECT_EQ(extended[index + 1].id, kLineWidthCallId) << "no width after the pen at call " << index;
        }
        if (call.id != kLineWidthCallId) {
            withoutWidths.push_back(call);
            continue;
        }
        // Collected as a set: the test asks which widths occur, not how often.
        widths.insert(call.args.at(0));
    }
    // The real presentation's lines are drawn with the first three widths only.
    EXPECT_EQ(widths, (std::set<uint32_t>{8, 16, 24}));
    EXPECT_EQ(host::TraceOf(withoutWidths), host::TraceOf(plain));
}

// A failed load is reported but does not stop the test. The caller then gets whatever document the
// failure left and fails on its shapes.
model::Document Load(const writer::DocumentPlan &plan) {
    const model::LoadResult loaded =
        model::LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(plan, writer::ByteOrder::kLittle)));
    EXPECT_EQ(loaded.failure, model::Failure::None) << loaded.reason;
    return loaded.document;
}

// Takes the shapes that lie directly on the slides, in document order, and passes over groups. The
// width test relies on that order to find the case a shape belongs to.
std::vector<model::Shape> ShapesOf(const model::Document &document) {
    std::vector<model::Shape> shapes;
    for (const model::Slide &slide : document.slides) {
        for (const model::Item &item : slide.items) {
            if (const auto *shape = std::get_if<model::Shape>(&item)) shapes.push_back(*shape);
        }
    }
    return shapes;
}

TEST(LineWidth, EachWidthIndexOfAWrittenLineArcAndBoxGivesTheAuthorsWidth) {
    struct Case {
        uint8_t index;
        int32_t width;  // document units, 8 a point
    };
    // At 8 units a point, index 3 gives 3.75 points and index 6 gives 9.375. Indices 11 and 255
    // are expected to fall back to 8 units, one point.
    const Case cases[] = {{0, 8}, {1, 16}, {2, 24}, {3, 30}, {6, 75}, {7, 16}, {10, 45}, {11, 8}, {255, 8}};
    writer::SlidePlan slide;
    slide.identifier = 256;
    slide.colours = {{0, 0, 0}, {255, 255, 255}};
    // Each case adds a line, an arc and a box, in this order, with the same style.
    for (const Case &c : cases) {
        const writer::StyleFields style{.lineWidthIndex = c.index, .fillOff = 1};
        slide.content.push_back(writer::LineItem{{100, 200, 1100, 200}, style});
        slide.content.push_back(writer::ArcItem{{{100, 300, 1100, 900}, 0, 1440, 0, 0}, style});
        slide.content.push_back(writer::ShapeItem{{.kind = 1, .box = {100, 1000, 1100, 1500}}, style, std::nullopt});
    }
    writer::DocumentPlan plan;
    plan.slides = {slide};
    const std::vector<model::Shape> shapes = ShapesOf(Load(plan));
    // With 9 cases there must be 27 shapes. This has to hold before the loop divides by 3: shape
    // 13 belongs to case 4, width index 6, and is its object 1, the arc.
    ASSERT_EQ(shapes.size(), 3 * std::size(cases));
    for (size_t index = 0; index < shapes.size(); ++index) {
        const Case &c = cases[index / 3];
        EXPECT_EQ(shapes[index].pen.width, c.width) << "index " << int(c.index) << ", object " << index % 3;
    }
}

// Connectors of the real presentation's diagrams, as the author drew them:
// 2 points, the links of the web history slide 3, its thin pointers 1.
TEST(LineWidth, TheRealPresentationsConnectorsHaveTheirAuthorsWidths) {
    const model::LoadResult loaded = model::Load(std::filesystem::path(testing::kRealPresentationPath));
    ASSERT_EQ(loaded.failure, model::Failure::None) << loaded.reason;
    // A set per slide, so the checks below compare the distinct widths of its lines. A slide
    // without lines gives an empty set, which fails its check.
    std::map<int, std::set<int32_t>> lineWidths;
    for (const model::Slide &slide : loaded.document.slides) {
        for (const model::Item &item : slide.items) {
            const auto *shape = std::get_if<model::Shape>(&item);
            // Lines without a pen are left out, as their width is not seen, and so are lines
            // inside groups.
            if (shape && shape->kind == model::ShapeKind::Line && shape->pen.style != model::PenStyle::None)
                lineWidths[slide.number].insert(shape->pen.width);
        }
    }
    EXPECT_EQ(lineWidths[15], (std::set<int32_t>{16}));
    EXPECT_EQ(lineWidths[24], (std::set<int32_t>{8, 16}));
    EXPECT_EQ(lineWidths[39], (std::set<int32_t>{16, 24}));
}

}  // namespace
}  // namespace ppt95
