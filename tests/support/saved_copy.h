// The plain-text copy of the slides that PowerPoint saved beside the real
// presentation keeps the codes of text in symbol fonts, where the model
// shows the characters they stand for: a run as that copy has it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "host/model/charset.h"
#include "host/model/document.h"

namespace ppt95::testing {

// The copy's characters by code (its code page is the default set's).
inline const std::array<std::string, 256> &SavedCharacters() {
    static const std::array<std::string, 256> characters = [] {
        std::array<std::string, 256> made;
        model::TextDecoder decoder;
        for (uint32_t code = 0; code < made.size(); ++code) decoder.Append(model::kDefaultCharSet, code, made[code]);
        return made;
    }();
    return characters;
}

// The copy's characters by what `font` shows them as, for those it shows otherwise.
inline const std::map<std::string, std::string> &SavedCodes(const std::string &font) {
    static std::map<std::string, std::map<std::string, std::string>> byFont;
    auto [known, added] = byFont.try_emplace(font);
    if (added) {
        for (const std::string &saved : SavedCharacters()) {
            const std::string shown = model::SymbolFontText(saved, font);
            if (shown != saved) known->second.try_emplace(shown, saved);
        }
    }
    return known->second;
}

inline std::string SavedForm(const model::Run &run) {
    const std::map<std::string, std::string> &codes = SavedCodes(run.font);
    if (codes.empty()) return run.text;
    std::string saved;
    for (size_t at = 0; at < run.text.size();) {
        const unsigned char lead = static_cast<unsigned char>(run.text[at]);
        const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string shown = run.text.substr(at, length);
        const auto code = codes.find(shown);
        saved += code == codes.end() ? shown : code->second;
        at += length;
    }
    return saved;
}

inline std::string SavedForm(const model::Paragraph &paragraph) {
    std::string saved;
    for (const model::Run &run : paragraph.runs) saved += SavedForm(run);
    return saved;
}

}  // namespace ppt95::testing
