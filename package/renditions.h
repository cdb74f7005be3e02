// PNG renditions of the pictures some readers cannot draw: made once per
// picture by the conversion, which draws them, and handed to the packages,
// which store each beside its original. Header only: the conversion uses it
// without loading the packages' libraries.
#pragma once

#include <string>
#include <vector>

#include "host/model/document.h"

namespace ppt95::package {

// By picture index: a whole PNG file, or empty for none.
using Renditions = std::vector<std::string>;

// Metafiles: browser-based and mobile readers draw none of them.
inline bool WantsRendition(model::PictureKind kind) {
    return kind == model::PictureKind::Wmf || kind == model::PictureKind::Emf || kind == model::PictureKind::Pict;
}

// The picture's rendition, or null when it has none.
inline const std::string *RenditionOf(const Renditions &renditions, int picture) {
    if (picture < 0 || size_t(picture) >= renditions.size() || renditions[size_t(picture)].empty()) return nullptr;
    return &renditions[size_t(picture)];
}

}  // namespace ppt95::package
