// Font names of Windows documents mapped to installed faces through
// fontconfig: the metric-compatible Liberation faces for the common names,
// the nearest installed face otherwise; and the characters of the symbol
// fonts that bullets use, as Unicode.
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

// Symbol fonts (Wingdings, Symbol, Monotype Sorts, Zapf Dingbats) hold
// pictures and Greek letters at letter codes; text in them is drawn as the
// Unicode characters, so that it also reads right when copied. Characters
// of other fonts, and codes without a counterpart, stay as they are.
std::string SymbolText(const std::string &text, const std::string &font);

// A bullet character as drawn: its symbol-font counterpart, else a round
// bullet for codes of a symbol font without one.
std::string BulletText(const std::string &character, const std::string &font);

}  // namespace ppt95::render
