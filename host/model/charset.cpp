/*
 * Turns character codes tagged with a character set into UTF-8, and symbol-font characters into
 * the Unicode shapes they show. The decoder picks a converter by set, making it on first use:
 * Unicode values are encoded directly, single-byte sets read a 256-entry table shared across the
 * process, and double-byte sets call iconv for each character. What cannot be converted becomes a
 * counted U+FFFD. A high surrogate is first written that way too and is overwritten when its low
 * half comes next, so both halves must go through the same decoder and string. The symbol-font
 * functions keep no state and only search fixed tables.
 */
#include "host/model/charset.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <map>
#include <mutex>
#include <string_view>

namespace ppt95::model {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kCodeMask = 0xFFFF;  // only the low 16 bits of a character code count
constexpr uint32_t kByteMask = 0xFF;

// The forms of the character-set codes: the high half holds 0x1000 plus the
// code page (general and double-byte forms) or 0x8000 plus the Macintosh
// code page less 10000; the low half tells the forms apart.
constexpr uint32_t kPageFormBase = 0x1000;
constexpr uint32_t kMacFormBase = 0x8000;
constexpr uint32_t kMacFormLast = 0x800B;
constexpr uint32_t kMacCodePageBase = 10000;
constexpr uint32_t kGeneralFormLow = 0x0100;
constexpr uint32_t kDoubleByteFormLow = 0x0000;
constexpr uint32_t kWesternCodePage = 1252;
constexpr uint32_t kUnicodeCodePage = 1200;

struct DoubleByteSet {
    uint32_t codePage;
    const char *name;
};
// IconvNameOf searches these before the named pages, and ConverterFor uses the same list to choose
// a live iconv descriptor over a byte table.
constexpr DoubleByteSet kDoubleByteSets[] = {
    {932, "CP932"},
    {936, "CP936"},
    {949, "CP949"},
    {950, "CP950"},
};

// Macintosh code pages iconv knows under its own names.
struct NamedCodePage {
    uint32_t codePage;
    const char *name;
};
constexpr NamedCodePage kNamedCodePages[] = {
    {10000, "MACINTOSH"},    {10001, "SHIFT_JIS"},   {10002, "BIG5"},     {10003, "EUC-KR"},
    {10007, "MAC-CYRILLIC"}, {10008, "EUC-CN"},      {10029, "MAC-CENTRALEUROPE"},
    {20127, "US-ASCII"},     {20866, "KOI8-R"},      {21866, "KOI8-U"},   {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},   {28595, "ISO-8859-5"},  {28597, "ISO-8859-7"}, {28605, "ISO-8859-15"},
    {65000, "UTF-7"},
};

bool IsDoubleByte(uint32_t codePage) {
    for (const DoubleByteSet &set : kDoubleByteSets) {
        if (set.codePage == codePage) return true;
    }
    return false;
}

// One character of a set as UTF-8; length 0 when the set has no such character.
struct Utf8Char {
    // Four bytes hold the longest UTF-8 character; a conversion that needs more room fails in
    // iconv.
    std::array<char, 4> bytes{};
    uint8_t length = 0;
};
using ByteTable = std::array<Utf8Char, 256>;

// Converts `input` with `descriptor`; false when iconv cannot.
bool Convert(iconv_t descriptor, const char *input, size_t inputLength, Utf8Char &result) {
    // Puts the descriptor back in its initial state, so a character that failed halfway cannot
    // affect the next one converted with the same descriptor.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(input);
    char *out = result.bytes.data();
    size_t outLeft = result.bytes.size();
    const size_t status = iconv(descriptor, &in, &inputLength, &out, &outLeft);
    // Leftover input counts as failure as well. The result's length is then left untouched, so a
    // fresh Utf8Char keeps 0 and reads as "no such character" whatever bytes were written.
    if (status == static_cast<size_t>(-1) || inputLength != 0) return false;
    // Some converters keep a character back until they are flushed.
    iconv(descriptor, nullptr, nullptr, &out, &outLeft);
    result.length = static_cast<uint8_t>(result.bytes.size() - outLeft);
    return result.length != 0;
}

iconv_t OpenToUtf8(const std::string &name) { return iconv_open("UTF-8", name.c_str()); }

bool Opened(iconv_t descriptor) { return descriptor != reinterpret_cast<iconv_t>(-1); }

// Tables for the single-byte sets are the same for every document: built
// once per process from iconv and shared.
std::shared_ptr<const ByteTable> SharedByteTable(const std::string &name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ByteTable>> tables;
    // Held while a table is built, so two threads asking for the same set cannot both build it.
    // Finished tables are const and are read without the lock.
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(name);
    if (found != tables.end()) return found->second;
    std::shared_ptr<ByteTable> table;
    const iconv_t descriptor = OpenToUtf8(name);
    if (Opened(descriptor)) {
        table = std::make_shared<ByteTable>();
        // The counter is wider than a byte so that the loop can pass 0xFF and end. Convert's
        // result is ignored because a byte without a character simply keeps length 0 in its slot.
        for (uint32_t byte = 0; byte <= kByteMask; ++byte) {
            const char input = static_cast<char>(byte);
            Convert(descriptor, &input, 1, (*table)[byte]);
        }
        iconv_close(descriptor);
    }
    // A name iconv cannot open is stored with a null table, so later requests get the null back
    // without trying to open it again.
    tables.emplace(name, table);
    return table;
}

}  // namespace

