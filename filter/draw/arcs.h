// Elliptical arcs and free polygons: the two geometries that are not shapes.
#pragma once

#include <cstdint>

#include "draw/draw_state.h"
#include "interface/instance.h"
#include "ppt95/filter.h"

namespace ppt95::draw {

constexpr uint32_t kPointsPerRun = 128;

// The arc atom has been decoded: fill the ArcRecord, take its rotation and,
// for a rotated arc, put the extent of what is drawn into the shape box.
void SetUpArc(FilterInstance &instance, DrawState &state) noexcept;

// At the style atom, after pen, brush and transforms.
void DrawArc(const FilterInstance &instance, DrawState &state) noexcept;

// The long GroupRecord that places the polygon's frame in its box.
GroupRecord PolygonGroupRecord(const DocumentState &doc) noexcept;

// At the style atom: finds the points record, then sends the polygon. Sets
// `state.endOfData` when the data ends before the points record.
void DrawPolygon(FilterInstance &instance, DrawState &state) noexcept;

}  // namespace ppt95::draw
