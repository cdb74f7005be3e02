// Decks whose text needs many faces: the demo deck with every character of
// its text replaced by bytes cycling through the upper half of the code, read
// through a font character set or a document code page each. Drawn, they use
// many glyphs of many fonts and their fallbacks at once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/writer/presentation.h"

namespace ppt95::writer {

struct ScriptMix {
    std::string_view name;
    uint8_t fontCharSet = 0;    // every font's but the symbol font's (0: as the demo deck has them)
    uint16_t codePage = 1252;   // the property streams'
};

inline constexpr std::array<ScriptMix, 12> kScriptMixes = {{
    {"western", 0, 1252},
    {"greek", 161, 1253},
    {"big5", 136, 950},
    {"shift-jis", 128, 932},
    {"korean", 129, 949},
    {"gb2312", 134, 936},
    {"hebrew", 177, 1255},
    {"arabic", 178, 1256},
    {"cyrillic", 204, 1251},
    {"thai", 222, 874},
    {"macintosh", 77, 10000},
    {"unicode-page", 0, 1201},
}};

DocumentPlan ScriptMixDeck(const ScriptMix &mix);

}  // namespace ppt95::writer