// Recovers the page by arithmetic on the high half: 0x14E40100 gives 0x14E4 - 0x1000 = 0x4E4 =
// 1252, and 0x80070100 gives 10000 + 7 = 10007. A low half of neither form yields 0.
uint32_t CodePageOf(uint32_t charSet) {
    if (charSet == kDefaultCharSet) return kWesternCodePage;
    const uint32_t high = charSet >> 16;
    const uint32_t low = charSet & kCodeMask;
    // The Macintosh range has to be tested before the page form, which shares the low half 0x0100
    // and would read 0x8007 as page 0x7007.
    if (low == kGeneralFormLow && high >= kMacFormBase && high <= kMacFormLast) {
        return kMacCodePageBase + (high - kMacFormBase);
    }
    // The mask undoes the wrap of the unsigned subtraction for pages that exceed 16 bits once
    // 0x1000 is added: a high half of 0x0DE8 comes back as 0xFDE8, page 65000.
    if (low == kGeneralFormLow || low == kDoubleByteFormLow) return (high - kPageFormBase) & kCodeMask;
    return 0;
}

std::string IconvNameOf(uint32_t charSet) {
    if (charSet == kUnicodeCharSet) return {};
    const uint32_t codePage = CodePageOf(charSet);
    if (codePage == 0 || codePage == kUnicodeCodePage) return {};
    // The double-byte form is accepted only for the four double-byte pages; the general form may
    // name those too, so 0x13A40100 also ends up as CP932.
    if ((charSet & kCodeMask) == kDoubleByteFormLow && !IsDoubleByte(codePage)) return {};
    for (const DoubleByteSet &set : kDoubleByteSets) {
        if (set.codePage == codePage) return set.name;
    }
    for (const NamedCodePage &page : kNamedCodePages) {
        if (page.codePage == codePage) return page.name;
    }
    // The name is built without asking iconv whether it exists. An unknown one shows up later,
    // when opening it fails and its characters become replacements.
    return "CP" + std::to_string(codePage);
}

