/*
 * Tests the limits of usable resolutions and the pixel budget of a page. The first test takes
 * values on, just outside and far outside the range, with the exact message. The second takes a
 * normal page, then sizes large enough to overflow a naive calculation, and last an empty page.
 */
#include "render/resolution.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ppt95::render {
namespace {

TEST(Resolution, OnlyFiniteNumbersInTheRangeAreUsable) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (double dpi : {kMinDpi, kDefaultDpi, kMaxDpi}) EXPECT_EQ(ResolutionProblem(dpi), "") << dpi;
    for (double dpi : {std::nan(""), kInfinity, -kInfinity, 0.0, -1.0, kMinDpi - 0.01, kMaxDpi + 0.5, 3000.0}) {
        EXPECT_EQ(ResolutionProblem(dpi), "must be a number from 10 to 1200 (dots per inch)") << dpi;
    }
}

TEST(Resolution, APageKeepsItsSizeInPixelsWithinTheCap) {
    constexpr double kSlideWidth = 720;  // points: 10 by 7.5 inches
    constexpr double kSlideHeight = 540;
    const PixelExtent standard = PagePixels(kSlideWidth, kSlideHeight, kDefaultDpi);
    EXPECT_EQ(standard.width, 960);
    EXPECT_EQ(standard.height, 720);
    EXPECT_FALSE(standard.reduced);
    // 12000 x 9000 pixels are exactly the budget of 108,000,000, and a page is reduced only when
    // it exceeds it.
    EXPECT_FALSE(PagePixels(kSlideWidth, kSlideHeight, kMaxDpi).reduced);
    struct Case {
        double width, height;
    };
    for (const Case page : {Case{2e9, 2e9}, Case{1, 1e12}, Case{1e12, 1}, Case{1e300, 1e300},
                            Case{std::numeric_limits<double>::infinity(), 5}}) {
        const PixelExtent size = PagePixels(page.width, page.height, kMaxDpi);
        EXPECT_TRUE(size.reduced) << page.width << " x " << page.height;
        EXPECT_GE(size.width, 1);
        EXPECT_GE(size.height, 1);
        // Multiplied as double, since two large int sides could overflow.
        EXPECT_LE(double(size.width) * size.height, kMaxPagePixels) << page.width << " x " << page.height;
    }
    const PixelExtent wide = PagePixels(2e6, 1e6, kDefaultDpi);
    // The sides are rounded down to 14696 and 7348, so the proportion is compared with a
    // tolerance.
    EXPECT_NEAR(double(wide.width) / wide.height, 2.0, 0.01);
    const PixelExtent empty = PagePixels(0, 0, kDefaultDpi);
    EXPECT_EQ(empty.width, 1);
    EXPECT_EQ(empty.height, 1);
}

}  // namespace
}  // namespace ppt95::render
