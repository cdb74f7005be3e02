// The style atom: the moment the pending object is drawn with its pen,
// brush and transforms.
#pragma once

#include <cstdint>

#include "draw/draw_state.h"
#include "interface/instance.h"
#include "ppt95/filter.h"

namespace ppt95::draw {

// Pen style from the style atom's LineNone and LineDash.
uint32_t PenStyle(uint8_t lineNone, uint8_t lineDash) noexcept;
// Pen width from LineWidthIndex.
uint32_t PenWidth(uint8_t lineWidthIndex) noexcept;

// The transform list of a shape or an arc; exchanges the instance's box for
// quarter turns and updates `m` to match.
TransformList BuildTransforms(FilterInstance &instance, Measurements &m) noexcept;

// The author's width of a line of width index `lineWidthIndex`, in document
// units, for a host that asked for it.
uint32_t TrueLineWidth(uint8_t lineWidthIndex) noexcept;
// Sends it after `pen`, which the host has just been given, when the pen draws.
void SendLineWidth(const FilterInstance &instance, const PenRecord &pen) noexcept;

// Forgets the line end codes read for the object before.
void ClearLineEnds(FilterInstance &instance) noexcept;

// Everything a style atom triggers. The break answer lands in the state;
// when a record search inside meets the end of the data, `state.endOfData`
// is set and no break is sent.
void HandleStyleAtom(FilterInstance &instance, DrawState &state) noexcept;

}  // namespace ppt95::draw