// Picks the length by range and spreads the bits over six-bit tails: 0x20AC takes three bytes, E2
// 82 AC. Values are not checked, so callers must keep surrogates and anything above 0x10FFFF out;
// AppendUnicode does this for the decoder.
void AppendUtf8(uint32_t codePoint, std::string &out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// At most one of the unicode flag, table and descriptor is in use. With none of them, the set is
// unusable and Append writes a replacement for each of its characters. The descriptor is owned
// here and closed on destruction, while the table is shared with the process-wide cache.
struct TextDecoder::Converter {
    uint32_t charSet = 0;
    bool unicode = false;
    std::shared_ptr<const ByteTable> table;  // single-byte sets
    iconv_t descriptor = reinterpret_cast<iconv_t>(-1);  // double-byte sets

    ~Converter() {
        if (Opened(descriptor)) iconv_close(descriptor);
    }
};

// Defaulted here rather than in the header because destroying the unique_ptr elements needs the
// complete Converter type.
TextDecoder::TextDecoder() = default;
TextDecoder::~TextDecoder() = default;

// Finds the converter by character-set code, trying the last one used first, and creates it if
// absent. Converters live on the heap behind unique_ptr, so last_ stays valid when the vector
// grows.
TextDecoder::Converter &TextDecoder::ConverterFor(uint32_t charSet) {
    if (last_ != nullptr && last_->charSet == charSet) return *last_;
    for (const std::unique_ptr<Converter> &converter : converters_) {
        if (converter->charSet == charSet) return *(last_ = converter.get());
    }
    auto converter = std::make_unique<Converter>();
    converter->charSet = charSet;
    const std::string name = IconvNameOf(charSet);
    // Tested first because Unicode sets have an empty iconv name and would otherwise be left as
    // unusable. Any code whose page is 1200 takes this path, not just kUnicodeCharSet.
    if (charSet == kUnicodeCharSet || CodePageOf(charSet) == kUnicodeCodePage) {
        converter->unicode = true;
    } else if (!name.empty() && IsDoubleByte(CodePageOf(charSet))) {
        converter->descriptor = OpenToUtf8(name);
    } else if (!name.empty()) {
        converter->table = SharedByteTable(name);
    }
    // The raw pointer is taken before the move, which leaves the local unique_ptr null.
    last_ = converter.get();
    converters_.push_back(std::move(converter));
    return *last_;
}

// Writes three bytes and raises the count by one; AppendUnicode reverses exactly these two effects
// when a surrogate pair completes.
void TextDecoder::AppendReplacement(std::string &out) {
    ++unconverted_;
    AppendUtf8(kReplacement, out);
}

// Joins surrogate pairs that arrive as two separate calls; other values are encoded as they are.
// Append has already cut the code to 16 bits, so characters above U+FFFF can only arrive as pairs.
void TextDecoder::AppendUnicode(uint32_t code, std::string &out) {
    constexpr uint32_t kHighFirst = 0xD800, kHighLast = 0xDBFF, kLowFirst = 0xDC00, kLowLast = 0xDFFF;
    constexpr uint32_t kSurrogateBits = 10, kSupplementaryBase = 0x10000;
    constexpr size_t kReplacementBytes = 3;
    if (code >= kLowFirst && code <= kLowLast) {
        // The pending high half counts only if this is the same string and nothing was added
        // since. Text from another set in between changes the length, and the low half then
        // becomes a replacement of its own.
        if (surrogateOut_ == &out && surrogateEnd_ == out.size()) {
            out.resize(out.size() - kReplacementBytes);
            --unconverted_;
            // Each half gives ten bits: D83D and DE00 make 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            AppendUtf8(kSupplementaryBase + ((surrogateHigh_ - kHighFirst) << kSurrogateBits) + (code - kLowFirst),
                       out);
            surrogateOut_ = nullptr;
            return;
        }
        AppendReplacement(out);
        return;
    }
    if (code >= kHighFirst && code <= kHighLast) {
        // Written as a replacement at once, so a high half that is never completed needs no flush
        // at the end. A second high half in a row takes over the pending state, and the first
        // stays a counted U+FFFD.
        AppendReplacement(out);
        surrogateOut_ = &out;
        surrogateEnd_ = out.size();
        surrogateHigh_ = code;
        return;
    }
    AppendUtf8(code, out);
}

void TextDecoder::Append(uint32_t charSet, uint32_t code, std::string &out) {
    code &= kCodeMask;
    Converter &converter = last_ != nullptr && last_->charSet == charSet ? *last_ : ConverterFor(charSet);
    if (converter.unicode) {
        AppendUnicode(code, out);
        return;
    }
    if (converter.table) {
        // The mask keeps the index inside the table before the range check below. That check still
        // matters: 0x82A0 would otherwise pass as byte 0xA0.
        const Utf8Char &character = (*converter.table)[code & kByteMask];
        if (code > kByteMask || character.length == 0) {
            AppendReplacement(out);
            return;
        }
        out.append(character.bytes.data(), character.length);
        return;
    }
    if (Opened(converter.descriptor)) {
        char bytes[2];
        size_t length = 0;
        // A code above 0xFF is a pair sent lead byte first, so 0x82A0 becomes 82 A0, while 0x41
        // goes alone. A lone lead byte such as 0x82 is incomplete input to iconv and ends as a
        // replacement.
        if (code > kByteMask) bytes[length++] = static_cast<char>(code >> 8);
        bytes[length++] = static_cast<char>(code & kByteMask);
        Utf8Char character;
        if (Convert(converter.descriptor, bytes, length, character)) {
            out.append(character.bytes.data(), character.length);
            return;
        }
    }
    AppendReplacement(out);
}

// ---- Symbol fonts ---------------------------------------------------------------

