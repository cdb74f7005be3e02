#include "host/writer/atoms.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/writer/record_types.h"
#include "tests/support/byte_orders.h"
#include "tests/support/stored_values.h"

namespace ppt95::writer {
namespace {

namespace rt = ppt95::writer::record_type;

// Four 4-byte fields, of which the tests read the type at 0, the flags at 4 and the length at 8.
// The payload starts right after them.
constexpr size_t kHeader = 16;

using testing::ValueAt;

// One row of the layout table. The length is that of the payload alone, without the header, and
// the name appears in the failure message to tell the rows apart.
struct AtomCase {
    const char *name;
    uint32_t type;
    uint32_t length;
    std::function<void(RecordWriter &)> write;
};

class AtomLayout : public ::testing::TestWithParam<ByteOrder> {};

// The header carries the atom's type and the length the reader skips by.
TEST_P(AtomLayout, EveryAtomHasItsTypeAndSavedLength) {
    const ByteOrder order = GetParam();
    const std::vector<AtomCase> cases = {
        {"slide", rt::kSlideAtom, 24, [](RecordWriter &w) { SlideAtom(w); }},
        {"identity", rt::kSlideIdentityAtom, 8, [](RecordWriter &w) { SlideIdentity(w, 1, 2); }},
        {"document", rt::kDocumentAtom, 44, [](RecordWriter &w) { DocumentAtom(w, {0, 0, 5760, 4320}); }},
        {"list", rt::kListAtom, 4, [](RecordWriter &w) { ListAtom(w, 3); }},
        {"style", rt::kStyleAtom, 56, [](RecordWriter &w) { StyleAtom(w, {}); }},
        {"object", rt::kObjectAtom, 40, [](RecordWriter &w) { ObjectAtom(w, {}); }},
        {"placeholder", rt::kPlaceholderAtom, 8, [](RecordWriter &w) { PlaceholderAtom(w, 6); }},
        {"line", rt::kLineAtom, 16, [](RecordWriter &w) { LineAtom(w, {}); }},
        {"polygon", rt::kPolygonAtom, 40, [](RecordWriter &w) { PolygonAtom(w, {}); }},
        {"arc", rt::kArcAtom, 32, [](RecordWriter &w) { ArcAtom(w, {}); }},
        {"points", rt::kPolygonPointsAtom, 2 + 2 * 8, [](RecordWriter &w) { PolygonPoints(w, {{1, 2}, {3, 4}}); }},
        {"text flags", rt::kTextFlagsAtom, 16, [](RecordWriter &w) { TextFlags(w, {}); }},
        {"text box", rt::kTextBoxAtom, 36, [](RecordWriter &w) { TextBox(w, {}); }},
        {"crop", rt::kPictureCropAtom, 16, [](RecordWriter &w) { PictureCrop(w, {}); }},
        {"ruler", rt::kRulerAtom, 52, [](RecordWriter &w) { Ruler(w, {}); }},
        {"ruler ref", rt::kRulerReferenceAtom, 4, [](RecordWriter &w) { RulerReference(w, 1); }},
        {"font", rt::kFontEntityAtom, 60, [](RecordWriter &w) { FontEntity(w, "Arial", 0); }},
        {"string", rt::kStringAtom, 5, [](RecordWriter &w) { StringAtom(w, "Hello"); }},
        {"picture ref", rt::kPictureReferenceAtom, 4, [](RecordWriter &w) { PictureReference(w, 2); }},
        {"settings", rt::kPlaceholderSettingsAtom, 8, [](RecordWriter &w) { PlaceholderSettings(w, {}); }},
        {"tab stops", rt::kTabStopListAtom, 16, [](RecordWriter &w) { TabStopList(w, {{1, 2}, {3, 4}}); }},
    };
    for (const AtomCase &c : cases) {
        RecordWriter w(order);
        c.write(w);
        const Bytes &b = w.bytes();
        ASSERT_EQ(b.size(), kHeader + c.length) << c.name;
        EXPECT_EQ(ValueAt(b, 0, 4, order), c.type) << c.name;
        EXPECT_EQ(ValueAt(b, 4, 4, order), 0u) << c.name;
        EXPECT_EQ(ValueAt(b, 8, 4, order), c.length) << c.name;
    }
}

// Multi-byte fields sit at the offsets the reader decodes, in the writer's order.
TEST_P(AtomLayout, FieldsSitAtTheirOffsets) {
    const ByteOrder order = GetParam();
    RecordWriter w(order);
    // The values differ from field to field and, in the wide fields, from byte to byte, so swapped
    // neighbours or a wrong byte order cannot pass by chance.
    StyleFields style;
    style.lineWidthIndex = 7;
    style.lineColour = 0x08112233;
    style.fillKind = 5;
    style.fillCode = 0x01020304;
    style.fillColour2 = 0xA0B0C0D0;
    style.kept48 = {0x11, 0x22334455};
    StyleAtom(w, style);
    ObjectFields object{.kind = 9, .adjust = -5, .flip = 1, .box = {10, 20, 30, 40}, .rotation = -900,
                        .unusedValue = 0, .textRotation = 2, .isPicture = 1};
    ObjectAtom(w, object);
    const Bytes &b = w.bytes();
    const size_t s = kHeader;
    // Single bytes are compared directly because byte order does not affect them.
    EXPECT_EQ(b[s + 3], 7);
    EXPECT_EQ(ValueAt(b, s + 4, 4, order), 0x08112233u);
    EXPECT_EQ(b[s + 13], 5);
    EXPECT_EQ(ValueAt(b, s + 16, 4, order), 0x01020304u);
    EXPECT_EQ(ValueAt(b, s + 24, 4, order), 0xA0B0C0D0u);
    EXPECT_EQ(ValueAt(b, s + 52, 4, order), 0x22334455u);
    // Skips the style atom's header and 56-byte payload, then the object atom's own header: 16 +
    // 56 + 16 = 88.
    const size_t o = kHeader + 56 + kHeader;
    // Negative fields are stored in two's complement, so -5 reads back as 0xFFFFFFFB.
    EXPECT_EQ(ValueAt(b, o + 4, 4, order), static_cast<uint32_t>(-5));
    EXPECT_EQ(b[o + 8], 1);
    // The box is four dwords from offset 12; checking the first (10) and the last (40, at offset
    // 24) fixes the order of its edges.
    EXPECT_EQ(ValueAt(b, o + 12, 4, order), 10u);
    EXPECT_EQ(ValueAt(b, o + 24, 4, order), 40u);
    EXPECT_EQ(ValueAt(b, o + 28, 4, order), static_cast<uint32_t>(-900));
    EXPECT_EQ(b[o + 36], 2);
    EXPECT_EQ(b[o + 37], 1);
}

TEST_P(AtomLayout, TextDataStaysLittleEndian) {
    const ByteOrder order = GetParam();
    // The count 0x10005 does not fit in 16 bits, so it would come back as 5 if the entry stored a
    // short count.
    CharacterRunEntry run{.charCount = 0x10005, .fontRef = 2, .altFontRef = -4, .fontSize = 24,
                          .styleBits = 0x17, .textColour = 0x08FF0000, .baselineShift = -30,
                          .attr64Value = 0x1234};
    RecordWriter w(order);
    TextData(w, EncodeCharacterRuns({run}));
    const Bytes &b = w.bytes();
    // Only the header is read in the writer's order; the reads of the entry below use
    // little-endian in both runs.
    EXPECT_EQ(ValueAt(b, 0, 4, order), rt::kTextDataRecord);  // the header follows the document
    ASSERT_EQ(b.size(), kHeader + kCharacterRunEntrySize);
    const auto le = ByteOrder::kLittle;
    const size_t e = kHeader;
    EXPECT_EQ(ValueAt(b, e + 0, 4, le), 0x10005u);
    EXPECT_EQ(ValueAt(b, e + 20, 2, le), 2u);
    // This reference is 16 bits wide, so -4 is 0xFFFC and not a 32-bit value.
    EXPECT_EQ(ValueAt(b, e + 22, 2, le), 0xFFFCu);
    EXPECT_EQ(ValueAt(b, e + 24, 4, le), 24u);
    EXPECT_EQ(ValueAt(b, e + 28, 2, le), 0x17u);
    // The colour follows the 2-byte style bits at 28 directly, so it is not aligned to four bytes.
    EXPECT_EQ(ValueAt(b, e + 30, 4, le), 0x08FF0000u);
    EXPECT_EQ(ValueAt(b, e + 36, 4, le), static_cast<uint32_t>(-30));
    EXPECT_EQ(ValueAt(b, e + 40, 4, le), 0x1234u);
}

// Runs the TEST_P bodies above once for each value in kBothByteOrders, naming each run through
// ByteOrderName.
INSTANTIATE_TEST_SUITE_P(BothOrders, AtomLayout, testing::kBothByteOrders, testing::ByteOrderName);

TEST(ParagraphRunEntry, FieldsAtTheirOffsets) {
    ParagraphRunEntry run;
    run.charCount = 12;
    run.hasBullet = 1;
    run.bulletHasFont = 1;
    run.bulletHasColour = 2;
    run.bulletHasSize = 3;
    run.bulletColour = 0x07000000;
    run.bulletChar = 0x2022;
    run.bulletFont = 3;
    run.bulletFontRef = 2;
    run.bulletSize = 75;
    run.level = 2;
    run.alignment = 1;
    run.lineSpacing = -120;
    run.spaceBefore = 20;
    run.spaceAfter = 30;
    run.stored68 = {1, 2, 3, 4};
    // Encodes the same run twice so that the distance between entries can be checked as well as
    // the fields.
    const Bytes b = EncodeParagraphRuns({run, run});
    ASSERT_EQ(b.size(), 2 * kParagraphRunEntrySize);
    const auto le = ByteOrder::kLittle;
    // Four 2-bit switches share this byte, lowest first: 1 + (1 << 2) + (2 << 4) + (3 << 6) =
    // 0xE5.
    EXPECT_EQ(b[20], 0xE5);
    EXPECT_EQ(ValueAt(b, 22, 4, le), 0x07000000u);
    EXPECT_EQ(ValueAt(b, 26, 2, le), 0x2022u);
    EXPECT_EQ(ValueAt(b, 28, 2, le), 3u);
    EXPECT_EQ(ValueAt(b, 30, 2, le), 2u);
    EXPECT_EQ(ValueAt(b, 32, 4, le), 75u);
    EXPECT_EQ(ValueAt(b, 44, 4, le), 2u);
    EXPECT_EQ(ValueAt(b, 48, 4, le), 1u);
    EXPECT_EQ(ValueAt(b, 52, 4, le), static_cast<uint32_t>(-120));
    EXPECT_EQ(ValueAt(b, 56, 4, le), 20u);
    EXPECT_EQ(ValueAt(b, 60, 4, le), 30u);
    // The last byte of stored68 is also the last byte of the 72-byte entry.
    EXPECT_EQ(b[71], 4);
    EXPECT_EQ(ValueAt(b, 72, 4, le), 12u);  // the second entry follows at once
}

TEST(FontEntity, NameAndCharSetPlacement) {
    RecordWriter w(ByteOrder::kBig);
    FontEntity(w, "Times New Roman", 128);
    const std::string longName(40, 'x');
    FontEntity(w, longName, 0);
    const Bytes &b = w.bytes();
    EXPECT_EQ(b[kHeader + 23], 128);
    // Building the string from a bare pointer reads up to the first zero byte, so this also checks
    // that the name is terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[kHeader + 28])), "Times New Roman");
    const size_t second = kHeader + 60;
    // A fixed font atom has 60 - 28 = 32 bytes for the name and its terminator. Forty letters do
    // not fit, so the payload grows to 28 + 40 + 1 = 69 bytes instead of cutting the name.
    EXPECT_EQ(ValueAt(b, second + 8, 4, ByteOrder::kBig), 28u + 40u + 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&b[second + kHeader + 28])), longName);
}

