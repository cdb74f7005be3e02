/*
 * Checks SendPalette through the calls the host receives and the bases it leaves in the resume
 * state. Each test fills the slide's table, and the master blocks it needs, with runs of rising
 * channel values, so an entry's numbers tell which table and index it came from. The tests cover
 * the sending order, channel masking, absent masters and counts out of range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slide/palette.h"
#include "slide/slide_fixture.h"

namespace ppt95 {
namespace {

using testing::Copy;

class PaletteTest : public testing::SlideFixture {
protected:
    // The palette entries sent, as "red green blue".
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        for (const host::Call &call : CallsOf(OutPaletteEntry)) {
            entries.push_back(std::to_string(call.args[0]) + " " + std::to_string(call.args[1]) + " " +
                              std::to_string(call.args[2]));
        }
        return entries;
    }
};

// Three tables of 8 entries between a begin and an end call make 26 lines. The bases are running
// totals: the first master starts at 8, the second at 16.
TEST_F(PaletteTest, SlideThenEachMaster) {
    SetSlideColours(8, 10);
    doc().FirstMasterColours = ColourBlock(8, 100);
    doc().SecondMasterColours = ColourBlock(8, 200);
    SendPalette(instance(), doc().FirstMasterColours, doc().SecondMasterColours);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines.front(), "OutPaletteBegin");
    EXPECT_EQ(lines.back(), "OutPaletteEnd");
    const std::vector<std::string> entries = Entries();
    EXPECT_EQ(entries[0], "10 11 12");
    EXPECT_EQ(entries[7], "17 18 19");
    EXPECT_EQ(entries[8], "100 101 102");
    EXPECT_EQ(entries[16], "200 201 202");
    EXPECT_EQ(entries[23], "207 208 209");
    EXPECT_EQ(Copy(resume().FirstMasterPaletteBase), 8);
    EXPECT_EQ(Copy(resume().SecondMasterPaletteBase), 16);
    EXPECT_EQ(doc().SlideColourCount, 8);
}

TEST_F(PaletteTest, EntriesSendTheLowEightBits) {
    SetSlideColours(1, 0x1FE);  // 0x1FE, 0x1FF, 0x200
    SendPalette(instance(), nullptr, nullptr);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"254 255 0"}));
}

// A null second master leaves its base alone, which the 77 shows. A null first master adds no
// entries, so the second master's base is then 3 + 0 = 3.
TEST_F(PaletteTest, AbsentMasterTablesCountAsEmpty) {
    resume().SecondMasterPaletteBase = 77;
    SetSlideColours(3, 10);
    doc().FirstMasterColours = ColourBlock(2, 100);
    SendPalette(instance(), doc().FirstMasterColours, nullptr);
    EXPECT_EQ(Entries().size(), 5u);
    EXPECT_EQ(Copy(resume().FirstMasterPaletteBase), 3);
    EXPECT_EQ(Copy(resume().SecondMasterPaletteBase), 77);  // as it was

    // The earlier calls must go, or Entries would return both palettes.
    host().Clear();
    doc().SecondMasterColours = ColourBlock(4, 200);
    SendPalette(instance(), nullptr, doc().SecondMasterColours);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"10 11 12", "11 12 13", "12 13 14", "200 201 202", "201 202 203",
                                                   "202 203 204", "203 204 205"}));
    EXPECT_EQ(Copy(resume().FirstMasterPaletteBase), 3);
    EXPECT_EQ(Copy(resume().SecondMasterPaletteBase), 3);
    EXPECT_EQ(doc().SlideColourCount, 3);
}

TEST_F(PaletteTest, CountsAreSignedAndBoundedByTheTable) {
    SetSlideColours(2, 10);
    ColourTable slide = resume().SlideColourTable;
    // As a signed 16-bit number 0x8000 is -32768, so the slide sends nothing and the first
    // master's base is 0.
    slide.count = 0x8000;  // negative: no entries
    resume().SlideColourTable = slide;
    doc().FirstMasterColours = ColourBlock(2, 100);
    {
        // The inner block unlocks the table before SendPalette locks it again.
        platform::Locked<ColourTable> table(doc().FirstMasterColours);
        table->count = 500;  // more than the table holds
    }
    SendPalette(instance(), doc().FirstMasterColours, nullptr);
    EXPECT_EQ(Entries().size(), static_cast<size_t>(kColourTableCapacity));
    EXPECT_EQ(Copy(resume().FirstMasterPaletteBase), 0);
    EXPECT_EQ(doc().SlideColourCount, 0);
}

}  // namespace
}  // namespace ppt95
