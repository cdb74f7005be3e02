// Character codes as the filter sends them, in the character set each run or
// property announces, turned into UTF-8 through iconv; and the characters of
// the symbol fonts as the Unicode characters they show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ppt95/filter.h"

namespace ppt95::model {

inline constexpr uint32_t kDefaultCharSet = VwCharSetDefault;  // no particular code page: read as Windows-1252
inline constexpr uint32_t kUnicodeCharSet = VwCharSetUnicode;  // UTF-16 values and decoded UTF-8 code points

// The iconv name of the character set behind a code; empty for Unicode and
// for codes that name no set iconv knows.
std::string IconvNameOf(uint32_t charSet);
// The Windows code page behind a code (1252 for the default set, 0 when none).
uint32_t CodePageOf(uint32_t charSet);

void AppendUtf8(uint32_t codePoint, std::string &out);

// Symbol fonts (Wingdings, Symbol, Monotype Sorts, Zapf Dingbats) hold
// pictures and Greek letters at letter codes; their text reads as the Unicode
// characters they show, in every output. Text of other fonts, and codes
// without a counterpart, stay as they are.
std::string SymbolFontText(const std::string &text, const std::string &font);
// Whether `font` is one of those symbol fonts.
bool IsSymbolFont(const std::string &font);
// A bullet character as it shows: its symbol-font counterpart, else a round
// bullet for a symbol-font code without one; empty stays empty (no bullet).
std::string SymbolFontBullet(const std::string &character, const std::string &font);

// One per document: iconv descriptors and single-byte tables are made once
// per character set and kept for the document's lifetime.
class TextDecoder {
public:
    TextDecoder();
    ~TextDecoder();
    TextDecoder(const TextDecoder &) = delete;
    TextDecoder &operator=(const TextDecoder &) = delete;

    // Appends the character `code` of `charSet` to `out`; a character that
    // cannot be converted becomes U+FFFD and is counted.
    void Append(uint32_t charSet, uint32_t code, std::string &out);
    int unconverted() const noexcept { return unconverted_; }

private:
    struct Converter;
    Converter &ConverterFor(uint32_t charSet);
    void AppendUnicode(uint32_t code, std::string &out);
    void AppendReplacement(std::string &out);

    std::vector<std::unique_ptr<Converter>> converters_;
    Converter *last_ = nullptr;
    int unconverted_ = 0;
    // A high surrogate written as U+FFFD, replaced when its low half follows.
    const std::string *surrogateOut_ = nullptr;
    size_t surrogateEnd_ = 0;
    uint32_t surrogateHigh_ = 0;
};

}  // namespace ppt95::model
