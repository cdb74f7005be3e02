// The author's groups, for a host that installed OutGroupBegin: each begins
// at its container and ends where the container does, or with the slide.
#pragma once

#include <cstdint>

#include "document/record.h"
#include "interface/instance.h"

namespace ppt95::draw {

// A group container opens a group ending where the container does.
void BeginGroup(FilterInstance &instance, const RecordInfo &container) noexcept;

// The box of an object read inside the open groups (corners in any order).
void GrowGroup(FilterInstance &instance, int32_t x1, int32_t y1, int32_t x2, int32_t y2) noexcept;

// Ends the groups whose containers are over before `position`.
void EndGroupsBefore(FilterInstance &instance, uint32_t position) noexcept;

// Ends every open group: the objects they were read among are over.
void EndAllGroups(FilterInstance &instance) noexcept;

}  // namespace ppt95::draw
