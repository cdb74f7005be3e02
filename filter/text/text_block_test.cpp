/*
 * Checks the block reader, and the run decoders that work on top of it, over document bytes built
 * in memory. The fixture puts marker bytes around the data area, so that a read which strays
 * outside shows up as a wrong value. A test sets the document, loads the block from the reader's
 * position and then compares the values and the block's counters. Tests that load several blocks
 * free the previous one first, because loading does not release it.
 */
#include "text/text_block.h"

#include <gtest/gtest.h>

#include "text/text_fixture.h"
#include "text/text_runs.h"

namespace ppt95::testing {
namespace {

class TextBlockTest : public TextFixture {
protected:
    // Longer than any value read here, so a read past the area would meet 0xAA bytes and not the
    // end of the document.
    static constexpr size_t kTrailer = 64;

    // Releases whichever block the test loaded last; it runs before the base fixture is torn down.
    ~TextBlockTest() override { FreeTextBlock(block_); }

    // A stream of `before` bytes of 0xEE, the data area, then 0xAA bytes.
    void UseArea(const host::Bytes &area, uint32_t before = 8, ByteOrder order = ByteOrder::kLittle) {
        host::Bytes bytes(before + area.size() + kTrailer, 0xAA);
        std::fill_n(bytes.begin(), before, 0xEE);
        std::copy(area.begin(), area.end(), bytes.begin() + before);
        UseDocument(bytes, order);
        // Load takes the area's start from the reader's position, so the reader has to stand on
        // the area first.
        DocSeek(instance(), before);
    }

    void Load(uint32_t length, uint32_t part = kCharacterPart, uint32_t mode = kOwnText) {
        LoadTextBlock(block_, length, part, mode, instance());
    }
    uint32_t Read(uint32_t size) { return ReadBlockValue(size, block_, instance()); }

