// Embedded pictures, handed to the host as references into the document stream.
#pragma once

#include <cstdint>

#include "interface/instance.h"

namespace ppt95 {

// A drawing object that is a picture: reads its crop and reference atoms from
// where the document reader stands and sends the embedded object.
void SendPictureObject(FilterInstance &instance) noexcept;

// A picture used as a fill; returns the number it was sent under.
uint32_t SendPictureFill(FilterInstance &instance, uint32_t pictureIndex) noexcept;

}  // namespace ppt95
