/*
 * Compares the cosine table with the math library, and the lookup, the angle conversion and the
 * ellipse root with worked values, including angles beyond one turn and extreme 32-bit input.
 */
#include "draw/trig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ppt95::draw {
namespace {

TEST(CosineTable, HoldsTruncatedCosines) {
    for (int i = 0; i <= 90; ++i) {
        // 60 and 90 degrees are exact in decimal; the double cosine is not.
        if (i == 60 || i == 90) continue;
        const double exact = 10000.0 * std::cos(i * M_PI / 180.0);
        EXPECT_EQ(CosineTable[i], static_cast<int32_t>(std::floor(exact))) << i;
    }
    EXPECT_EQ(CosineTable[1], 9998);
    EXPECT_EQ(CosineTable[60], 5000);
    // The exact value is about 174.5, so rounding to nearest would give 175.
    EXPECT_EQ(CosineTable[89], 174);
    EXPECT_EQ(CosineTable[90], 0);
}

TEST(TrigLookup, Examples) {
    struct Case {
        int32_t kind, angle, expected;
    };
    // Angles below a whole degree count as 0, 3605 wraps to 0 degrees, and kind 2 is neither sine
    // nor cosine.
    const Case cases[] = {
        {1, 600, 5000},   {0, 900, 10000},   {1, -10, 9998},   {0, 9, 0},     {1, 3605, 10000}, {2, 450, 0},
        {1, 1200, -5000}, {1, 2400, -5000},  {1, 3000, 5000},  {0, 1500, 5000}, {0, 2100, -5000}, {0, 3300, -5000},
        {0, -900, -10000}, {1, 1800, -10000}, {0, -3600, 0},   {1, 2700, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(TrigLookup(c.kind, c.angle), c.expected) << c.kind << " " << c.angle;
}

TEST(HostAngle, WholeDegreesInTenthsWithinOneTurn) {
    struct Case {
        int32_t sixteenths, tenths;
    };
    // 15 sixteenths are less than a degree and give 0 with either sign. INT32_MIN is -134217728
    // degrees, which leaves -80 tenths after whole turns are removed.
    const Case cases[] = {
        {480, 300},     {1440, 900},     {-1440, -900}, {2880, 1800}, {15, 0},        {-15, 0},
        {57599, 3590},  {57600, 0},      {-60000, -1500}, {160, 100}, {INT32_MIN, -80}, {INT32_MAX, 70},
    };
    for (const Case &c : cases) EXPECT_EQ(HostAngle(c.sixteenths), c.tenths) << c.sixteenths;
}

TEST(EllipseRoot, Examples) {
    EXPECT_EQ(EllipseRoot(100, 50, 0), 50);
    EXPECT_EQ(EllipseRoot(100, 50, 900), 99);  // stops with lo and hi one apart
    EXPECT_EQ(EllipseRoot(100, 50, 450), 78);
    // The parts are 2000 * 1736 / 10000 = 347 and 1000 * 9848 / 10000 = 984; the root of the sum
    // of their squares is 1043.4, cut to 1043.
    EXPECT_EQ(EllipseRoot(2000, 1000, 100), 1043);
    EXPECT_EQ(EllipseRoot(0, 0, 300), 0);
    EXPECT_EQ(EllipseRoot(0, 1000, 900), 0);
}

TEST(EllipseRoot, EndsForExtremeHalfAxes) {
    // Negative half-axes come from wrapped widths; the search must still end.
    EXPECT_GE(EllipseRoot(-1073741824, 2147483647, 450), -1073741824);
    // Equal half-axes leave no range to search, so the loop does not run and the half-axis itself
    // comes back.
    EXPECT_LE(EllipseRoot(2147483647, 2147483647, 1), 2147483647);
}

}  // namespace
}  // namespace ppt95::draw
