// Integer trigonometry of the drawing code: angles in tenths of a degree,
// sines and cosines scaled by 10000.
#pragma once

#include <array>
#include <cstdint>

namespace ppt95::draw {

constexpr int32_t kTrigScale = 10000;

// Entry i is floor(10000 * cos(i degrees)), i = 0 to 90.
inline constexpr std::array<int32_t, 91> CosineTable = {
    10000, 9998, 9993, 9986, 9975, 9961, 9945, 9925, 9902, 9876, 9848, 9816, 9781, 9743, 9702, 9659,
    9612,  9563, 9510, 9455, 9396, 9335, 9271, 9205, 9135, 9063, 8987, 8910, 8829, 8746, 8660, 8571,
    8480,  8386, 8290, 8191, 8090, 7986, 7880, 7771, 7660, 7547, 7431, 7313, 7193, 7071, 6946, 6819,
    6691,  6560, 6427, 6293, 6156, 6018, 5877, 5735, 5591, 5446, 5299, 5150, 5000, 4848, 4694, 4539,
    4383,  4226, 4067, 3907, 3746, 3583, 3420, 3255, 3090, 2923, 2756, 2588, 2419, 2249, 2079, 1908,
    1736,  1564, 1391, 1218, 1045, 871,  697,  523,  348,  174,  0,
};

enum TrigKind : int32_t { kSine = 0, kCosine = 1 };

// Sine (kind 0) or cosine (kind 1) of `angle`; any other kind gives 0.
int32_t TrigLookup(int32_t kind, int32_t angle) noexcept;
inline int32_t Sine(int32_t angle) noexcept { return TrigLookup(kSine, angle); }
inline int32_t Cosine(int32_t angle) noexcept { return TrigLookup(kCosine, angle); }

// An angle of the document (sixteenths of a degree) as the host takes it:
// whole degrees in tenths, within one turn, with the sign of the angle.
int32_t HostAngle(int32_t sixteenths) noexcept;

// The integer root that places the point at `angle` on the ellipse with
// half-axes a (across) and b (down); 0 when the ellipse has no extent there.
int32_t EllipseRoot(int32_t a, int32_t b, int32_t angle) noexcept;

}  // namespace ppt95::draw
