// A load that fails inside the builder's routines (here: past the model's
// memory limit) ends as a failed file with its reason and slide, and leaves
// nothing behind for the next load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/model/load.h"
#include "tests/support/real_presentation.h"

namespace ppt95::model {
namespace {

using ::testing::HasSubstr;

// Loads the real deck under different memory limits, set through the options or through the
// environment variable, and checks how a load fails and what the next one gives. The reason text
// is part of what is tested: it names the limit and the place reached, and one test reads the
// slide number back out of it.
const std::string kRealPresentation = ppt95::testing::kRealPresentationPath;
constexpr int kRealSlideCount = 42;
constexpr size_t kEnoughForTheRealPresentation = size_t{16} << 20;

// An empty list asks for every slide. An empty limit leaves the choice to the environment variable
// or the default, whereas 0 is a real limit that allows nothing.
LoadOptions Limited(std::vector<int> slides, std::optional<size_t> limit) {
    LoadOptions options;
    options.slides = std::move(slides);
    options.memoryLimit = limit;
    return options;
}

struct LimitCase {
    const char *name;
    std::vector<int> slides;
    const char *reason;
};

// No byte allowed: the document properties, which come with the first
// section whichever slides are asked for, cannot be held.
constexpr const char *kNoPropertiesHeld =
    "the presentation needs more memory than the limit of 0 bytes while reading the document properties";
// The order of slides differs, the reason does not: the properties are read first, so the load
// fails before the choice of slides matters.
const LimitCase kNothingAllowed[] = {
    {"EverySlide", {}, kNoPropertiesHeld},
    {"OneLaterSlide", {3}, kNoPropertiesHeld},
    {"ForwardThenBack", {5, 2, 3}, kNoPropertiesHeld},
};

class NothingAllowed : public ::testing::TestWithParam<LimitCase> {};

TEST_P(NothingAllowed, FailsWithItsReasonAndTheNextLoadIsWhole) {
    const LoadResult failed = Load(kRealPresentation, Limited(GetParam().slides, 0));
    EXPECT_EQ(failed.failure, Failure::ReadFailed);
    EXPECT_EQ(failed.reason, GetParam().reason);
    EXPECT_TRUE(failed.document.slides.empty());

    // Runs in the same process right after the failure and sets no limit of its own, so state left
    // behind by the failed load would show here.
    const LoadResult whole = Load(kRealPresentation);
    ASSERT_EQ(whole.failure, Failure::None) << whole.reason;
    EXPECT_EQ(whole.document.slides.size(), static_cast<size_t>(kRealSlideCount));
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Slides, NothingAllowed, ::testing::ValuesIn(kNothingAllowed),
                         [](const ::testing::TestParamInfo<LimitCase> &param) { return std::string(param.param.name); });

TEST(MemoryLimit, ALimitReachedPartWayNamesTheSlideItIsReachedIn) {
    const LoadResult enough = Load(kRealPresentation, Limited({}, kEnoughForTheRealPresentation));
    ASSERT_EQ(enough.failure, Failure::None) << enough.reason;
    EXPECT_EQ(enough.document.slides.size(), static_cast<size_t>(kRealSlideCount));

    // Fail in slide N, then read slides 1 to N-1 alone under the same limit: they fit.
    constexpr size_t kPartWay = 40000;
    const LoadResult failed = Load(kRealPresentation, Limited({}, kPartWay));
    ASSERT_EQ(failed.failure, Failure::ReadFailed);
    const std::string marker = "while reading slide ";
    const size_t at = failed.reason.find(marker);
    // Must hold before the number is cut out: npos plus the marker's length would wrap to a
    // meaningless position.
    ASSERT_NE(at, std::string::npos) << failed.reason;
    const int slide = std::stoi(failed.reason.substr(at + marker.size()));
    // Also guards the list built below: with slide 1 it would be empty, which asks for every slide
    // instead of none.
    ASSERT_GT(slide, 1) << failed.reason;
    ASSERT_LT(slide, kRealSlideCount) << failed.reason;
    std::vector<int> before;
    // If the reason names slide 7, this collects 1 to 6.
    for (int number = 1; number < slide; ++number) before.push_back(number);
    const LoadResult fits = Load(kRealPresentation, Limited(before, kPartWay));
    EXPECT_EQ(fits.failure, Failure::None) << fits.reason;
    EXPECT_EQ(fits.document.slides.size(), before.size());
}

// The environment sets the limit for every load that does not set its own.
class MemoryLimitVariable : public ::testing::Test {
protected:
    // The environment belongs to the process, so a value left set would limit later tests as well.
    void TearDown() override { ::unsetenv(kMemoryLimitVariable); }
    static LoadResult LoadWith(const char *value, std::optional<size_t> own = std::nullopt) {
        ::setenv(kMemoryLimitVariable, value, 1);
        return Load(kRealPresentation, Limited({}, own));
    }
};

TEST_F(MemoryLimitVariable, IsASizeInBytesWithAnOptionalMultiple) {
    struct Case {
        const char *value;
        Failure failure;
        const char *reason;
    };
    // K, M and G multiply by powers of 1024: "2K" is 2048 bytes, enough for the properties but not
    // for the slides. The last two values fail differently: the first is too large for 64 bits as
    // written, the second only once multiplied by 2^30.
    const Case cases[] = {
        {"0", Failure::ReadFailed, "the limit of 0 bytes while reading the document properties"},
        {"2K", Failure::ReadFailed, "the limit of 2048 bytes while reading slide"},
        {"16M", Failure::None, ""},
        {"1G", Failure::None, ""},
        {"16Mi", Failure::ReadFailed, "PPT95_MEMORY_LIMIT=\"16Mi\" is not a size in bytes"},
        {"-1", Failure::ReadFailed, "is not a size in bytes"},
        {"", Failure::ReadFailed, "is not a size in bytes"},
        {"99999999999999999999", Failure::ReadFailed, "is not a size in bytes"},
        {"99999999999999G", Failure::ReadFailed, "is not a size in bytes"},
    };
    for (const Case &entry : cases) {
        const LoadResult result = LoadWith(entry.value);
        EXPECT_EQ(result.failure, entry.failure) << entry.value << ": " << result.reason;
        // An empty expected reason matches anything, so for the rows that succeed only the failure
        // kind is tested.
        EXPECT_THAT(result.reason, HasSubstr(entry.reason)) << entry.value;
    }
}

// Tried in both directions, so neither the larger nor the smaller value wins by itself. The second
// line also shows that a limit of 0 in the options counts as set.
TEST_F(MemoryLimitVariable, GivesWayToTheLoadsOwnLimit) {
    EXPECT_EQ(LoadWith("0", kEnoughForTheRealPresentation).failure, Failure::None);
    EXPECT_EQ(LoadWith("16M", 0).failure, Failure::ReadFailed);
}

}  // namespace
}  // namespace ppt95::model
