#include "render/fonts.h"
#include "render/handles.h"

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
    bool bold = false;
};

// Metric-compatible faces first, so that lines break where the document's did.
constexpr std::array kAliases{
    FontAlias{"arial", "Liberation Sans"},
    FontAlias{"helvetica", "Liberation Sans"},
    FontAlias{"arial narrow", "Liberation Sans Narrow"},
    // No metric-compatible face: the nearest installed ones.
    FontAlias{"arial black", "Liberation Sans", true},
    FontAlias{"arial rounded mt bold", "Liberation Sans", true},
    FontAlias{"impact", "Liberation Sans Narrow", true},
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
    FontAlias{"zapfdingbats", "DejaVu Sans"},
    FontAlias{"zapf dingbats", "DejaVu Sans"},
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// What fontconfig picks for a family name: the face itself when installed,
// else its substitute by the configured aliases and defaults.
std::string FontconfigFamily(const std::string &family) {
    const FontPattern pattern(FcNameParse(reinterpret_cast<const FcChar8 *>(family.c_str())));
    if (!pattern) return "Liberation Sans";
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FontPattern match(FcFontMatch(nullptr, pattern.get(), &result));
    std::string found = "Liberation Sans";
    FcChar8 *name = nullptr;
    if (match && FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch && name)
        found = reinterpret_cast<const char *>(name);
    return found;
}

struct SymbolShape {
    unsigned char code;
    std::string_view shape;
};

// Wingdings pictures that bullets use.
constexpr std::array kWingdings{
    SymbolShape{0x6C, "\u25CF"}, SymbolShape{0x6E, "\u25A0"}, SymbolShape{0x6F, "\u25A1"}, SymbolShape{0x71, "\u2751"},
    SymbolShape{0x75, "\u25C6"}, SymbolShape{0x76, "\u2756"}, SymbolShape{0x77, "\u2B25"}, SymbolShape{0x9F, "\u2022"},
    SymbolShape{0xA7, "\u25AA"}, SymbolShape{0xA8, "\u25FB"}, SymbolShape{0xD8, "\u27A2"}, SymbolShape{0xE0, "\u27A1"},
    SymbolShape{0xF0, "\u21E8"}, SymbolShape{0xFC, "\u2714"},
};

// The Symbol font: Greek letters at the Latin ones, then signs.
constexpr std::string_view kSymbolUpper = "\u0391\u0392\u03A7\u0394\u0395\u03A6\u0393\u0397\u0399\u03D1\u039A\u039B\u039C"
                                          "\u039D\u039F\u03A0\u0398\u03A1\u03A3\u03A4\u03A5\u03C2\u03A9\u039E\u03A8\u0396";
constexpr std::string_view kSymbolLower = "\u03B1\u03B2\u03C7\u03B4\u03B5\u03C6\u03B3\u03B7\u03B9\u03D5\u03BA\u03BB\u03BC"
                                          "\u03BD\u03BF\u03C0\u03B8\u03C1\u03C3\u03C4\u03C5\u03D6\u03C9\u03BE\u03C8\u03B6";
constexpr std::array kSymbolSigns{
    SymbolShape{0x22, "\u2200"}, SymbolShape{0x24, "\u2203"}, SymbolShape{0x27, "\u220B"}, SymbolShape{0x2A, "\u2217"},
    SymbolShape{0x2D, "\u2212"}, SymbolShape{0x40, "\u2245"}, SymbolShape{0x5C, "\u2234"}, SymbolShape{0x5E, "\u22A5"},
    SymbolShape{0xA3, "\u2264"}, SymbolShape{0xA5, "\u221E"}, SymbolShape{0xA8, "\u2666"}, SymbolShape{0xA9, "\u2665"},
    SymbolShape{0xAA, "\u2660"}, SymbolShape{0xAB, "\u2194"}, SymbolShape{0xAC, "\u2190"}, SymbolShape{0xAD, "\u2191"},
    SymbolShape{0xAE, "\u2192"}, SymbolShape{0xAF, "\u2193"}, SymbolShape{0xB3, "\u2265"}, SymbolShape{0xB4, "\u00D7"},
    SymbolShape{0xB5, "\u221D"}, SymbolShape{0xB6, "\u2202"}, SymbolShape{0xB7, "\u2022"}, SymbolShape{0xB8, "\u00F7"},
    SymbolShape{0xB9, "\u2260"}, SymbolShape{0xBA, "\u2261"}, SymbolShape{0xBB, "\u2248"}, SymbolShape{0xBC, "\u2026"},
    SymbolShape{0xC5, "\u2295"}, SymbolShape{0xC6, "\u2205"}, SymbolShape{0xC7, "\u2229"}, SymbolShape{0xC8, "\u222A"},
    SymbolShape{0xCE, "\u2208"}, SymbolShape{0xD1, "\u2207"}, SymbolShape{0xD5, "\u220F"}, SymbolShape{0xD6, "\u221A"},
    SymbolShape{0xD7, "\u22C5"}, SymbolShape{0xD8, "\u00AC"}, SymbolShape{0xD9, "\u2227"}, SymbolShape{0xDA, "\u2228"},
    SymbolShape{0xDB, "\u21D4"}, SymbolShape{0xDE, "\u21D2"}, SymbolShape{0xE0, "\u25CA"}, SymbolShape{0xE5, "\u2211"},
    SymbolShape{0xF2, "\u222B"},
};

// Zapf Dingbats (Monotype Sorts holds the same pictures at the same codes):
// Unicode's Dingbats block follows its order, but for the pictures Unicode
// already had elsewhere.
struct DingbatRange {
    unsigned char first;
    unsigned char last;
    char32_t start;
};
constexpr std::array kDingbatRanges{
    DingbatRange{0x21, 0x7E, 0x2701}, DingbatRange{0xA1, 0xA7, 0x2761}, DingbatRange{0xAC, 0xB5, 0x2460},
    DingbatRange{0xB6, 0xD4, 0x2776}, DingbatRange{0xD8, 0xEF, 0x2798}, DingbatRange{0xF1, 0xFE, 0x27B1},
};
constexpr std::array kDingbatExceptions{
    SymbolShape{0x25, "\u260E"}, SymbolShape{0x2A, "\u261B"}, SymbolShape{0x2B, "\u261E"}, SymbolShape{0x48, "\u2605"},
    SymbolShape{0x6C, "\u25CF"}, SymbolShape{0x6E, "\u25A0"}, SymbolShape{0x73, "\u25B2"}, SymbolShape{0x74, "\u25BC"},
    SymbolShape{0x75, "\u25C6"}, SymbolShape{0x77, "\u25D7"}, SymbolShape{0xA8, "\u2663"}, SymbolShape{0xA9, "\u2666"},
    SymbolShape{0xAA, "\u2665"}, SymbolShape{0xAB, "\u2660"}, SymbolShape{0xD5, "\u2192"}, SymbolShape{0xD6, "\u2194"},
    SymbolShape{0xD7, "\u2195"},
};

enum class SymbolFont { None, Wingdings, Symbol, Dingbats };

SymbolFont SymbolFontOf(const std::string &lower) {
    if (lower == "wingdings") return SymbolFont::Wingdings;
    if (lower == "symbol") return SymbolFont::Symbol;
    if (lower == "monotype sorts" || lower == "zapfdingbats" || lower == "zapf dingbats") return SymbolFont::Dingbats;
    return SymbolFont::None;
}

std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

template <size_t N>
std::string_view Find(const std::array<SymbolShape, N> &table, int code) {
    for (const SymbolShape &shape : table)
        if (shape.code == code) return shape.shape;
    return {};
}

// The n-th character (of 26) of a text of two-byte UTF-8 characters.
std::string_view Letter(std::string_view letters, int n) { return letters.substr(size_t(n) * 2, 2); }

// The Unicode character a symbol font shows at `code`; empty when unknown.
std::string ShapeOf(SymbolFont font, int code) {
    switch (font) {
    case SymbolFont::None: return {};
    case SymbolFont::Wingdings: return std::string(Find(kWingdings, code));
    case SymbolFont::Symbol:
        if (code >= 'A' && code <= 'Z') return std::string(Letter(kSymbolUpper, code - 'A'));
        if (code >= 'a' && code <= 'z') return std::string(Letter(kSymbolLower, code - 'a'));
        return std::string(Find(kSymbolSigns, code));
    case SymbolFont::Dingbats:
        if (const std::string_view exception = Find(kDingbatExceptions, code); !exception.empty()) return std::string(exception);
        for (const DingbatRange &range : kDingbatRanges)
            if (code >= range.first && code <= range.last) return Utf8(range.start + char32_t(code - range.first));
        return {};
    }
    return {};
}

// Length of the UTF-8 character starting with `lead`.
size_t CharacterLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// The code of a one-character text: the byte, or the private-use form
// U+F0xx that symbol fonts are often converted to.
int SymbolCode(std::string_view character) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(character.data());
    if (character.size() == 1) return bytes[0];
    if (character.size() == 2 && (bytes[0] & 0xE0) == 0xC0) return (bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F);
    if (character.size() == 3 && bytes[0] == 0xEF && (bytes[1] & 0xFC) == 0x80)
        return (bytes[1] & 0x03) << 6 | (bytes[2] & 0x3F);
    return -1;
}

}  // namespace