    TextBlock block_{};
};

// i * 7 alone repeats every 256 bytes; adding i / 256 tells the repeats apart. Byte 0 is 0 and
// byte 1024 is 4, so a refill taken from the wrong step does not go unnoticed.
host::Bytes Pattern(size_t length) {
    host::Bytes bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

// 3000 bytes take three loads of 1024, 1024 and 952 bytes.
TEST_F(TextBlockTest, LongRecordLoadsInStepsOnDemandWhileTheReaderWandersOff) {
    const host::Bytes area = Pattern(3000);
    UseArea(area);
    Load(3000);
    EXPECT_EQ(block_.BlockStart, 8u);
    EXPECT_EQ(block_.BlockHeld, 1024u);
    EXPECT_EQ(block_.BlockLeft, 3000u - 1024u);

    struct Step {
        uint32_t bytesRead;  // after this many one-byte reads
        uint32_t held;
        uint32_t left;
    };
    // The rows sit on both sides of each load. Reading byte 1024 uses up the first step without
    // loading more; only read 1025 brings in the second, leaving 3000 - 2048 = 952. Read 2049
    // fetches that rest.
    const Step steps[] = {{1024, 1024, 1976}, {1025, 2048, 952}, {2048, 2048, 952}, {2049, 3000, 0}, {3000, 3000, 0}};
    uint32_t read = 0;
    for (const Step &step : steps) {
        for (; read < step.bytesRead; ++read) {
            ASSERT_EQ(Read(1), area[read]) << "byte " << read;
            // Moving the reader away after each byte proves that a refill seeks back by itself.
            DocSeek(instance(), 0);  // the other blocks of a frame move the shared reader
        }
        EXPECT_EQ(block_.BlockHeld, step.held) << "after " << step.bytesRead;
        EXPECT_EQ(block_.BlockLeft, step.left) << "after " << step.bytesRead;
    }
    EXPECT_TRUE(BlockExhausted(block_));
}

TEST_F(TextBlockTest, ShortRecordIsLoadedWholeAndNeverRefilled) {
    UseArea(Pattern(10));
    Load(10);
    EXPECT_EQ(block_.BlockHeld, 10u);
    EXPECT_EQ(block_.BlockLeft, 0u);
    // The area starts at 8 and is 10 bytes long, so the reader stops right behind it and has not
    // touched the trailer.
    EXPECT_EQ(DocTell(instance()), 18u);
    // The pattern begins 00 07 0E 15 1C 23, and the first byte is the lowest.
    EXPECT_EQ(Read(4), 0x15'0E'07'00u);
    EXPECT_EQ(Read(2), 0x23'1Cu);
    EXPECT_EQ(block_.BlockHeld, 10u);
}

TEST_F(TextBlockTest, ValuesAreLittleEndianInEitherDocumentByteOrder) {
    // Written whole: grown piece by piece, the area made GCC 12 at -O3 warn
    // falsely about the vector's own copy.
    const host::Bytes area = {
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,        // values of 4, 2 and 1 bytes
        0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,  // a gap of 16 bytes
        0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
        0x10, 0x20, 0x30, 0x40, 0x50, 0xFF,              // values of 2, 3 and 1 bytes
    };
    // Only the document's byte order changes between the rounds; the area's bytes and the expected
    // values stay the same.
    for (ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
        FreeTextBlock(block_);
        UseArea(area, 8, order);
        Load(static_cast<uint32_t>(area.size()));
        EXPECT_EQ(Read(4), 0x04030201u);
        EXPECT_EQ(Read(2), 0x0605u);
        EXPECT_EQ(Read(1), 0x07u);
        // A size of 16 is no value size, yet the bytes must still be consumed, or the reads after
        // it would return gap bytes.
        EXPECT_EQ(Read(16), 0u) << "a gap is consumed and gives nothing";
        EXPECT_EQ(Read(2), 0x2010u) << "the gap took exactly 16 bytes";
        EXPECT_EQ(Read(3), 0u) << "other sizes consume and give 0";
        EXPECT_EQ(Read(1), 0xFFu);
    }
}

TEST_F(TextBlockTest, ReadsBeyondTheAreaGiveZerosNotTheFollowingBytes) {
    UseArea({0x01, 0x02, 0x03});
    Load(3);
    EXPECT_EQ(Read(2), 0x0201u);
    // One byte of the area is left for a value of four; the missing three read as 0.
    EXPECT_EQ(Read(4), 0x03u) << "the byte after the area (0xAA) is not handed out";
    EXPECT_TRUE(BlockExhausted(block_));
    EXPECT_EQ(Read(4), 0u);
    EXPECT_EQ(Read(1), 0u);

    FreeTextBlock(block_);
    UseArea({});
    Load(0);
    EXPECT_TRUE(BlockExhausted(block_));
    EXPECT_EQ(Read(1), 0u);
    // A length of 0 returns before any memory is requested.
    EXPECT_EQ(block_.BlockData, nullptr);
}

// Only the characters of the two string modes use a recorded position. Runs of those same modes,
// and characters of other text, start where the reader stands.
TEST_F(TextBlockTest, StringPlaceholderCharactersStartAtTheirStringRunsAtTheReader) {
    host::Bytes bytes = Pattern(100);
    UseDocument(bytes);
    resume().PlaceholderText6Pos = 40;
    resume().PlaceholderText8Pos = 70;
    struct Case {
        uint32_t part;
        uint32_t mode;
        uint32_t start;
    };
    const Case cases[] = {
        {kCharacterPart, kFixedDateString, 40}, {kCharacterPart, kFooterString, 70}, {kCharacterPart, kOwnText, 12},
        {kCharacterRunPart, kFixedDateString, 12}, {kParagraphRunPart, kFooterString, 12},
    };
    for (const Case &c : cases) {
        FreeTextBlock(block_);
        // 12 differs from both recorded positions, so the start found tells which source was used.
        DocSeek(instance(), 12);
        Load(5, c.part, c.mode);
        EXPECT_EQ(block_.BlockStart, c.start) << "part " << c.part << " mode " << c.mode;
        EXPECT_EQ(Read(1), bytes[c.start]);
    }
}

TEST_F(TextBlockTest, CharacterRunDecodesEveryField) {
    // The count and font size have bits set above the low 16 to show that these are cut off, and
    // the negative font references and shift show that signs survive.
    const CharacterRunEntry entry{.charCount = 0x00010005, .fontRef = -2, .altFontRef = -7, .fontSize = 0x00020018,
                                  .styleBits = 0x17, .textColour = 0x08123456, .baselineShift = -30,
                                  .attr64Value = 0xCAFE};
    // A second entry follows so that a decoder consuming too many or too few bytes of the first is
    // caught.
    host::Bytes area = writer::EncodeCharacterRuns({entry, CharacterRunEntry{.charCount = 9}});
    ASSERT_EQ(area.size(), 2 * kCharacterRunEntrySize);
    UseArea(area);
    Load(static_cast<uint32_t>(area.size()), kCharacterRunPart);
    CharacterRun run{};
    EXPECT_EQ(ReadTextItem(kCharacterRunItem, &run, block_, instance()), 5u);
    EXPECT_EQ(run.CharCount, 5u) << "the high 16 bits are dropped";
    EXPECT_EQ(run.FontRef, -2);
    EXPECT_EQ(run.AltFontRef, -7);
    EXPECT_EQ(run.FontSize, 0x18u);
    EXPECT_EQ(run.StyleBits, 0x17u);
    EXPECT_EQ(run.TextColour, 0x08123456u);
    EXPECT_EQ(run.BaselineShift, -30);
    EXPECT_EQ(run.Attr64Value, 0xCAFEu);
    ReadCharacterRun(run, block_, instance());
    EXPECT_EQ(run.CharCount, 9u) << "the second entry starts 44 bytes on";
    EXPECT_TRUE(BlockExhausted(block_));
}

TEST_F(TextBlockTest, ParagraphRunDecodesEveryFieldAndTheSwitchByte) {
    const ParagraphRunEntry entry{.charCount = 0x00030004, .hasBullet = 1, .bulletHasFont = 1, .bulletHasColour = 2,
                                  .bulletHasSize = 3, .bulletColour = 0x01020304, .bulletChar = -149,
                                  .bulletFont = 5, .bulletFontRef = 7, .bulletSize = 75, .level = 0x102,
                                  .alignment = 0x1203, .lineSpacing = -24, .spaceBefore = 100, .spaceAfter = 1000};
    // The four switches are packed two bits each from the low end: 1, 1, 2 and 3 give 1 + 4 + 32 +
    // 192 = 229, which is 0xE5.
    ASSERT_EQ(writer::BulletSwitchByte(entry), 0xE5);
    host::Bytes area = writer::EncodeParagraphRuns({entry, ParagraphRunEntry{.charCount = 6}});
    ASSERT_EQ(area.size(), 2 * kParagraphRunEntrySize);
    UseArea(area);
    Load(static_cast<uint32_t>(area.size()), kParagraphRunPart);
    ParagraphRun run{};
    EXPECT_EQ(ReadTextItem(kParagraphRunItem, &run, block_, instance()), 4u);
    EXPECT_EQ(run.HasBullet, 1);
    EXPECT_EQ(run.BulletHasFont, 1);
    EXPECT_EQ(run.BulletHasColour, 2);
    EXPECT_EQ(run.BulletHasSize, 3);
    EXPECT_EQ(run.BulletColour, 0x01020304u);
    EXPECT_EQ(run.BulletChar, -149);
    EXPECT_EQ(run.BulletFont, 5);
    EXPECT_EQ(run.BulletFontRef, 7);
    EXPECT_EQ(run.BulletSize, 75);
    // Decoding keeps the level whole; it is reduced to its low byte when the ruler pair is chosen.
    EXPECT_EQ(run.Level, 0x102u);
    EXPECT_EQ(run.Alignment, 3) << "only the low 8 bits are kept";
    EXPECT_EQ(run.LineSpacing, -24);
    EXPECT_EQ(run.SpaceBefore, 100);
    // Above the 999 that spacing may have when it is sent, but the decoder passes it on unchanged.
    EXPECT_EQ(run.SpaceAfter, 1000);
    EXPECT_EQ(ReadTextItem(kParagraphRunItem, &run, block_, instance()), 6u);
    EXPECT_TRUE(BlockExhausted(block_));
}

TEST_F(TextBlockTest, CharacterItemsAndUnknownKinds) {
    UseArea({'x', 'y'});
    Load(2);
    uint8_t character = 0;
    EXPECT_EQ(ReadTextItem(kCharacterItem, &character, block_, instance()), uint32_t{'x'});
    EXPECT_EQ(character, 'x');
    // Kind 7 must leave both the output and the block's position alone; the last read still finds
    // 'y'.
    EXPECT_EQ(ReadTextItem(7, &character, block_, instance()), 0u);
    EXPECT_EQ(character, 'x') << "an unknown kind reads nothing";
    EXPECT_EQ(ReadCharacter(block_, instance()), 'y');
}

}  // namespace
}  // namespace ppt95::testing
