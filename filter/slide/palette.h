#pragma once

#include "interface/instance.h"

namespace ppt95 {

// Sends the slide's colours, then each master's, and sets the palette bases.
void SendPalette(FilterInstance &instance, Handle firstMasterColours, Handle secondMasterColours) noexcept;

}  // namespace ppt95
