// Character codes of the announced character sets as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/charset.h"

namespace ppt95::model {
namespace {

constexpr uint32_t kWindows1252 = 0x14E40100;  // general form of code page 1252
// 0x14E3 - 0x1000 is 0x4E3, page 1251.
constexpr uint32_t kWindows1251 = 0x14E30100;
constexpr uint32_t kShiftJis = 0x13A40000;
// 0x13B5 - 0x1000 is 0x3B5, page 949; the zero low half marks the double-byte form.
constexpr uint32_t kKorean = 0x13B50000;
constexpr uint32_t kMacRoman = 0x80000100;
constexpr uint32_t kMacCyrillic = 0x80070100;
// Resolves to page 10004, which has no entry among the named pages, so the name tried is CP10004.
constexpr uint32_t kUnknownMac = 0x80040100;  // Macintosh Arabic: iconv has no such set

struct Case {
    const char *what;
    uint32_t charSet;
    std::vector<uint32_t> codes;
    const char *utf8;
    // Expected number of U+FFFD left in the output; a completed surrogate pair counts 0 because
    // its provisional replacement is taken back.
    int unconverted;
};

// Covers each route through Append: byte table, iconv descriptor, direct Unicode and no usable
// converter, along with the ways a character can fail in them.
const Case kCases[] = {
    {"curly quotes and dashes of the default set", kDefaultCharSet, {0x91, 0x92, 0x93, 0x94, 0x96, 0x97},
     "\u2018\u2019\u201C\u201D\u2013\u2014", 0},
    {"the same in code page 1252", kWindows1252, {0x85, 0x80, 0xE9}, "\u2026\u20AC\u00E9", 0},
    {"plain ASCII", kDefaultCharSet, {'A', 'b', ' ', '1'}, "Ab 1", 0},
    {"a Cyrillic code page", kWindows1251, {0xC0, 0xFF}, "\u0410\u044F", 0},
    {"a Shift-JIS pair and a single byte", kShiftJis, {0x82A0, 0x41}, "\u3042A", 0},
    {"a half-width katakana byte in Shift-JIS", kShiftJis, {0xB1}, "\uFF71", 0},
    {"a Korean pair", kKorean, {0xB0A1}, "\uAC00", 0},
    {"a Mac Roman byte", kMacRoman, {0x8E, 0xA5}, "\u00E9\u2022", 0},
    {"a Mac Cyrillic byte", kMacCyrillic, {0x80}, "\u0410", 0},
    {"UTF-16 values", kUnicodeCharSet, {0x4E2D, 0xE9, 0x20AC}, "\u4E2D\u00E9\u20AC", 0},
    {"a surrogate pair", kUnicodeCharSet, {0xD83D, 0xDE00}, "\U0001F600", 0},
    {"a lone low surrogate", kUnicodeCharSet, {0xDE00, 'x'}, "\uFFFDx", 1},
    {"a byte the default set does not have", kDefaultCharSet, {0x81, 'a'}, "\uFFFDa", 1},
    {"a pair the default set cannot hold", kDefaultCharSet, {0x82A0}, "\uFFFD", 1},
    {"a lead byte without its second byte", kShiftJis, {0x82}, "\uFFFD", 1},
    {"a set iconv does not know", kUnknownMac, {'a'}, "\uFFFD", 1},
};

TEST(TextDecoder, ConvertsEachAnnouncedSet) {
    for (const Case &c : kCases) {
        // A fresh decoder per case starts the count at zero and leaves no pending surrogate from
        // the case before.
        TextDecoder decoder;
        std::string out;
        for (uint32_t code : c.codes) decoder.Append(c.charSet, code, out);
        EXPECT_EQ(out, c.utf8) << c.what;
        EXPECT_EQ(decoder.unconverted(), c.unconverted) << c.what;
    }
}

// Switches sets back and forth on one decoder, so a converter must be found again by its code and
// not just taken from the last use. The same byte 0x93 has to give U+201C, then U+00EC, then
// U+201C again.
TEST(TextDecoder, KeepsSetsApartWithinOneDocument) {
    TextDecoder decoder;
    std::string out;
    decoder.Append(kDefaultCharSet, 0x93, out);
    decoder.Append(kMacRoman, 0x93, out);
    decoder.Append(kMacRoman, 0xD2, out);
    decoder.Append(kDefaultCharSet, 0x93, out);
    EXPECT_EQ(out, "\u201C\u00EC\u201C\u201C");  // the quotation mark is 0x93 in one, 0xD2 in the other
    std::string other;
    decoder.Append(kWindows1251, 0xC0, other);
    decoder.Append(kDefaultCharSet, 0xC0, other);
    EXPECT_EQ(other, "\u0410\u00C0");
}

TEST(CharacterSetCodes, NameTheirCodePages) {
    struct Code {
        uint32_t charSet;
        uint32_t codePage;
    };
    // 0x800B is the last high half read as Macintosh, giving 10011. 0x1BB8 gives 3000, showing
    // that the page is computed without checking that such a set exists.
    const Code codes[] = {
        {kDefaultCharSet, 1252}, {kWindows1252, 1252}, {kShiftJis, 932}, {0x13A80000, 936},
        {kKorean, 949},          {0x13B60000, 950},    {kMacRoman, 10000}, {0x800B0100, 10011},
        {kUnicodeCharSet, 1200}, {0x1BB80100, 3000},
    };
    for (const Code &code : codes) {
        EXPECT_EQ(CodePageOf(code.charSet), code.codePage) << std::hex << code.charSet;
    }
    EXPECT_EQ(IconvNameOf(kShiftJis), "CP932");
    EXPECT_EQ(IconvNameOf(kMacRoman), "MACINTOSH");
    EXPECT_EQ(IconvNameOf(kWindows1251), "CP1251");
    // Empty even though the code page is 1200, since Unicode values never go through iconv.
    EXPECT_EQ(IconvNameOf(kUnicodeCharSet), "");
}

}  // namespace
}  // namespace ppt95::model
