// The face a package names for a run's font.
#pragma once

#include <string>

#include "host/model/charset.h"

namespace ppt95::package {

// The model shows symbol-font text as the Unicode characters it stands for;
// the symbol font itself would show letters in their place.
inline constexpr const char *kUnicodeSymbolFace = "Segoe UI Symbol";

inline std::string FaceOf(const std::string &font) { return model::IsSymbolFont(font) ? kUnicodeSymbolFace : font; }

}  // namespace ppt95::package