InstalledFace InstalledFont(const std::string &documentFont) {
    static std::mutex mutex;
    static std::map<std::string, InstalledFace> known;
    const std::string lower = Lower(documentFont);
    std::lock_guard lock(mutex);
    if (auto found = known.find(lower); found != known.end()) return found->second;
    InstalledFace face;
    for (const FontAlias &alias : kAliases)
        if (alias.windows == lower) face = {std::string(alias.installed), alias.bold};
    if (face.family.empty()) face.family = FontconfigFamily(documentFont.empty() ? "sans-serif" : documentFont);
    known.emplace(lower, face);
    return face;
}

std::string SymbolText(const std::string &text, const std::string &font) {
    const SymbolFont symbols = SymbolFontOf(Lower(font));
    if (symbols == SymbolFont::None) return text;
    std::string drawn;
    for (size_t at = 0; at < text.size();) {
        const size_t length = std::min(CharacterLength(static_cast<unsigned char>(text[at])), text.size() - at);
        const std::string_view character(text.data() + at, length);
        const std::string shape = ShapeOf(symbols, SymbolCode(character));
        drawn += shape.empty() ? std::string(character) : shape;
        at += length;
    }
    return drawn;
}

std::string BulletText(const std::string &character, const std::string &font) {
    const SymbolFont symbols = SymbolFontOf(Lower(font));
    if (symbols == SymbolFont::None) return character.empty() ? "\u2022" : character;
    const std::string shape = ShapeOf(symbols, SymbolCode(character));
    return shape.empty() ? "\u2022" : shape;
}

}  // namespace ppt95::render
