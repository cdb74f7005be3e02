// An 8x8 pattern brush as the PNG picture a bitmap fill repeats: set bits in
// the foreground colour, the others in the background or clear.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/model/document.h"

namespace ppt95::odp {

inline constexpr int kPatternSide = 8;  // pixels

std::string PatternTilePng(const std::array<uint8_t, 8> &rows, const model::Colour &foreground, const model::Colour &background);

}  // namespace ppt95::odp
