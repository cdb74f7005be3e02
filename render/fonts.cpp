/*
 * Turns the font name a document gives into the family to draw with and whether to embolden it.
 * The name is lowercased and looked up first among the answers already found, then in a fixed
 * alias table, and only then through fontconfig. Each answer is kept for the life of the process,
 * so fonts installed later do not change a name already resolved.
 */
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

// The windows name must be written in lower case, because it is compared whole with a lowercased
// document name.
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
    // The symbol fonts' characters arrive as Unicode shapes (the model maps them), which
    // any sans face holds.
    FontAlias{"wingdings", "DejaVu Sans"},
    FontAlias{"symbol", "DejaVu Sans"},
    FontAlias{"monotype sorts", "DejaVu Sans"},
    FontAlias{"zapfdingbats", "DejaVu Sans"},
    FontAlias{"zapf dingbats", "DejaVu Sans"},
};

// The unsigned char parameter matters: tolower is undefined for negative values, which bytes above
// 127 could otherwise become.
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
    // Both substitutions have to run before FcFontMatch, which expects a pattern with the
    // configured aliases and the defaults filled in.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FontPattern match(FcFontMatch(nullptr, pattern.get(), &result));
    std::string found = "Liberation Sans";
    FcChar8 *name = nullptr;
    // The name points into the matched pattern, so it is copied into a string while match is still
    // alive.
    if (match && FcPatternGetString(match.get(), FC_FAMILY, 0, &name) == FcResultMatch && name)
        found = reinterpret_cast<const char *>(name);
    return found;
}

}  // namespace

InstalledFace InstalledFont(const std::string &documentFont) {
    static std::mutex mutex;
    static std::map<std::string, InstalledFace> known;
    const std::string lower = Lower(documentFont);
    // Held to the end, so the map is never read during an insertion and concurrent callers resolve
    // a name once.
    std::lock_guard lock(mutex);
    if (auto found = known.find(lower); found != known.end()) return found->second;
    InstalledFace face;
    for (const FontAlias &alias : kAliases)
        if (alias.windows == lower) face = {std::string(alias.installed), alias.bold};
    // An empty family means no alias matched; bold then stays false. "Arial Black" never gets
    // here: its alias gave Liberation Sans, bold.
    if (face.family.empty()) face.family = FontconfigFamily(documentFont.empty() ? "sans-serif" : documentFont);
    known.emplace(lower, face);
    return face;
}

}  // namespace ppt95::render
