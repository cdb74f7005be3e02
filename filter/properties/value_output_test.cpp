/*
 * Drives the exported value routines over small in-memory streams and checks what reaches the
 * recording host. The integer tests look at byte order and at reads past the stream's end. The
 * string tests run tables of cases, each with a fresh harness, and compare the characters sent as
 * well as the total number of host calls. Between them the tables cover the ways a string can end:
 * its count, a 0, or the end of the stream.
 */
#include <gtest/gtest.h>

#include <vector>

#include "properties/charset.h"
#include "properties/property_test_support.h"

namespace ppt95::properties {
namespace {

using host::Bytes;
using testing::Characters;
using testing::PropertyHarness;
using Chars = std::vector<uint32_t>;

// The second read starts at the third byte, which shows that the first one consumed exactly two.
TEST(LittleEndianReads, BuildValuesLeastSignificantFirst) {
    PropertyHarness h(Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
    EXPECT_EQ(sumgetword(h.reader(), h.instance()), 0x0201u);
    EXPECT_EQ(sumgetdword(h.reader(), h.instance()), 0x06050403u);
}

TEST(LittleEndianReads, MissingBytesCountAsFF) {
    {
        PropertyHarness h(Bytes{0x34});
        EXPECT_EQ(sumgetword(h.reader(), h.instance()), 0xFF34u);
    }
    {
        PropertyHarness h(Bytes{0x12, 0x34});
        EXPECT_EQ(sumgetdword(h.reader(), h.instance()), 0xFFFF3412u);
        // Nothing is left by now, so all four bytes are filled in.
        EXPECT_EQ(sumgetdword(h.reader(), h.instance()), 0xFFFFFFFFu);
    }
}

struct ByteStringCase {
    const char *what;
    uint32_t charSet;
    Bytes bytes;
    // In bytes, and passed on as it stands; it may be larger or smaller than the bytes given.
    uint32_t count;
    Chars expected;
};

// The expected values follow from the bit layout. For 0xC3 0xA9 it is (3 << 6) | 0x29 = 0xE9, and
// for 0xD0 0x96 it is (0x10 << 6) | 0x16 = 0x416. In the broken sequences the offending byte is
// used up, so it also counts towards the string's length.
const ByteStringCase kByteStrings[] = {
    {"pair then single, the 0 ends", VwCharSetJapanese, {0x82, 0xA0, 0x41, 0x00, 0x42}, 5, {0x82A0, 0x41}},
    {"a count of 1 over a lead byte", VwCharSetJapanese, {0x82, 0xA0, 0x41}, 1, {0x82A0}},
    {"no pairing outside the set", VwCharSetDefault, {0x82, 0xA0, 0x41}, 3, {0x82, 0xA0, 0x41}},
    {"0xC9 leads no Korean pair", VwCharSetKorean, {0xC9, 0x41}, 2, {0xC9, 0x41}},
    {"Korean pair", VwCharSetKorean, {0xB0, 0xA1}, 2, {0xB0A1}},
    {"a 0 trail byte ends the string", VwCharSetJapanese, {0x41, 0x82, 0x00, 0x43}, 4, {0x41}},
    {"the count ends it", VwCharSetDefault, {0x41, 0x42, 0x43}, 2, {0x41, 0x42}},
    {"a zero count sends nothing", VwCharSetDefault, {0x41}, 0, {}},
    {"a count of -1 sends nothing", VwCharSetDefault, {0x41}, 0xFFFFFFFF, {}},
    {"UTF-8 three bytes", VwCharSetUnicode, {0xE4, 0xB8, 0xAD}, 3, {0x4E2D}},
    {"UTF-8 two bytes", VwCharSetUnicode, {0xC3, 0xA9}, 2, {0xE9}},
    {"UTF-8 0xD0 lead", VwCharSetUnicode, {0xD0, 0x96}, 2, {0x416}},
    {"UTF-8 broken pair drops its second byte", VwCharSetUnicode, {0xC3, 0x41, 0x42}, 3, {0xC3, 0x42}},
    {"UTF-8 broken pair at the count's end", VwCharSetUnicode, {0xC3, 0x41, 0x42}, 2, {0xC3}},
    {"UTF-8 three bytes broken after one", VwCharSetUnicode, {0xE4, 0x41, 0x42}, 3, {0x4000, 0x42}},
    {"UTF-8 three bytes broken after two", VwCharSetUnicode, {0xE4, 0xB8, 0x41, 0x42}, 4, {0x4E00, 0x42}},
    {"UTF-8 sequence read past a count of 1", VwCharSetUnicode, {0xC3, 0xA9, 0x41}, 1, {0xE9}},
    {"UTF-8 four-byte leads are single bytes", VwCharSetUnicode, {0xF0, 0x9F, 0x41}, 3, {0xF0, 0x9F, 0x41}},
    {"UTF-8 ASCII", VwCharSetUnicode, {0x41, 0x7F, 0x80}, 3, {0x41, 0x7F, 0x80}},
    {"the stream's end ends it: no 0xFF characters", VwCharSetDefault, {0x41, 0x42}, 10, {0x41, 0x42}},
    {"a pair cut by the stream's end is not sent", VwCharSetJapanese, {0x41, 0x82}, 5, {0x41}},
    {"a UTF-8 sequence cut by the stream's end is not sent", VwCharSetUnicode, {0x41, 0xE4, 0xB8}, 9, {0x41}},
};

TEST(ByteString, SendsCharactersAsPairedAndDecoded) {
    for (const ByteStringCase &c : kByteStrings) {
        PropertyHarness h(c.bytes);
        SUMOutputLPSTR(h.reader(), c.count, c.charSet, h.instance());
        EXPECT_EQ(Characters(h.host()), c.expected) << c.what;
        // The characters alone would not reveal an extra tag or character set call; the total
        // does.
        EXPECT_EQ(h.host().calls().size(), c.expected.size()) << c.what << ": only OutChar calls";
    }
}

TEST(ByteString, AHugeCountAtTheStreamsEndStopsThere) {
    PropertyHarness h(Bytes{0x41});
    // One below the count that means an empty string, so the loop is entered and the missing
    // second byte has to stop it.
    SUMOutputLPSTR(h.reader(), 0xFFFFFFFE, VwCharSetDefault, h.instance());
    EXPECT_EQ(Characters(h.host()), (Chars{0x41}));
}

struct WideStringCase {
    const char *what;
    Bytes bytes;
    // In characters of two bytes each, unlike the count of a byte string.
    uint32_t count;
    Chars expected;
};

// In the last case the second character has just its low byte, 0x42. Filled up it would be 0xFF42,
// which must not be sent. The same case shows that a count of 0xFFFFFFFF is not special here.
const WideStringCase kWideStrings[] = {
    {"the 0 ends it", {0x41, 0x00, 0x2D, 0x4E, 0x00, 0x00, 0x42, 0x00}, 4, {0x41, 0x4E2D}},
    {"the count ends it", {0x41, 0x00, 0x42, 0x00}, 1, {0x41}},
    {"a zero count sends nothing", {0x41, 0x00}, 0, {}},
    {"the stream's end ends it", {0x41, 0x00, 0x42}, 0xFFFFFFFF, {0x41}},
};

TEST(WideString, SendsSixteenBitCharacters) {
    for (const WideStringCase &c : kWideStrings) {
        PropertyHarness h(c.bytes);
        SUMOutputLPWSTR(h.reader(), c.count, h.instance());
        EXPECT_EQ(Characters(h.host()), c.expected) << c.what;
        EXPECT_EQ(h.host().calls().size(), c.expected.size()) << c.what;
    }
}

TEST(WideString, ReadsEachCharacterLittleEndian) {
    PropertyHarness h(Bytes{0x2D, 0x4E, 0x00, 0x00});
    SUMOutputLPWSTR(h.reader(), 2, h.instance());
    // 0x4E2D is 20013. Compares the trace line itself, which carries no quoted letter for a
    // character this large.
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{"OutChar 20013"}));
}

}  // namespace
}  // namespace ppt95::properties
