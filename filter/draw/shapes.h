// Outlines of the object atom's shape kinds, as point lists and primitives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "draw/draw_state.h"
#include "interface/instance.h"
#include "ppt95/filter.h"

namespace ppt95::draw {

constexpr uint32_t kShapeKindMask = 0x0FFF;
constexpr uint32_t kOrientationShift = 12;
constexpr uint32_t kOrientationMask = 0xF;

inline uint32_t ShapeKindOf(uint32_t shapeKind) noexcept { return shapeKind & kShapeKindMask; }
inline uint32_t OrientationOf(uint32_t shapeKind) noexcept {
    return (shapeKind >> kOrientationShift) & kOrientationMask;
}

// Bits 0-11 of ShapeKind.
enum ShapeKindCode : uint32_t {
    kDiamond = 0,
    kTriangle = 1,
    kRightTriangle = 2,
    kParallelogram = 3,
    kTrapezoid = 4,
    kHexagon = 5,
    kOctagon = 6,
    kCross = 7,
    kStar = 8,
    kBlockArrow = 9,
    kSlimBlockArrow = 10,
    kPentagonArrow = 11,
    kCube = 12,
    kBalloon = 13,
    kSeal = 14,
    kBoxPrimitive4093 = 4093,
    kRoundedBoxPrimitive = 4094,
    kBoxPrimitive4095 = 4095,
};

inline bool IsBlockArrow(uint32_t kind) noexcept { return kind == kBlockArrow || kind == kSlimBlockArrow; }

// The size field that opens both forms of the GroupRecord.
constexpr uint32_t kGroupRecordSizeField = 24;

// Object 773 from one point to another.
void SendLine(const FilterInstance &instance, Point32 from, Point32 to) noexcept;

// 775 (kind, count), 787 with every point, 776.
void SendPointList(const FilterInstance &instance, uint32_t kind, const Point32 *points, size_t count) noexcept;

// Draws the instance's current shape (kind from ShapeKind) in the box
// ShapeLeft..ShapeBottom with the measurements given; `objectBox` is the box
// as the object atom stated it (used by the box primitives).
void DrawShape(const FilterInstance &instance, const Measurements &m, const ObjectBox &objectBox) noexcept;

}  // namespace ppt95::draw
