// The plain-text copy of the slides that PowerPoint saved beside the real
// presentation keeps the codes of text in symbol fonts, where the model
// shows the characters they stand for: a run as that copy has it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "host/model/charset.h"
#include "host/model/document.h"
#include "tests/support/real_presentation.h"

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

// A word broken after its hyphen at the end of a line reads as two; hyphens
// are left out on both sides of a comparison.
inline std::string WithoutHyphens(std::string text) {
    std::erase(text, '-');
    return text;
}

// The words of the plain-text copy PowerPoint saved beside the real
// presentation (paragraphs ended by carriage returns, line breaks as vertical tabs).
inline std::vector<std::string> SavedCopyWords() {
    const std::vector<uint8_t> bytes = RealPresentationStream("Text_Content");
    model::TextDecoder decoder;
    std::string text;
    for (uint8_t byte : bytes) {
        if (byte == '\r' || byte == '\v') text += ' ';
        else decoder.Append(model::kDefaultCharSet, byte, text);
    }
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        if (!WithoutHyphens(word).empty()) words.push_back(WithoutHyphens(word));
    return words;
}

// The copy's symbol-font codes in `words` replaced by the characters the
// slides of `document` show for them; false when the document has none.
inline bool ShowSymbolsAsTheSlidesDo(std::vector<std::string> &words, const model::Document &document) {
    std::map<std::string, std::string> shownAs;
    for (const model::Slide &slide : document.slides)
        for (const model::Item &item : slide.items)
            if (const auto *frame = std::get_if<model::TextFrame>(&item))
                for (const model::Paragraph &paragraph : frame->paragraphs)
                    for (const model::Run &run : paragraph.runs)
                        if (const std::string saved = SavedForm(run); saved != run.text) shownAs[saved] = run.text;
    for (std::string &word : words)
        for (const auto &[code, shown] : shownAs)
            if (const size_t at = word.find(code); at != std::string::npos) word.replace(at, code.size(), shown);
    return !shownAs.empty();
}

// The text without white space: lines broken inside a word join again.
inline std::string Flattened(const std::string &text) {
    std::istringstream in(WithoutHyphens(text));
    std::string flat;
    for (std::string word; in >> word;) flat += word;
    return flat;
}

// How far ahead of the last word found the next may be and still count as in order.
inline constexpr size_t kWordReach = 4000;

// The share, in percent, of the saved copy's words that the (flattened) text shows in order.
inline size_t WordsShownInOrder(const std::string &found, const std::vector<std::string> &words, std::vector<std::string> &missing) {
    size_t at = 0, shown = 0;
    for (const std::string &word : words) {
        const size_t next = found.find(word, at);
        if (next != std::string::npos && next - at <= kWordReach) {
            at = next + word.size();
            ++shown;
        } else {
            missing.push_back(word);
        }
    }
    return words.empty() ? 0 : shown * 100 / words.size();
}

}  // namespace ppt95::testing
