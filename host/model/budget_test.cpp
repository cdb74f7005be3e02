// A load under a time budget: past it, the file fails as timed out with the
// budget and the place it was reached in words, whichever check saw it (the
// session between the filter's reads, or the builder's routines within one),
// and a load without a budget reads everything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/model/builder.h"
#include "host/model/load.h"
#include "host/session.h"
#include "host/writer/compound_writer.h"
#include "host/writer/hostile_files.h"
#include "tests/support/real_presentation.h"

namespace ppt95::model {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int kManySlides = 5010;
constexpr int kSomeSlides = 500;  // far more than a tiny budget reads
constexpr int kFewSlides = 3;
constexpr double kTinyBudget = 0.001;

std::vector<uint8_t> DeckWith(int slides) {
    return writer::CompoundFileBytes(
        writer::BuildStreamSet(writer::SampleDocumentWithSlides(slides), writer::ByteOrder::kLittle));
}

LoadOptions Budgeted(std::vector<int> slides, const host::Deadline &deadline) {
    LoadOptions options;
    options.slides = std::move(slides);
    options.deadline = deadline;
    return options;
}

struct BudgetCase {
    const char *name;
    std::vector<int> slides;
};

const BudgetCase kSelections[] = {
    {"EverySlide", {}},
    {"ForwardThenBack", {kSomeSlides, 2}},
};

class TinyBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(TinyBudget, FailsAsTimedOutSayingWhereAndKeepsNothing) {
    const LoadResult failed = LoadBytes(DeckWith(kSomeSlides), Budgeted(GetParam().slides, host::Deadline::In(kTinyBudget)));
    EXPECT_EQ(failed.failure, Failure::TimedOut);
    EXPECT_THAT(failed.reason, StartsWith("took longer than its time budget of 0.001 s "));
    EXPECT_TRUE(failed.document.slides.empty());
}

TEST_P(TinyBudget, ASpentBudgetFailsBeforeTheFilterReads) {
    const LoadResult failed = LoadBytes(DeckWith(kFewSlides), Budgeted(GetParam().slides, host::Deadline::Remaining(2, 0)));
    EXPECT_EQ(failed.failure, Failure::TimedOut);
    EXPECT_EQ(failed.reason, "took longer than its time budget of 2 s while opening the presentation");
}

INSTANTIATE_TEST_SUITE_P(Slides, TinyBudget, ::testing::ValuesIn(kSelections),
                         [](const ::testing::TestParamInfo<BudgetCase> &param) { return std::string(param.param.name); });

TEST(Budget, ThousandsOfSlidesFailATinyBudgetAndAreReadWithoutOne) {
    const std::vector<uint8_t> many = DeckWith(kManySlides);
    const LoadResult failed = LoadBytes(many, Budgeted({}, host::Deadline::In(kTinyBudget)));
    EXPECT_EQ(failed.failure, Failure::TimedOut);
    EXPECT_THAT(failed.reason, StartsWith("took longer than its time budget of 0.001 s while "));
    const LoadResult whole = LoadBytes(many);
    ASSERT_EQ(whole.failure, Failure::None) << whole.reason;
    EXPECT_EQ(whole.document.slides.size(), static_cast<size_t>(kManySlides));
    EXPECT_EQ(whole.document.slides.back().number, kManySlides);
}

// The builder's own check, with a session that has none: a routine past the
// deadline fails behind the wall, and the filter is answered "stop".
TEST(Budget, TheBuildersRoutinesStopAPassedDeadlineWithinARead) {
    host::CompoundFile::OpenResult opened = host::CompoundFile::OpenPath(ppt95::testing::kRealPresentationPath);
    ASSERT_TRUE(opened.file) << opened.message;
    Document document;
    DocumentBuilder builder(document, kDefaultMemoryLimit, host::Deadline::Remaining(0.5, 0));
    host::FilterSession session(builder);
    const host::RunResult run = session.Run(opened.file->file());
    EXPECT_EQ(run.end, host::SectionEnd::HostFailed);
    EXPECT_TRUE(builder.outOfTime());
    EXPECT_EQ(builder.failureReason(), "took longer than its time budget of 0.5 s");
}

TEST(Budget, AMemoryLimitIsNoTimeOut) {
    const LoadResult failed = LoadBytes(DeckWith(kFewSlides), [] {
        LoadOptions options = Budgeted({}, host::Deadline::In(3600));
        options.memoryLimit = 0;
        return options;
    }());
    EXPECT_EQ(failed.failure, Failure::ReadFailed);
    EXPECT_THAT(failed.reason, HasSubstr("the limit of 0 bytes"));
}

}  // namespace
}  // namespace ppt95::model
