#include "render/fonts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string_view>

namespace ppt95::render {
namespace {

// The faces a document names, and what draws them. A family list is asked
// of fontconfig in order: first a face made with the document face's
// advance widths, so that lines break and end where the author's did, then
// the nearest of the faces every installation has. Faces with no
// metric-compatible twin are drawn with the installed face whose widths come
// nearest (fonts_test.cpp measures them).
struct FaceRule {
    std::string_view windows;   // lower case
    std::string_view families;  // for pango, comma-separated
    bool bold = false;
};
constexpr std::array kFaceRules{
    // Metric-compatible: fonts-wine's and Liberation's.
    FaceRule{"tahoma", "Tahoma,Liberation Sans"},
    FaceRule{"arial", "Liberation Sans"},
    FaceRule{"helvetica", "Liberation Sans"},
    FaceRule{"arial narrow", "Liberation Sans Narrow"},
    FaceRule{"times new roman", "Liberation Serif"},
    FaceRule{"times", "Liberation Serif"},
    FaceRule{"tms rmn", "Liberation Serif"},
    FaceRule{"courier new", "Liberation Mono"},
    FaceRule{"courier", "Liberation Mono"},
    // Symbol faces by name, where the character shown has a glyph there.
    FaceRule{"symbol", "Symbol,DejaVu Sans"},
    FaceRule{"wingdings", "Wingdings,DejaVu Sans"},
    FaceRule{"monotype sorts", "DejaVu Sans"},
    FaceRule{"zapfdingbats", "DejaVu Sans"},
    FaceRule{"zapf dingbats", "DejaVu Sans"},
    // No twin: the nearest widths. Arial Black's letters are about a fifth
    // wider than Liberation Sans Bold's; DejaVu Sans Bold's are within a few
    // per cent of them.
    FaceRule{"arial black", "DejaVu Sans", true},
    FaceRule{"arial rounded mt bold", "Liberation Sans", true},
    FaceRule{"impact", "Liberation Sans Narrow", true},
    FaceRule{"verdana", "DejaVu Sans"},
    FaceRule{"ms sans serif", "Liberation Sans"},
    FaceRule{"ms serif", "Liberation Serif"},
    FaceRule{"univers", "Liberation Sans"},
    FaceRule{"book antiqua", "Liberation Serif"},
    FaceRule{"garamond", "Liberation Serif"},
    FaceRule{"century gothic", "Liberation Sans"},
};

// fonts-wine's faces, outside fontconfig's usual folders.
constexpr std::string_view kWineFontFolder = "/usr/share/wine/fonts/";
constexpr std::array<std::string_view, 4> kWineFaces{"tahoma.ttf", "tahomabd.ttf", "symbol.ttf", "wingding.ttf"};

// The system's font folders and caches, without the system's rules: a face
// the rules above do not name is drawn with itself when installed, else with
// the generic families' faces.
constexpr const char *kConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
  <alias><family>sans-serif</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>Liberation Serif</family><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>Liberation Mono</family><family>DejaVu Sans Mono</family></prefer></alias>
  <!-- fonts-wine's Tahoma Bold has the bold's widths but the regular's strokes. -->
  <match target="font">
    <test name="file"><string>/usr/share/wine/fonts/tahomabd.ttf</string></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
  <!-- Tahoma has no italic, and some faces no bold: slanted and emboldened, as the system would. -->
  <match target="font">
    <test name="slant" compare="eq"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign"><times><name>matrix</name>
      <matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix></times></edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

// The unsigned char parameter matters: tolower is undefined for negative values, which bytes above
// 127 could otherwise become.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// The table as fontconfig aliases too, for faces named to pango directly.
std::string TableAliases() {
    std::string aliases = "<fontconfig>\n";
    for (const FaceRule &rule : kFaceRules) {
        aliases.append("<alias binding=\"same\"><family>").append(rule.windows).append("</family><prefer>");
        for (size_t from = 0; from < rule.families.size();) {
            const size_t comma = std::min(rule.families.find(',', from), rule.families.size());
            aliases.append("<family>").append(rule.families.substr(from, comma - from)).append("</family>");
            from = comma + 1;
        }
        aliases.append("</prefer></alias>\n");
    }
    return aliases + "</fontconfig>\n";
}

FcConfig *MakeConfiguration() {
    FcConfig *config = FcConfigCreate();
    if (!config) return nullptr;
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(kConfiguration), FcFalse);
    const std::string aliases = TableAliases();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(aliases.c_str()), FcFalse);
    FcConfigBuildFonts(config);
    for (std::string_view face : kWineFaces) {
        const std::string path = std::string(kWineFontFolder) + std::string(face);
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(path.c_str()));
    }
    return config;
}

}  // namespace

FcConfig *RendererFontConfig() {
    static FcConfig *const config = MakeConfiguration();
    return config;
}

InstalledFace InstalledFont(const std::string &documentFont) {
    const std::string lower = Lower(documentFont);
    for (const FaceRule &rule : kFaceRules)
        if (rule.windows == lower) return {std::string(rule.families), rule.bold};
    // Unknown faces go to fontconfig as named, which falls back to sans-serif.
    return {documentFont.empty() ? std::string("sans-serif") : documentFont, false};
}

}  // namespace ppt95::render
