// The setters of the back mode and draw mode attributes, which drawing, text
// frames and fills all change.
#pragma once

#include <cstdint>

#include "interface/instance.h"
#include "interface/output.h"
#include "ppt95/filter.h"

namespace ppt95 {

// The modes are kept in the instance so that a later object can tell what a
// fill changed and set it back; every change goes to the host at once.
inline void SetBackMode(FilterInstance &instance, uint32_t mode) noexcept {
    instance.doc.BackModeValue = mode;
    out::GraphicAttr(instance, VwAttrBackMode, sizeof(uint32_t), &instance.doc.BackModeValue);
}
inline void SetDrawMode(FilterInstance &instance, uint32_t mode) noexcept {
    instance.doc.DrawModeValue = mode;
    out::GraphicAttr(instance, VwAttrDrawMode, sizeof(uint32_t), &instance.doc.DrawModeValue);
}

}  // namespace ppt95
