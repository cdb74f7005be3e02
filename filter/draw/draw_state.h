// What the content loop keeps for one call of VwStreamRead, and the
// measurements of the object being drawn.
#pragma once

#include <cstdint>

#include "interface/instance.h"
#include "ppt95/filter.h"

namespace ppt95::draw {

enum class PendingGeometry { kLine, kShape, kArc, kPolygon };

// Two points (Line) or a box (Shape), as the last geometry atom gave them.
struct ObjectBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct DrawState {
    PendingGeometry geometry = PendingGeometry::kLine;
    ObjectBox box{};
    PenRecord pen{};
    BrushRecord brush{};  // fills that leave the style alone keep the last one
    ArcRecord arc{};
    int32_t lastBreakAnswer = 0;
    // End position of the last record that the loop itself read in the
    // current iteration (placeholder filtering and the points search count).
    uint32_t lastRecordEnd = 0;
    bool endOfData = false;  // a record search met the end of the data
};

// W, H, AX and AY of the object being drawn.
struct Measurements {
    int32_t width = 0;
    int32_t height = 0;
    int32_t adjustX = 0;
    int32_t adjustY = 0;
};

inline bool InMasterPass(const FilterInstance &instance) noexcept { return instance.resume.MasterPass == 1; }

// The measurements of the instance's current shape box and adjust value.
Measurements Measure(const FilterInstance &instance) noexcept;

}  // namespace ppt95::draw
