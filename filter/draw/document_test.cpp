// Whole documents from the writer, pulled out section by section.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"
#include "tests/support/pulled_document.h"
#include "tests/support/real_presentation.h"

namespace ppt95::draw {
namespace {

using writer::ByteOrder;

// Builds a plan whose two slides share colours but not content. The first slide holds a line and a
// shape of kind 0, which is drawn as a diamond, and the second holds just an arc, so a trace line
// from one slide cannot come from the other.
writer::DocumentPlan TwoSlides() {
    writer::DocumentPlan plan;
    writer::SlidePlan first;
    first.identifier = 256;
    first.colours = {{0, 0, 0}, {255, 255, 255}};
    first.content.push_back(writer::LineItem{{10, 20, 30, 40}, {}});
    first.content.push_back(writer::ShapeItem{{.kind = 0, .adjust = 5400, .box = {1000, 2000, 5000, 4000}}, {}, {}});
    // The copy carries over the colours; the assignment to content below replaces the copied line
    // and shape instead of adding to them.
    writer::SlidePlan second = first;
    second.identifier = 257;
    second.content = {writer::ArcItem{{.box = {1000, 2000, 5000, 4000}, .start = 160, .sweep = 1600, .rotation = 480},
                                      {.fillOff = 1}}};
    plan.slides = {first, second};
    return plan;
}

struct Pulled {
    host::RunResult result;
    std::string trace;
};

Pulled PullStream(host::Bytes stream) {
    const testing::PulledDocument pulled = testing::PullStream(std::move(stream));
    return Pulled{pulled.result, pulled.Trace()};
}

Pulled Pull(const writer::DocumentPlan &plan, ByteOrder order) {
    return PullStream(writer::BuildDocumentStream(plan, order));
}

// Counts matches of a substring, not of whole lines, so a prefix such as "OutPaletteBegin" matches
// whatever arguments follow it.
size_t Count(const std::string &trace, const std::string &line) {
    size_t count = 0;
    for (size_t at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1)) ++count;
    return count;
}

TEST(DrawnDocument, EverySlideIsDrawnInItsOwnSection) {
    const Pulled little = Pull(TwoSlides(), ByteOrder::kLittle);
    EXPECT_EQ(little.result.sections, 2);
    EXPECT_FALSE(little.result.callLimitReached);
    EXPECT_EQ(Count(little.trace, "OutGraphicObject 773 16 {10 20 30 40}"), 1u);
    // Four corners of eight bytes make the 32 bytes, running clockwise from the top middle of the
    // box.
    EXPECT_EQ(Count(little.trace, "OutGraphicObject 787 32 {3000 2000 5000 3000 3000 4000 1000 3000}"), 1u);
    // The host's angles are tenths of a degree and the file's are sixteenths: start 160 gives 100,
    // and the end, 160 + 1600 = 1760, gives 1100. The rotation of 480 is not part of this record.
    EXPECT_EQ(Count(little.trace, "OutGraphicObject 788 24 {1000 2000 5000 4000 100 1100}"), 1u);
    // A section break stands between slides, so two sections give one break.
    EXPECT_EQ(Count(little.trace, "OutBreak 3 0"), 1u);
    // The line is drawn before the next slide begins, the arc after it.
    EXPECT_LT(little.trace.find("OutGraphicObject 773"), little.trace.find("OutBreak 3 0"));
    EXPECT_GT(little.trace.find("OutGraphicObject 788"), little.trace.find("OutBreak 3 0"));
}

TEST(DrawnDocument, BothByteOrdersGiveTheSameTrace) {
    const Pulled little = Pull(TwoSlides(), ByteOrder::kLittle);
    const Pulled big = Pull(TwoSlides(), ByteOrder::kBig);
    EXPECT_EQ(big.result.sections, little.result.sections);
    EXPECT_EQ(big.trace, little.trace);
}

// A master skipped at the very end of the document leaves the reader on the
// document's end: the slides that follow their master must still be drawn.
TEST(DrawnDocument, MasterListAtTheDocumentEndLosesNoSlide) {
    writer::DocumentPlan plan = writer::SampleDocument();
    // Without the closing atom nothing follows the master list. The plan is shared by both passes
    // of the loop, so the flag has to be put back at the end of each pass.
    plan.documentEndAtom = false;
    for (ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
        const Pulled pulled = Pull(plan, order);
        EXPECT_EQ(pulled.result.sections, writer::kSampleSlideCount);
        EXPECT_EQ(Count(pulled.trace, "OutBreak 3 0"), static_cast<size_t>(writer::kSampleSlideCount - 1));
        plan.documentEndAtom = true;
        // The same plan with the closing atom serves as the reference: its presence must not
        // change a single call.
        EXPECT_EQ(pulled.trace, Pull(plan, order).trace);
        plan.documentEndAtom = false;
    }
}

TEST(DrawnDocument, RealPresentationHasOneSectionPerSlide) {
    const Pulled real = PullStream(testing::RealDocumentStream());
    EXPECT_GT(real.result.sections, 0);
    EXPECT_FALSE(real.result.callLimitReached);
    // The pull has to stop because the data or the slides ran out, not because the call limit cut
    // it short.
    EXPECT_TRUE(real.result.endOfData || real.result.slidesOver);
    const size_t sections = static_cast<size_t>(real.result.sections);
    EXPECT_EQ(Count(real.trace, "OutPaletteBegin"), sections);
    EXPECT_EQ(Count(real.trace, "OutGraphicSectionInfo"), sections);
    EXPECT_EQ(Count(real.trace, "OutBreak 3 0"), sections - 1);
    // Attribute 257 is the pen, a record of four 32-bit words, so at least one object was styled.
    EXPECT_GT(Count(real.trace, "OutGraphicAttr 257 16"), 0u);
}

}  // namespace
}  // namespace ppt95::draw
