#include "text/text_frame.h"

// Not built yet.
namespace ppt95 {
void EmitTextFrame(FilterInstance &, uint32_t) noexcept {}
}  // namespace ppt95
