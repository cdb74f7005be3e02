#include "slide/picture.h"

// Not built yet.
namespace ppt95 {
void SendPictureObject(FilterInstance &) noexcept {}
uint32_t SendPictureFill(FilterInstance &, uint32_t) noexcept { return 0; }
}  // namespace ppt95
