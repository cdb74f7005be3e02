// A file's time budget: what counts as none, what has passed, how it is told,
// and the session that stops pulling sections once it has passed.
#include "host/deadline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"

namespace ppt95::host {
namespace {

constexpr double kLongBudget = 3600;  // an hour: never passes while a test runs

// The name becomes the last part of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct NoBudgetCase {
    const char *name;
    double seconds;
};

// None of these is a finite amount above zero. NaN needs its own row because ordered comparisons
// with it are false, so a test such as seconds <= 0 would let it through.
const NoBudgetCase kNoBudget[] = {
    {"Zero", 0},
    {"Negative", -1},
    {"NotANumber", std::nan("")},
    {"Infinite", std::numeric_limits<double>::infinity()},
};

class NoBudget : public ::testing::TestWithParam<NoBudgetCase> {};

TEST_P(NoBudget, NeverPassesNorThrows) {
    const Deadline deadline = Deadline::In(GetParam().seconds);
    EXPECT_FALSE(deadline.set());
    EXPECT_FALSE(deadline.Passed());
    EXPECT_NO_THROW(deadline.Check());
}

INSTANTIATE_TEST_SUITE_P(Budgets, NoBudget, ::testing::ValuesIn(kNoBudget),
                         [](const ::testing::TestParamInfo<NoBudgetCase> &param) { return std::string(param.param.name); });

TEST(Deadline, ABudgetLeftPassesOnlyWhenSpent) {
    EXPECT_FALSE(Deadline::In(kLongBudget).Passed());
    EXPECT_FALSE(Deadline::Remaining(kLongBudget, kLongBudget).Passed());
    // With a real budget of 2 s, a NaN left over counts as spent, whereas a NaN budget given to In
    // counts as none.
    for (double left : {0.0, -2.0, std::nan("")}) {
        const Deadline spent = Deadline::Remaining(2, left);
        EXPECT_TRUE(spent.set()) << left;
        EXPECT_TRUE(spent.Passed()) << left;
        EXPECT_EQ(spent.seconds(), 2) << left;  // the message names the budget, not what was left
    }
    // The first argument decides whether there is a budget at all: with 0 there, having nothing
    // left does not count as spent.
    EXPECT_FALSE(Deadline::Remaining(0, 0).set());
}

TEST(Deadline, ASpentBudgetSaysSoInWords) {
    const Deadline spent = Deadline::Remaining(120, 0);
    EXPECT_EQ(spent.Exceeded(), "took longer than its time budget of 120 s");
    EXPECT_EQ(Deadline::Remaining(0.001, 0).Exceeded(), "took longer than its time budget of 0.001 s");
    try {
        spent.Check();
        ADD_FAILURE() << "a spent budget did not throw";
    } catch (const BudgetExceeded &error) {
        EXPECT_STREQ(error.what(), "took longer than its time budget of 120 s");
    }
}

TEST(DeadlineCheck, LooksAtTheClockWithinItsStepsAndNeverWithoutABudget) {
    // The budget is spent before the first step, so one full round of steps must contain a look at
    // the clock; which step looks is left open.
    DeadlineCheck spent(Deadline::Remaining(1, 0));
    EXPECT_THROW(
        for (int step = 0; step < DeadlineCheck::kStepsPerLook; ++step) spent.Step(), BudgetExceeded);
    // The braces matter: with parentheses around Deadline() this line would declare a function.
    DeadlineCheck none{Deadline()};
    EXPECT_NO_THROW(for (int step = 0; step < 4 * DeadlineCheck::kStepsPerLook; ++step) none.Step());
}

// The session on its own: a deadline that has passed stops it before the
// filter is asked to read, and the host never fails.
TEST(SessionDeadline, APassedDeadlineEndsTheRunBeforeAnyRead) {
    auto container = MemoryFile::Container(writer::BuildStreamSet(writer::SampleDocument(), writer::ByteOrder::kLittle));
    RecordingHost recorder;
    FilterSession session(recorder);
    // Must come before Run, which is where the deadline is looked at.
    session.SetDeadline(Deadline::Remaining(1, 0));
    const RunResult run = session.Run(container->file());
    EXPECT_EQ(run.openStatus, VwStatusOk);
    EXPECT_EQ(run.end, SectionEnd::OutOfTime);
    EXPECT_TRUE(run.outOfTime);
    EXPECT_EQ(run.readCalls, 0);
    EXPECT_FALSE(run.hostFailed);
}

TEST(SessionDeadline, ADistantDeadlineChangesNothing) {
    auto container = MemoryFile::Container(writer::BuildStreamSet(writer::SampleDocument(), writer::ByteOrder::kLittle));
    // Each session gets a container of its own, so nothing one run does to its file can reach the
    // other.
    auto again = MemoryFile::Container(writer::BuildStreamSet(writer::SampleDocument(), writer::ByteOrder::kLittle));
    RecordingHost free;
    RecordingHost budgeted;
    FilterSession unlimited(free);
    FilterSession limited(budgeted);
    limited.SetDeadline(Deadline::In(kLongBudget));
    const RunResult whole = unlimited.Run(container->file());
    const RunResult timed = limited.Run(again->file());
    EXPECT_EQ(timed.end, whole.end);
    // Pins the run to the whole document; comparing the two runs alone would also pass if both
    // stopped early in the same way.
    EXPECT_EQ(timed.sections, writer::kSampleSlideCount);
    EXPECT_EQ(budgeted.Trace(), free.Trace());
}

}  // namespace
}  // namespace ppt95::host
