// Drawing under a time budget: past it the conversion stops between pages or
// items, fails in words with the slide it had reached, and leaves nothing of
// the document in the folder, whatever the target.
#include "convert/conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/hostile_files.h"
#include "render/sample_slides.h"
#include "render/test_support.h"

namespace ppt95::render {
namespace {

using namespace testing;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr int kSomeSlides = 500;
constexpr double kLowDpi = 8;  // small pages: the time goes into their number

std::vector<std::string> NamesIn(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
    return names;
}

struct TargetCase {
    const char *name;
    convert::Target target;
    bool htmlFolder;
};

const TargetCase kTargets[] = {
    {"Pdf", convert::Target::Pdf, false},   {"Png", convert::Target::Png, false},         {"Svg", convert::Target::Svg, false},
    {"HtmlPage", convert::Target::Html, false}, {"HtmlFolder", convert::Target::Html, true},
};

convert::Options OptionsFor(const TargetCase &target, const host::Deadline &deadline) {
    convert::Options options;
    options.target = target.target;
    options.htmlFolder = target.htmlFolder;
    options.dpi = kLowDpi;
    options.deadline = deadline;
    return options;
}

class DrawingBudget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(DrawingBudget, ASpentBudgetStopsBeforeTheFirstPageAndLeavesNothing) {
    ScratchFolder scratch;
    const convert::Result result =
        convert::ConvertToFolder(SampleDocument(), scratch.path(), "sample", OptionsFor(GetParam(), host::Deadline::Remaining(1, 0)));
    EXPECT_TRUE((result.failure == host::Failure::TimedOut));
    EXPECT_EQ(result.reason, "took longer than its time budget of 1 s while drawing slide 1");
    EXPECT_THAT(result.files, IsEmpty());
    EXPECT_THAT(NamesIn(scratch.path()), IsEmpty());
}

TEST_P(DrawingBudget, ADistantBudgetDrawsEverything) {
    ScratchFolder scratch;
    const convert::Result result =
        convert::ConvertToFolder(SampleDocument(), scratch.path(), "sample", OptionsFor(GetParam(), host::Deadline::In(3600)));
    EXPECT_FALSE((result.failure == host::Failure::TimedOut));
    EXPECT_EQ(result.reason, "");
    EXPECT_FALSE(result.files.empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, DrawingBudget, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<TargetCase> &param) { return std::string(param.param.name); });

// Hundreds of small pages pass a tiny budget part way: what was written of
// the document before is removed again with the page being drawn. (One
// test over every target: the deck is loaded once.)
TEST(DrawingBudget, ABudgetPassedPartWayRemovesWhatWasWritten) {
    const model::LoadResult loaded = model::LoadBytes(writer::CompoundFileBytes(
        writer::BuildStreamSet(writer::SampleDocumentWithSlides(kSomeSlides), writer::ByteOrder::kLittle)));
    ASSERT_EQ(loaded.failure, model::Failure::None) << loaded.reason;
    for (const TargetCase &target : kTargets) {
        SCOPED_TRACE(target.name);
        ScratchFolder scratch;
        const convert::Result result =
            convert::ConvertToFolder(loaded.document, scratch.path(), "many", OptionsFor(target, host::Deadline::In(0.01)));
        EXPECT_TRUE((result.failure == host::Failure::TimedOut));
        EXPECT_THAT(result.reason, StartsWith("took longer than its time budget of 0.01 s while drawing slide "));
        EXPECT_THAT(result.files, IsEmpty());
        EXPECT_THAT(NamesIn(scratch.path()), IsEmpty());
    }
}

// One page at a high resolution: the budget stops it between
// its items, before it is encoded.
TEST(DrawingBudget, ALargePageStopsWithinTheBudget) {
    ScratchFolder scratch;
    convert::Options options;
    options.target = convert::Target::Png;
    options.dpi = 600;
    options.deadline = host::Deadline::In(0.001);
    const convert::Result result = convert::ConvertToFolder(SampleDocument(), scratch.path(), "sample", options);
    EXPECT_TRUE((result.failure == host::Failure::TimedOut));
    EXPECT_THAT(result.reason, StartsWith("took longer than its time budget of 0.001 s while drawing slide "));
    EXPECT_THAT(NamesIn(scratch.path()), IsEmpty());
}

}  // namespace
}  // namespace ppt95::render
