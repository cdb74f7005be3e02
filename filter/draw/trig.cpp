/*
 * Computes scaled sines and cosines by folding an angle into the quarter turn that CosineTable
 * covers, and converts document angles for the host. EllipseRoot builds on the lookup and finds
 * its root by bisection, without floating point. Int32 carries the arithmetic that could overflow,
 * so extreme input wraps.
 */
#include "draw/trig.h"

#include "draw/wrapping_int.h"

namespace ppt95::draw {

namespace {

constexpr int32_t kTenthsPerDegree = 10;
constexpr int32_t kSixteenthsPerDegree = 16;
constexpr int32_t kFullTurnTenths = 3600;
constexpr int32_t kFullTurnDegrees = 360;
constexpr int32_t kQuarterDegrees = 90;
constexpr int32_t kHalfDegrees = 180;
constexpr int32_t kThreeQuarterDegrees = 270;

// Whole degrees of an angle in tenths, brought into 0 to 359.
int32_t WholeDegrees(int32_t angle) noexcept {
    // The division comes first and drops the fraction toward zero, so 9 and -9 both give 0. The
    // remainder keeps the sign: -10 becomes -1, then 359.
    int32_t degrees = (Int32(angle) / kTenthsPerDegree % kFullTurnDegrees).value();
    return degrees < 0 ? degrees + kFullTurnDegrees : degrees;
}

// Expects r in 0 to 359, which keeps every index in 0 to 90. For example, 120 and 240 both read
// entry 60 and give -5000.
int32_t CosineOfDegrees(int32_t r) noexcept {
    if (r <= kQuarterDegrees) return CosineTable[r];
    if (r <= kHalfDegrees) return -CosineTable[kHalfDegrees - r];
    if (r <= kThreeQuarterDegrees) return -CosineTable[r - kHalfDegrees];
    return CosineTable[kFullTurnDegrees - r];
}

int32_t SineOfDegrees(int32_t r) noexcept {
    if (r <= kQuarterDegrees) return CosineTable[kQuarterDegrees - r];
    if (r <= kHalfDegrees) return CosineTable[r - kQuarterDegrees];
    if (r <= kThreeQuarterDegrees) return -CosineTable[kThreeQuarterDegrees - r];
    return -CosineTable[r - kThreeQuarterDegrees];
}

}  // namespace

int32_t TrigLookup(int32_t kind, int32_t angle) noexcept {
    int32_t r = WholeDegrees(angle);
    switch (kind) {
        case kSine:
            return SineOfDegrees(r);
        case kCosine:
            return CosineOfDegrees(r);
        default:
            return 0;
    }
}

int32_t HostAngle(int32_t sixteenths) noexcept {
    // Dividing before multiplying drops part degrees and keeps the product within 32 bits: 57599
    // becomes 3599, 35990, then 3590.
    return (Int32(sixteenths) / kSixteenthsPerDegree * kTenthsPerDegree % kFullTurnTenths).value();
}

int32_t EllipseRoot(int32_t a, int32_t b, int32_t angle) noexcept {
    Int32 across = Int32(a) * Sine(angle) / kTrigScale;
    Int32 down = Int32(b) * Cosine(angle) / kTrigScale;
    // For a = 100, b = 50 and 45 degrees this is 70 * 70 + 35 * 35 = 6125, and the search returns
    // 78.
    Int32 target = across * across + down * down;
    // The bounds are kept wider than 32 bits so that the midpoint always lies
    // between them and the range shrinks at every step.
    int64_t lo = a < b ? a : b;
    int64_t hi = a < b ? b : a;
    int64_t m = (lo + hi) / 2;
    // Squares wrap just as the target does, so both sides of the comparison follow the same
    // arithmetic. The narrowing loses nothing, as m stays between two 32-bit bounds.
    auto square = [](int64_t value) { return Int32(static_cast<int32_t>(value)) * static_cast<int32_t>(value); };
    while (hi - lo > 1 && square(m) != target) {
        if (target > square(m)) {
            lo = m;
        } else {
            hi = m;
        }
        m = (lo + hi) / 2;
    }
    return static_cast<int32_t>(m);
}

}  // namespace ppt95::draw
