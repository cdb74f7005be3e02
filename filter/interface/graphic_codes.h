// The host's codes for graphic objects and attributes, the transform and
// mode values, and the setters for the modes: drawing, text frames and fills
// all send them.
#pragma once

#include <cstdint>

#include "interface/instance.h"
#include "interface/output.h"

namespace ppt95 {

namespace object_code {
constexpr uint32_t kStartObject = 259;
constexpr uint32_t kBoxPrimitive771 = 771;
constexpr uint32_t kLine = 773;
constexpr uint32_t kPointListBegin = 775;
constexpr uint32_t kPointListEnd = 776;
constexpr uint32_t kBoxPrimitive777 = 777;
constexpr uint32_t kGroupBegin = 778;
constexpr uint32_t kGroupEnd = 779;
constexpr uint32_t kGroupClose = 781;
constexpr uint32_t kRotatedFrame = 782;
constexpr uint32_t kRotatedFrameEnd = 783;
constexpr uint32_t kRoundedBox = 784;
constexpr uint32_t kPoints = 787;
constexpr uint32_t kOpenArc = 788;
constexpr uint32_t kClosedArc = 790;
constexpr uint32_t kTextFrame = 804;
constexpr uint32_t kTextFrameEnd = 805;
constexpr uint32_t kTextBegin = 1024;
constexpr uint32_t kTextEnd = 1025;
}  // namespace object_code

namespace attr_code {
constexpr uint32_t kPen = 257;
constexpr uint32_t kBrush = 258;
constexpr uint32_t kDrawMode = 261;
constexpr uint32_t kPatternForeground = 262;
constexpr uint32_t kBackMode = 263;
constexpr uint32_t kBackColour = 264;
constexpr uint32_t kTransforms = 265;
constexpr uint32_t kPictureFill = 271;
}  // namespace attr_code

// Kinds of a transform entry, in the transform attribute and in a rotated
// text frame.
enum TransformKind : uint32_t { kIdentityEntry = 1, kRotationEntry = 2, kMirrorEntry = 16 };

// Values of the back mode and draw mode attributes.
constexpr uint32_t kTransparentBackMode = 1;
constexpr uint32_t kOpaqueBackMode = 2;
constexpr uint32_t kMaskDrawMode = 9;  // a transparent pattern lets the background through
constexpr uint32_t kCopyDrawMode = 13;

// The modes are kept in the instance so that a later object can tell what a
// fill changed and set it back; every change goes to the host at once.
inline void SetBackMode(FilterInstance &instance, uint32_t mode) noexcept {
    instance.doc.BackModeValue = mode;
    out::GraphicAttr(instance, attr_code::kBackMode, sizeof(uint32_t), &instance.doc.BackModeValue);
}
inline void SetDrawMode(FilterInstance &instance, uint32_t mode) noexcept {
    instance.doc.DrawModeValue = mode;
    out::GraphicAttr(instance, attr_code::kDrawMode, sizeof(uint32_t), &instance.doc.DrawModeValue);
}

}  // namespace ppt95
