// Font names of Windows documents mapped to installed faces through
// fontconfig: the metric-compatible Liberation faces for the common names,
// the nearest installed face otherwise. Text in the symbol fonts arrives as
// the Unicode characters it shows (host/model/charset.h).
#pragma once

#include <string>

namespace ppt95::render {

// The installed face to draw a document's font with: a family for pango,
// made bold where the document's face is a heavy cut of that family.
struct InstalledFace {
    std::string family;
    bool bold = false;
};
InstalledFace InstalledFont(const std::string &documentFont);
inline std::string InstalledFamily(const std::string &documentFont) { return InstalledFont(documentFont).family; }

}  // namespace ppt95::render
