#include "render/fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <mutex>
#include <string_view>

namespace ppt95::render {
namespace {

struct FontAlias {
    std::string_view windows;
    std::string_view installed;
};

// Metric-compatible faces first, so that lines break where the document's did.
constexpr std::array kAliases{
    FontAlias{"arial", "Liberation Sans"},
    FontAlias{"helvetica", "Liberation Sans"},
    FontAlias{"arial narrow", "Liberation Sans Narrow"},
    FontAlias{"times new roman", "Liberation Serif"},
    FontAlias{"times", "Liberation Serif"},
    FontAlias{"tms rmn", "Liberation Serif"},
    FontAlias{"courier new", "Liberation Mono"},
    FontAlias{"courier", "Liberation Mono"},
    FontAlias{"ms sans serif", "Liberation Sans"},
    FontAlias{"ms serif", "Liberation Serif"},
    FontAlias{"univers", "Liberation Sans"},
    FontAlias{"book antiqua", "Liberation Serif"},
    FontAlias{"garamond", "Liberation Serif"},
    FontAlias{"century gothic", "Liberation Sans"},
    FontAlias{"tahoma", "Liberation Sans"},
    FontAlias{"verdana", "Liberation Sans"},
    // The symbol fonts' characters are mapped to Unicode shapes (below), which
    // any sans face holds.
    FontAlias{"wingdings", "DejaVu Sans"},
    FontAlias{"symbol", "DejaVu Sans"},
    FontAlias{"monotype sorts", "DejaVu Sans"},
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// What fontconfig picks for a family name: the face itself when installed,
// else its substitute by the configured aliases and defaults.
std::string FontconfigFamily(const std::string &family) {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(family.c_str()));
    if (!pattern) return "Liberation Sans";
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    std::string found = "Liberation Sans";
    FcChar8 *name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        found = reinterpret_cast<const char *>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

struct SymbolShape {
    std::string_view font;
    unsigned char code;
    std::string_view shape;
};

constexpr std::array kSymbolShapes{
    SymbolShape{"wingdings", 0x6C, "\u25CF"}, SymbolShape{"wingdings", 0x6E, "\u25A0"},
    SymbolShape{"wingdings", 0x6F, "\u25A1"}, SymbolShape{"wingdings", 0x71, "\u2751"},
    SymbolShape{"wingdings", 0x75, "\u25C6"}, SymbolShape{"wingdings", 0x76, "\u2756"},
    SymbolShape{"wingdings", 0x77, "\u2B25"}, SymbolShape{"wingdings", 0x9F, "\u2022"},
    SymbolShape{"wingdings", 0xA7, "\u25AA"}, SymbolShape{"wingdings", 0xA8, "\u25FB"},
    SymbolShape{"wingdings", 0xD8, "\u27A2"}, SymbolShape{"wingdings", 0xE0, "\u27A1"},
    SymbolShape{"wingdings", 0xF0, "\u21E8"}, SymbolShape{"wingdings", 0xFC, "\u2714"},
    SymbolShape{"symbol", 0xB7, "\u2022"},    SymbolShape{"symbol", 0xA8, "\u2666"},
    SymbolShape{"symbol", 0x2D, "\u2212"},    SymbolShape{"symbol", 0xAE, "\u2192"},
    SymbolShape{"monotype sorts", 0x6C, "\u25CF"}, SymbolShape{"monotype sorts", 0x6E, "\u25A0"},
    SymbolShape{"monotype sorts", 0x6F, "\u274F"}, SymbolShape{"monotype sorts", 0x71, "\u2751"},
    SymbolShape{"monotype sorts", 0x75, "\u25C6"}, SymbolShape{"monotype sorts", 0x76, "\u2756"},
    SymbolShape{"monotype sorts", 0xA7, "\u2663"}, SymbolShape{"monotype sorts", 0xA8, "\u2666"},
};

bool IsSymbolFont(const std::string &lower) {
    return lower == "wingdings" || lower == "symbol" || lower == "monotype sorts";
}

// The code of a one-character text: the byte, or the private-use form
// U+F0xx that symbol fonts are often converted to.
int SymbolCode(const std::string &character) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(character.data());
    if (character.size() == 1) return bytes[0];
    if (character.size() == 2 && (bytes[0] & 0xE0) == 0xC0) return (bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F);
    if (character.size() == 3 && bytes[0] == 0xEF && (bytes[1] & 0xFC) == 0x80)
        return (bytes[1] & 0x03) << 6 | (bytes[2] & 0x3F);
    return -1;
}

}  // namespace

std::string InstalledFamily(const std::string &documentFont) {
    static std::mutex mutex;
    static std::map<std::string, std::string> known;
    const std::string lower = Lower(documentFont);
    std::lock_guard lock(mutex);
    if (auto found = known.find(lower); found != known.end()) return found->second;
    std::string family;
    for (const FontAlias &alias : kAliases)
        if (alias.windows == lower) family = alias.installed;
    if (family.empty()) family = FontconfigFamily(documentFont.empty() ? "sans-serif" : documentFont);
    known.emplace(lower, family);
    return family;
}

std::string BulletText(const std::string &character, const std::string &font) {
    const std::string lower = Lower(font);
    if (!IsSymbolFont(lower)) return character.empty() ? "\u2022" : character;
    const int code = SymbolCode(character);
    for (const SymbolShape &shape : kSymbolShapes)
        if (shape.font == lower && shape.code == code) return std::string(shape.shape);
    return "\u2022";
}

}  // namespace ppt95::render