// The colours in an atom of their own inside the table, whose header the
// reader passes over as the table's first 16 bytes.
TEST(ColourTable, IsAContainerOfTheColoursAtom) {
    RecordWriter w(ByteOrder::kLittle);
    ColourTable(w, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    const Bytes &b = w.bytes();
    ASSERT_EQ(b.size(), kHeader + 20 + 3 * 4);
    EXPECT_EQ(ValueAt(b, 0, 4, ByteOrder::kLittle), rt::kColourTableAtom);
    EXPECT_EQ(ValueAt(b, 4, 4, ByteOrder::kLittle), 0xFFFFu);
    EXPECT_EQ(ValueAt(b, 8, 4, ByteOrder::kLittle), 20u + 3 * 4);
    EXPECT_EQ(ValueAt(b, kHeader, 4, ByteOrder::kLittle), 2031u);
    EXPECT_EQ(ValueAt(b, kHeader + 8, 4, ByteOrder::kLittle), 4u + 3 * 4);
    EXPECT_EQ(ValueAt(b, kHeader + 16, 4, ByteOrder::kLittle), 3u);
    EXPECT_EQ(b[kHeader + 20 + 8], 7);
}

TEST(ColourTable, DeclaredCountMayDifferFromEntries) {
    RecordWriter w(ByteOrder::kBig);
    ColourTable(w, {{1, 2, 3}, {4, 5, 6}}, 40);
    const Bytes &b = w.bytes();
    EXPECT_EQ(ValueAt(b, kHeader + 16, 4, ByteOrder::kBig), 40u);
    // Entries start at payload offset 20 and take 4 bytes each, which puts the second one at 24.
    EXPECT_EQ(b[kHeader + 24], 4);
    EXPECT_EQ(b[kHeader + 26], 6);
    // The size follows the two real entries; the declared count of 40 adds no bytes.
    EXPECT_EQ(b.size(), kHeader + 20 + 8);
}

}  // namespace
}  // namespace ppt95::writer
