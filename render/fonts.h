// Font names of Windows documents mapped to installed faces through
// fontconfig: the metric-compatible Liberation faces for the common names,
// the nearest installed face otherwise; and the characters of the symbol
// fonts that bullets use, as Unicode.
#pragma once

#include <string>

namespace ppt95::render {

// The family name to hand to pango for a document's font name.
std::string InstalledFamily(const std::string &documentFont);

// A bullet character as drawn: symbol fonts (Wingdings, Symbol, Monotype
// Sorts) hold pictures at letter codes; those become the Unicode shapes.
std::string BulletText(const std::string &character, const std::string &font);

}  // namespace ppt95::render
