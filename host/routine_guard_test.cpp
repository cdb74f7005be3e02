// The wall at the output routines: whatever a routine throws stays on the
// host's side, is described in words, and silences the routine from then on.
#include "host/routine_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace ppt95::host {
namespace {

// Stands in for a real host: body is what the routine runs, and calls counts how often the guard
// let it through.
struct Host {
    RoutineFailure failure;
    std::function<void()> body;
    int calls = 0;
};

Host &HostOf(UserWord word) { return *reinterpret_cast<Host *>(word); }
RoutineFailure &FailureOf(UserWord word) { return HostOf(word).failure; }

int32_t Break(uint32_t, uint32_t, UserWord u1, UserWord) {
    Host &host = HostOf(u1);
    // Counted before the body runs, so a run that throws is counted too.
    ++host.calls;
    host.body();
    return 0;
}

// Differs from the 0 that Break returns itself, so a test can tell which of the two answered.
constexpr int32_t kStop = 1;
using GuardedBreak = GuardedRoutine<&Break, &FailureOf, kStop>;

struct ThrowCase {
    const char *name;
    std::function<void()> body;
    const char *description;
};

// The limit case also checks the order of handlers: LimitExceeded is a bad_alloc, and a bad_alloc
// handler placed first would hide its message. The thrown int reaches only the catch-all.
const ThrowCase kThrows[] = {
    {"OutOfMemory", [] { throw std::bad_alloc(); }, "ran out of memory"},
    {"PastALimit", [] { throw LimitExceeded("needs more memory than the limit of", 4096); },
     "needs more memory than the limit of 4096 bytes"},
    {"StandardError", [] { throw std::runtime_error("no such font"); }, "failed (no such font)"},
    {"AnythingElse", [] { throw 7; }, "failed for an unknown reason"},
};

class Thrown : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(Thrown, IsKeptDescribedAndStopsEveryLaterCall) {
    Host host;
    host.body = GetParam().body;
    const auto user = reinterpret_cast<UserWord>(&host);
    EXPECT_EQ(GuardedBreak::Call(10, 0, user, 0), kStop);
    ASSERT_TRUE(host.failure.failed());
    EXPECT_EQ(DescribeFailure(host.failure), GetParam().description);
    // Answered from the kept failure without entering Break, which is why the count below stays at
    // 1.
    EXPECT_EQ(GuardedBreak::Call(10, 0, user, 0), kStop);
    EXPECT_EQ(host.calls, 1) << "a routine ran again after it failed";
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Exceptions, Thrown, ::testing::ValuesIn(kThrows),
                         [](const ::testing::TestParamInfo<ThrowCase> &param) { return std::string(param.param.name); });

TEST(RoutineGuard, PassesTheRoutinesOwnAnswerWhileNothingFails) {
    Host host;
    // An empty std::function would throw when called, so a body that does nothing is needed here.
    host.body = [] {};
    EXPECT_EQ(GuardedBreak::Call(3, 0, reinterpret_cast<UserWord>(&host), 0), 0);
    EXPECT_FALSE(host.failure.failed());
    EXPECT_EQ(DescribeFailure(host.failure), "");
}

}  // namespace
}  // namespace ppt95::host
