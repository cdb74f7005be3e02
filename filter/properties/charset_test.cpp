/*
 * Checks the character-set mappings against tables of literal cases, so that a change to a
 * boundary or a base value shows up as a single named case. The code page and lead-byte tables put
 * their cases on both sides of the limits, where an off-by-one would show. The lead-byte cases go
 * through both the internal function and the exported one, which must agree for plain bytes;
 * values wider than a byte have a test of their own for the exported function.
 */
#include "properties/charset.h"

#include <gtest/gtest.h>

#include "ppt95/filter.h"

namespace ppt95::charset {
namespace {

struct CodePageCase {
    uint16_t codePage;
    uint32_t code;
};

// Around every boundary of the mapping, in the order it is tested.
constexpr CodePageCase kCodePages[] = {
    {0, 0x10000100},     {437, 0x11B50100},   {931, 0x13A30100},   {932, 0x13A40000},   {936, 0x13A80000},
    {949, 0x13B50000},   {950, 0x13B60000},   {951, 0x13B70100},   {1200, 0x14B00100},  {1252, 0x14E40100},
    {9999, 0x370F0100},  {10000, 0x80000100}, {10001, 0x80010100}, {10011, 0x800B0100}, {10012, 0x371C0100},
    {65000, 0x0DE80100}, {65001, 0x14B00000}, {65002, 0x0DEA0100}, {65535, 0x0FFF0100},
};

// The expected codes are written out as numbers, so the mapping is not checked against its own
// constants. Neighbours such as 950 and 951 differ in form: 0x13B60000 against 0x13B70100. The
// cases from 65000 up, apart from 65001, also pin the 32-bit wrap: 65535 gives 0x0FFF0100.
TEST(CodePage, MapsEachRangeToItsForm) {
    for (const CodePageCase &c : kCodePages) {
        EXPECT_EQ(FromCodePage(c.codePage), c.code) << "code page " << c.codePage;
    }
}

// Values next to the listed ones, such as 130 and 135, show that the lookup matches exact bytes
// and not a span from 128 to 136.
TEST(FontCharSet, DoubleByteSetsHaveTheirCodesAndOthersTheDefault) {
    constexpr struct {
        uint8_t windowsCharSet;
        uint32_t code;
    } kCases[] = {
        {128, VwCharSetJapanese},
        {129, VwCharSetKorean},
        {134, VwCharSetSimplifiedChinese},
        {136, VwCharSetTraditionalChinese},
        {0, VwCharSetDefault},
        {1, VwCharSetDefault},
        {2, VwCharSetDefault},
        {130, VwCharSetDefault},
        {135, VwCharSetDefault},
        {255, VwCharSetDefault},
    };
    // The conversion to int makes a failure print the byte as a number; a uint8_t would be printed
    // as a character.
    for (const auto &c : kCases) EXPECT_EQ(FromFontCharSet(c.windowsCharSet), c.code) << int{c.windowsCharSet};
}

struct LeadCase {
    uint32_t charSet;
    uint32_t byte;
    bool lead;
};

// Both ends of every range and the bytes just outside them.
constexpr LeadCase kLeadBytes[] = {
    {VwCharSetJapanese, 0x80, false},
    {VwCharSetJapanese, 0x81, true},
    {VwCharSetJapanese, 0x9F, true},
    {VwCharSetJapanese, 0xA0, false},
    {VwCharSetJapanese, 0xDF, false},
    {VwCharSetJapanese, 0xE0, true},
    {VwCharSetJapanese, 0xFC, true},
    {VwCharSetJapanese, 0xFD, false},
    {VwCharSetSimplifiedChinese, 0xA0, false},
    {VwCharSetSimplifiedChinese, 0xA1, true},
    {VwCharSetSimplifiedChinese, 0xA9, true},
    {VwCharSetSimplifiedChinese, 0xAA, false},
    {VwCharSetSimplifiedChinese, 0xAF, false},
    {VwCharSetSimplifiedChinese, 0xB0, true},
    {VwCharSetSimplifiedChinese, 0xF7, true},
    {VwCharSetSimplifiedChinese, 0xF8, false},
    {VwCharSetKorean, 0xA0, false},
    {VwCharSetKorean, 0xA1, true},
    {VwCharSetKorean, 0xAC, true},
    {VwCharSetKorean, 0xAD, false},
    {VwCharSetKorean, 0xB0, true},
    {VwCharSetKorean, 0xC8, true},
    {VwCharSetKorean, 0xC9, false},
    {VwCharSetKorean, 0xCA, true},
    {VwCharSetKorean, 0xFD, true},
    {VwCharSetKorean, 0xFE, false},
    {VwCharSetTraditionalChinese, 0xA0, false},
    {VwCharSetTraditionalChinese, 0xA1, true},
    {VwCharSetTraditionalChinese, 0xC6, true},
    {VwCharSetTraditionalChinese, 0xC7, false},
    {VwCharSetTraditionalChinese, 0xC8, false},
    {VwCharSetTraditionalChinese, 0xC9, true},
    {VwCharSetTraditionalChinese, 0xF9, true},
    {VwCharSetTraditionalChinese, 0xFA, false},
    {VwCharSetUnicode, 0x81, false},
    {VwCharSetUnicode, 0xE4, false},
    {VwCharSetDefault, 0x82, false},
    {0x14E40100, 0x82, false},
    {0x13A40100, 0x82, false},
};

// The last two cases are codes in the general form. 0x13A40100 differs from 0x13A40000, the code
// of page 932, in its low half alone, and is expected to have no lead bytes.
TEST(LeadByte, FollowsTheRangesOfEachDoubleByteSet) {
    for (const LeadCase &c : kLeadBytes) {
        EXPECT_EQ(IsLeadByte(c.charSet, c.byte), c.lead) << std::hex << c.charSet << " " << c.byte;
        // The exported function answers with a number, so the expected bool is turned into exactly
        // 1 or 0.
        EXPECT_EQ(SUMLeadByte(c.charSet, c.byte), c.lead ? 1u : 0u) << std::hex << c.charSet << " " << c.byte;
    }
}

// 0x10081 is reduced to 0x81, a Japanese lead byte. 0x0181 must not be cut further to 0x81, and
// 0xFFFF lies above every range.
TEST(LeadByte, ExportedTestTakesTheByteAsSixteenBits) {
    EXPECT_EQ(SUMLeadByte(VwCharSetJapanese, 0x00010081), 1u);  // high half dropped
    EXPECT_EQ(SUMLeadByte(VwCharSetJapanese, 0x0181), 0u);      // 0x181 is no byte of the range
    EXPECT_EQ(SUMLeadByte(VwCharSetJapanese, 0xFFFF), 0u);
}

}  // namespace
}  // namespace ppt95::charset
