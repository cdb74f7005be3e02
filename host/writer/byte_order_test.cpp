/*
 * Checks the byte order conversion against a real presentation and against small streams built by
 * hand. The real document shows that the record tree survives, that decoded fields keep their
 * values and other payloads their bytes, and that converting twice restores the input. The
 * hand-built streams cover atoms of variable length, false counts and cut records, by comparing
 * the converted stream with one written directly in the other order.
 */
#include "host/writer/byte_order.h"

#include <gtest/gtest.h>

#include "host/writer/record_types.h"
#include "host/writer/atoms.h"
#include "host/writer/record_tree.h"
#include "tests/support/real_presentation.h"
#include "tests/support/stored_values.h"

namespace ppt95::writer {
namespace {

namespace rt = ppt95::writer::record_type;

constexpr size_t kHeader = 16;

using testing::ValueAt;

// Loads the document on first use and shares it between the tests, which only read it.
const Bytes &RealDocument() {
    static const Bytes bytes = testing::RealDocumentStream();
    return bytes;
}

TEST(ByteOrderTwin, RealPresentationKeepsItsTreeAndConvertsBack) {
    const Bytes &little = RealDocument();
    // The exact size ties the test to one sample document.
    ASSERT_EQ(little.size(), 1238231u);
    ASSERT_EQ(StreamByteOrder(little), ByteOrder::kLittle);
    const Bytes big = ConvertByteOrder(little, ByteOrder::kLittle);
    ASSERT_EQ(big.size(), little.size());
    EXPECT_NE(big[0], 3);
    EXPECT_EQ(StreamByteOrder(big), ByteOrder::kBig);

    const auto a = ReadRecordTree(little, ByteOrder::kLittle);
    const auto b = ReadRecordTree(big, ByteOrder::kBig);
    // The loop below indexes both trees by the same number, so a difference in size has to end the
    // test here.
    ASSERT_EQ(a.size(), b.size());
    // Guards against a walk that stops early in both twins and so compares equal with little to
    // show for it.
    ASSERT_GT(a.size(), 5000u);
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].offset, b[i].offset) << i;
        ASSERT_EQ(a[i].depth, b[i].depth) << i;
        ASSERT_EQ(a[i].type, b[i].type) << i;
        ASSERT_EQ(a[i].flags, b[i].flags) << i;
        ASSERT_EQ(a[i].length, b[i].length) << i;
        ASSERT_EQ(a[i].instance, b[i].instance) << i;
    }
    EXPECT_TRUE(ConvertByteOrder(big, ByteOrder::kBig) == little);
}

// Decoded fields read the same in both twins; text and picture data and the
// bytes of other atoms are untouched.
TEST(ByteOrderTwin, DecodedFieldsSwapOtherBytesStay) {
    const Bytes &little = RealDocument();
    const Bytes big = ConvertByteOrder(little, ByteOrder::kLittle);
    const auto tree = ReadRecordTree(little, ByteOrder::kLittle);
    // A selection of each atom's fields, written out apart from the converter's own table so that
    // a wrong offset there is not simply repeated here.
    const struct {
        uint32_t type;
        std::vector<std::pair<size_t, size_t>> fields;  // offset, width
    } decoded[] = {
        {rt::kSlideIdentityAtom, {{0, 4}, {4, 4}}},
        {rt::kObjectAtom, {{0, 4}, {4, 4}, {12, 4}, {16, 4}, {20, 4}, {24, 4}, {28, 4}}},
        {rt::kStyleAtom, {{4, 4}, {16, 4}, {20, 4}, {24, 4}}},
        {rt::kColourTableAtom, {{16, 4}}},
        {rt::kTextFlagsAtom, {{8, 2}, {12, 4}}},
        {rt::kTextBoxAtom, {{0, 4}, {20, 4}, {32, 4}}},
        {rt::kRulerAtom, {{0, 4}, {20, 4}, {48, 4}}},
        {rt::kPlaceholderSettingsAtom, {{2, 2}}},
    };
    int checked = 0;
    for (const RecordNode &node : tree) {
        const size_t payload = node.offset + kHeader;
        for (const auto &d : decoded) {
            if (node.type != d.type) continue;
            for (const auto &[offset, width] : d.fields) {
                // Reads the same place in both streams, each in its own order; a field the
                // converter missed would differ unless its bytes read the same both ways.
                ASSERT_EQ(ValueAt(little, payload + offset, width, ByteOrder::kLittle),
                          ValueAt(big, payload + offset, width, ByteOrder::kBig))
                    << node.type << " at " << node.offset;
                ++checked;
            }
        }
        const bool untouched = node.type == rt::kTextDataRecord || node.type == rt::kPictureRecord4033 ||
                               node.type == rt::kFontEntityAtom || node.type == 4038 || node.type == 4050;
        if (untouched) {
            // Compares payloads only, because the headers of these records are swapped like any
            // others.
            ASSERT_TRUE(std::equal(little.begin() + static_cast<std::ptrdiff_t>(payload),
                                   little.begin() + static_cast<std::ptrdiff_t>(payload + node.length),
                                   big.begin() + static_cast<std::ptrdiff_t>(payload)))
                << node.type << " at " << node.offset;
        }
    }
    // Shows that the loop met decoded atoms at all; without matches the checks above would pass
    // unused.
    EXPECT_GT(checked, 1000);
}

