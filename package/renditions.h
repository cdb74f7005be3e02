// PNG renditions of the pictures some readers cannot draw: made once per
// picture by the drawing layer above the packages and handed to them, which
// store each beside its original.
#pragma once

#include <string>
#include <vector>

#include "host/model/document.h"

namespace ppt95::package {

// By picture index: a whole PNG file, or empty for none.
using Renditions = std::vector<std::string>;

// Metafiles: browser-based and mobile readers draw none of them.
bool WantsRendition(model::PictureKind kind);

// The picture's rendition, or null when it has none.
const std::string *RenditionOf(const Renditions &renditions, int picture);

}  // namespace ppt95::package
