/*
 * Turns Windows code pages and font character-set bytes into the host's 32-bit character-set
 * codes, and tells from such a code whether a byte opens a two-byte character. Outside the
 * Macintosh range and UTF-8, the code page number is added into the upper half of a base value.
 * The lead-byte lookup compares the whole code, so a code that differs from a table's in any bit
 * has no lead bytes. Everything works on constant tables and arguments, with no state between
 * calls.
 */
#include "properties/charset.h"

#include "interface/instance.h"

namespace ppt95::charset {

namespace {

constexpr uint32_t kCodePageShift = 16;
constexpr uint32_t kDoubleByteBase = 0x10000000;  // + code page x 65536
constexpr uint16_t kLastDoubleByteCodePage = 950;
constexpr uint16_t kFirstMacintoshCodePage = 10000;
constexpr uint16_t kLastMacintoshCodePage = 10011;
constexpr uint16_t kUtf8CodePage = 65001;

// The sum is taken modulo 2^32, which matters for high code pages: 65000 is 0xFDE8, and its code
// comes out as 0x0DE80100 after the carry is lost.
constexpr uint32_t GeneralForm(uint32_t codePage) noexcept { return VwCharSetCodePageBase + (codePage << kCodePageShift); }

constexpr bool IsDoubleByteCodePage(uint16_t codePage) noexcept {
    switch (codePage) {
        case 932:
        case 936:
        case 949:
        case 950:
            return true;
        default:
            return false;
    }
}

struct ByteRange {
    uint8_t first;
    uint8_t last;
};

struct LeadByteTable {
    uint32_t charSet;
    ByteRange ranges[3];  // unused ranges are {0, 0}: byte 0 never leads
    // Bounds the walk over the ranges, so the {0, 0} fillers are never compared and byte 0 does
    // not match them.
    uint8_t rangeCount;
};

constexpr LeadByteTable kLeadByteTables[] = {
    {VwCharSetJapanese, {{0x81, 0x9F}, {0xE0, 0xFC}, {0, 0}}, 2},
    {VwCharSetSimplifiedChinese, {{0xA1, 0xA9}, {0xB0, 0xF7}, {0, 0}}, 2},
    {VwCharSetKorean, {{0xA1, 0xAC}, {0xB0, 0xC8}, {0xCA, 0xFD}}, 3},
    {VwCharSetTraditionalChinese, {{0xA1, 0xC6}, {0xC9, 0xF9}, {0, 0}}, 2},
};

struct FontCharSet {
    uint8_t windowsCharSet;
    uint32_t code;
};

constexpr FontCharSet kFontCharSets[] = {
    {128, VwCharSetJapanese},
    {129, VwCharSetKorean},
    {134, VwCharSetSimplifiedChinese},
    {136, VwCharSetTraditionalChinese},
};

}  // namespace

uint32_t FromCodePage(uint16_t codePage) noexcept {
    if (codePage <= kLastDoubleByteCodePage) {
        // Code page 932 is 0x3A4, so its code is 0x10000000 + 0x03A40000 = 0x13A40000.
        return IsDoubleByteCodePage(codePage) ? kDoubleByteBase + (uint32_t{codePage} << kCodePageShift)
                                              : GeneralForm(codePage);
    }
    if (codePage < kFirstMacintoshCodePage) return GeneralForm(codePage);
    if (codePage <= kLastMacintoshCodePage) {
        // Macintosh pages count from zero above their own base: 10001 adds 1 x 65536.
        return VwCharSetMacintoshBase + (static_cast<uint32_t>(codePage - kFirstMacintoshCodePage) << kCodePageShift);
    }
    if (codePage == kUtf8CodePage) return VwCharSetUnicode;
    return GeneralForm(codePage);
}

uint32_t FromFontCharSet(uint8_t windowsCharSet) noexcept {
    for (const FontCharSet &entry : kFontCharSets) {
        if (entry.windowsCharSet == windowsCharSet) return entry.code;
    }
    return VwCharSetDefault;
}

bool IsLeadByte(uint32_t charSet, uint32_t byte) noexcept {
    for (const LeadByteTable &table : kLeadByteTables) {
        if (table.charSet != charSet) continue;
        for (uint8_t index = 0; index < table.rangeCount; ++index) {
            const ByteRange &range = table.ranges[index];
            if (byte >= range.first && byte <= range.last) return true;
        }
        // A character set has one table, so a miss in its ranges is final.
        return false;
    }
    return false;
}

}  // namespace ppt95::charset

extern "C" uint32_t SUMLeadByte(uint32_t charSet, uint32_t byte) noexcept {
    constexpr uint32_t kSixteenBits = 0xFFFF;
    // The mask keeps sixteen bits, not eight: 0x10081 becomes 0x81 and can match, while 0x0181
    // stays above every range.
    return ppt95::charset::IsLeadByte(charSet, byte & kSixteenBits) ? 1 : 0;
}