TEST(ByteOrderTwin, VariableAtomsAndDamagedStreams) {
    RecordWriter w(ByteOrder::kLittle);
    w.Begin(rt::kRootContainer);
    PolygonPoints(w, {{1, 2}, {3, 4}, {5, 6}});
    PolygonPoints(w, {{7, 8}}, 40);  // claims more points than it holds
    TabStopList(w, {{720, 1}, {1440, 2}});
    w.Atom(rt::kTabStopListAtom, [](Payload &p) { p.U32(9).U16(0x0102); });  // a partial pair
    w.End();
    Bytes little = w.bytes();
    little.insert(little.end(), {0xAA, 0xBB, 0xCC});  // a tail shorter than a header

    RecordWriter expected(ByteOrder::kBig);
    expected.Begin(rt::kRootContainer);
    PolygonPoints(expected, {{1, 2}, {3, 4}, {5, 6}});
    PolygonPoints(expected, {{7, 8}}, 40);
    TabStopList(expected, {{720, 1}, {1440, 2}});
    // The little-endian writer stored 0x0102 as 02 01. Those two bytes are not a whole dword, so
    // the converter keeps them, and LE16 puts the same 02 01 into the expected stream.
    expected.Atom(rt::kTabStopListAtom, [](Payload &p) { p.U32(9).LE16(0x0102); });
    expected.End();
    Bytes big = expected.bytes();
    big.insert(big.end(), {0xAA, 0xBB, 0xCC});

    EXPECT_TRUE(ConvertByteOrder(little, ByteOrder::kLittle) == big);
    EXPECT_TRUE(ConvertByteOrder(big, ByteOrder::kBig) == little);

    // A record claiming far more than the stream holds is cut at its end.
    RecordWriter broken(ByteOrder::kLittle);
    // The headers claim 1000 and 500 bytes, but the stream ends after 16 + 16 + 6 = 38.
    broken.Header(rt::kRootContainer, kContainerFlags, 1000);
    broken.Header(rt::kSlideIdentityAtom, 0, 500);
    broken.Raw({1, 0, 0, 0, 2, 0});
    const Bytes damaged = broken.bytes();
    const Bytes twin = ConvertByteOrder(damaged, ByteOrder::kLittle);
    ASSERT_EQ(twin.size(), damaged.size());
    // Offset 32 is the payload after both headers; its first dword is whole, so 01 00 00 00 has
    // been reversed.
    EXPECT_EQ(ValueAt(twin, 32, 4, ByteOrder::kBig), 1u);
    EXPECT_EQ(twin[36], 2);  // a field cut by the end stays as it was
    EXPECT_TRUE(ConvertByteOrder(twin, ByteOrder::kBig) == damaged);
}

}  // namespace
}  // namespace ppt95::writer
