// The shading codes of shaded fills, turned into the host's gradient records.
#pragma once

#include <cstdint>

#include "ppt95/filter.h"

namespace ppt95 {

struct Shading {
    GradientRecord gradient;
    bool swap;  // the first and second colours change places
};

// The gradient record and colour swap of a shading code (bits 0-11 count).
Shading ShadingFor(uint32_t fillCode) noexcept;

}  // namespace ppt95
