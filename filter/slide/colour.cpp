#include "slide/colour.h"

// Not built yet.
namespace ppt95 {
uint32_t ResolveColour(const FilterInstance &, uint32_t, uint32_t) noexcept { return 0; }
uint32_t ResolveFill(FilterInstance &, BrushRecord &, StyleAtom &, uint32_t, uint32_t) noexcept { return 0; }
uint32_t SendGradient(FilterInstance &, const StyleAtom &, uint32_t &, uint32_t &) noexcept { return 0; }
int TintChannel(int channel, int) noexcept { return channel; }
}  // namespace ppt95
