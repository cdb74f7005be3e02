#include "slide/palette.h"

// Not built yet.
namespace ppt95 {
void SendPalette(FilterInstance &, Handle, Handle) noexcept {}
}  // namespace ppt95