namespace {

std::string Lower(const std::string &text) {
    std::string lower(text);
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // above 0x7F can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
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
// Both letter strings must hold 26 characters of two bytes each, in code order, since Letter cuts
// them by byte offset: 'c' is n = 2, bytes 4 and 5, U+03C7.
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
    uint32_t start;
};
constexpr std::array kDingbatRanges{
    DingbatRange{0x21, 0x7E, 0x2701}, DingbatRange{0xA1, 0xA7, 0x2761}, DingbatRange{0xAC, 0xB5, 0x2460},
    DingbatRange{0xB6, 0xD4, 0x2776}, DingbatRange{0xD8, 0xEF, 0x2798}, DingbatRange{0xF1, 0xFE, 0x27B1},
};
// Includes codes inside the ranges above as well as codes in their gaps, such as 0xA8 and 0xD5.
constexpr std::array kDingbatExceptions{
    SymbolShape{0x25, "\u260E"}, SymbolShape{0x2A, "\u261B"}, SymbolShape{0x2B, "\u261E"}, SymbolShape{0x48, "\u2605"},
    SymbolShape{0x6C, "\u25CF"}, SymbolShape{0x6E, "\u25A0"}, SymbolShape{0x73, "\u25B2"}, SymbolShape{0x74, "\u25BC"},
    SymbolShape{0x75, "\u25C6"}, SymbolShape{0x77, "\u25D7"}, SymbolShape{0xA8, "\u2663"}, SymbolShape{0xA9, "\u2666"},
    SymbolShape{0xAA, "\u2665"}, SymbolShape{0xAB, "\u2660"}, SymbolShape{0xD5, "\u2192"}, SymbolShape{0xD6, "\u2194"},
    SymbolShape{0xD7, "\u2195"},
};

enum class SymbolFont { None, Wingdings, Symbol, Dingbats };

// Matches whole names exactly and expects them in lower case, so callers pass the font through
// Lower first.
SymbolFont SymbolFontOf(const std::string &lower) {
    if (lower == "wingdings") return SymbolFont::Wingdings;
    if (lower == "symbol") return SymbolFont::Symbol;
    if (lower == "monotype sorts" || lower == "zapfdingbats" || lower == "zapf dingbats") return SymbolFont::Dingbats;
    return SymbolFont::None;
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
        // Exceptions go first because the ranges cover some of them: 0x6C would compute to U+274C
        // instead of U+25CF. A plain range code such as 0x33 gives 0x2701 + 0x12 = U+2713.
        if (const std::string_view exception = Find(kDingbatExceptions, code); !exception.empty()) return std::string(exception);
        for (const DingbatRange &range : kDingbatRanges)
            if (code >= range.first && code <= range.last) {
                std::string shape;
                AppendUtf8(range.start + static_cast<uint32_t>(code - range.first), shape);
                return shape;
            }
        return {};
    }
    return {};
}

// Length of the UTF-8 character starting with `lead`.
size_t CharacterLength(unsigned char lead) {
    // Stray continuation bytes count as one character, so malformed text still advances.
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
    // A two-byte character gives its code point: C2 A7 is U+00A7, code 0xA7.
    if (character.size() == 2 && (bytes[0] & 0xE0) == 0xC0) return (bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F);
    // The second byte may be 80 to 83, which limits this to U+F000 through U+F0FF: EF 82 A7 is
    // U+F0A7 and also gives 0xA7.
    if (character.size() == 3 && bytes[0] == 0xEF && (bytes[1] & 0xFC) == 0x80)
        return (bytes[1] & 0x03) << 6 | (bytes[2] & 0x3F);
    // Matches no table entry or range, so ShapeOf returns empty and the caller applies its own
    // fallback.
    return -1;
}

}  // namespace

bool IsSymbolFont(const std::string &font) { return SymbolFontOf(Lower(font)) != SymbolFont::None; }

std::string SymbolFontText(const std::string &text, const std::string &font) {
    const SymbolFont symbols = SymbolFontOf(Lower(font));
    if (symbols == SymbolFont::None) return text;
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        // Clamped to the bytes left, so a character cut off at the end of the text is not read
        // past it.
        const size_t length = std::min(CharacterLength(static_cast<unsigned char>(text[at])), text.size() - at);
        const std::string_view character(text.data() + at, length);
        const std::string shape = ShapeOf(symbols, SymbolCode(character));
        shown += shape.empty() ? std::string(character) : shape;
        at += length;
    }
    return shown;
}

std::string SymbolFontBullet(const std::string &character, const std::string &font) {
    const SymbolFont symbols = SymbolFontOf(Lower(font));
    // The empty test is needed because an empty character has no shape and would otherwise come
    // out as the round bullet.
    if (symbols == SymbolFont::None || character.empty()) return character;
    const std::string shape = ShapeOf(symbols, SymbolCode(character));
    return shape.empty() ? "\u2022" : shape;
}

}  // namespace ppt95::model
