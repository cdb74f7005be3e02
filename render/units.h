// Measures shared by the drawing code: document units, points and pixels.
#pragma once

namespace ppt95::render {

inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kDefaultUnitsPerInch = 576.0;
// A point of text size in document units (576 / 72).
inline constexpr double kUnitsPerPoint = kDefaultUnitsPerInch / kPointsPerInch;
// A screen pixel at 96 dots per inch in document units: the size of one
// pattern pixel and the width of the thinnest line.
inline constexpr double kUnitsPerScreenPixel = kDefaultUnitsPerInch / 96.0;
inline constexpr double kPi = 3.14159265358979323846;

// Angles arrive in tenths of a degree, counter-clockwise on the page; cairo
// turns clockwise on the page because its y axis points down.
inline double CairoRadians(double tenthsCounterClockwise) { return -tenthsCounterClockwise * kPi / 1800.0; }

}  // namespace ppt95::render
