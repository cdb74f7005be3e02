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

TEST(CodePage, MapsEachRangeToItsForm) {
    for (const CodePageCase &c : kCodePages) {
        EXPECT_EQ(FromCodePage(c.codePage), c.code) << "code page " << c.codePage;
    }
}

TEST(FontCharSet, DoubleByteSetsHaveTheirCodesAndOthersTheDefault) {
    constexpr struct {
        uint8_t windowsCharSet;
        uint32_t code;
    } kCases[] = {
        {128, kJapanese},
        {129, kKorean},
        {134, kSimplifiedChinese},
        {136, kTraditionalChinese},
        {0, kDefault},
        {1, kDefault},
        {2, kDefault},
        {130, kDefault},
        {135, kDefault},
        {255, kDefault},
    };
    for (const auto &c : kCases) EXPECT_EQ(FromFontCharSet(c.windowsCharSet), c.code) << int{c.windowsCharSet};
}

struct LeadCase {
    uint32_t charSet;
    uint32_t byte;
    bool lead;
};

// Both ends of every range and the bytes just outside them.
constexpr LeadCase kLeadBytes[] = {
    {kJapanese, 0x80, false},
    {kJapanese, 0x81, true},
    {kJapanese, 0x9F, true},
    {kJapanese, 0xA0, false},
    {kJapanese, 0xDF, false},
    {kJapanese, 0xE0, true},
    {kJapanese, 0xFC, true},
    {kJapanese, 0xFD, false},
    {kSimplifiedChinese, 0xA0, false},
    {kSimplifiedChinese, 0xA1, true},
    {kSimplifiedChinese, 0xA9, true},
    {kSimplifiedChinese, 0xAA, false},
    {kSimplifiedChinese, 0xAF, false},
    {kSimplifiedChinese, 0xB0, true},
    {kSimplifiedChinese, 0xF7, true},
    {kSimplifiedChinese, 0xF8, false},
    {kKorean, 0xA0, false},
    {kKorean, 0xA1, true},
    {kKorean, 0xAC, true},
    {kKorean, 0xAD, false},
    {kKorean, 0xB0, true},
    {kKorean, 0xC8, true},
    {kKorean, 0xC9, false},
    {kKorean, 0xCA, true},
    {kKorean, 0xFD, true},
    {kKorean, 0xFE, false},
    {kTraditionalChinese, 0xA0, false},
    {kTraditionalChinese, 0xA1, true},
    {kTraditionalChinese, 0xC6, true},
    {kTraditionalChinese, 0xC7, false},
    {kTraditionalChinese, 0xC8, false},
    {kTraditionalChinese, 0xC9, true},
    {kTraditionalChinese, 0xF9, true},
    {kTraditionalChinese, 0xFA, false},
    {kUnicode, 0x81, false},
    {kUnicode, 0xE4, false},
    {kDefault, 0x82, false},
    {0x14E40100, 0x82, false},
    {0x13A40100, 0x82, false},
};

TEST(LeadByte, FollowsTheRangesOfEachDoubleByteSet) {
    for (const LeadCase &c : kLeadBytes) {
        EXPECT_EQ(IsLeadByte(c.charSet, c.byte), c.lead) << std::hex << c.charSet << " " << c.byte;
        EXPECT_EQ(SUMLeadByte(c.charSet, c.byte), c.lead ? 1u : 0u) << std::hex << c.charSet << " " << c.byte;
    }
}

TEST(LeadByte, ExportedTestTakesTheByteAsSixteenBits) {
    EXPECT_EQ(SUMLeadByte(kJapanese, 0x00010081), 1u);  // high half dropped
    EXPECT_EQ(SUMLeadByte(kJapanese, 0x0181), 0u);      // 0x181 is no byte of the range
    EXPECT_EQ(SUMLeadByte(kJapanese, 0xFFFF), 0u);
}

}  // namespace
}  // namespace ppt95::charset
