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

// A thumbnail's longest side is the size asked, whatever the page claims.
TEST(Resolution, AThumbnailFitsItsLongestSideToTheSize) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double width, height;
        int side;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {720, 540, 256, 256, 192},           // the standard slide
        {540, 720, 256, 192, 256},           // upright
        {720, 540, 100, 100, 75},
        {1e12, 1, 128, 128, 1},              // a sliver keeps a pixel
        {-720, -540, 128, 128, 96},          // the extent, whatever its sign
        {0, 540, 128, 128, 128},             // no usable extent: square
        {kNan, 540, 128, 128, 128},
        {kInfinity, 540, 128, 128, 128},
        {720, 540, 0, 1, 1},                 // sizes kept to the range
        {720, 540, 1 << 20, kMaxThumbnailSide, kMaxThumbnailSide * 3 / 4},
    };
    for (const Case &entry : cases) {
        const PixelExtent size = FittedPixels(entry.width, entry.height, entry.side);
        EXPECT_EQ(size.width, entry.expectedWidth) << entry.width << " x " << entry.height << " at " << entry.side;
        EXPECT_EQ(size.height, entry.expectedHeight) << entry.width << " x " << entry.height << " at " << entry.side;
    }
}

}  // namespace
}  // namespace ppt95::render
