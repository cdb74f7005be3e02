#include "package/renditions.h"

namespace ppt95::package {

bool WantsRendition(model::PictureKind kind) {
    return kind == model::PictureKind::Wmf || kind == model::PictureKind::Emf || kind == model::PictureKind::Pict;
}

const std::string *RenditionOf(const Renditions &renditions, int picture) {
    if (picture < 0 || size_t(picture) >= renditions.size() || renditions[size_t(picture)].empty()) return nullptr;
    return &renditions[size_t(picture)];
}

}  // namespace ppt95::package
