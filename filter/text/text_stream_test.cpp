/*
 * Checks the character stream of a text frame by building a frame from a plan, emitting it against
 * a host that records calls, and comparing the recording. Events cuts the recording down to
 * attribute steps, characters and breaks, so expected lists stay short; some tests read full call
 * lines as well. The cases cover run boundaries, breaks, double-byte pairs, run lists too short
 * for the text, and the placeholder modes. Cases within a test share the host and the resume
 * values, so the loops clear or set them for each case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "properties/charset.h"
#include "text/text_fixture.h"

namespace ppt95::testing {
namespace {

using ::testing::ElementsAreArray;

// The stream as short events: "para" and "chars" for the attribute steps,
// character codes, "sp<n>" for special characters, "brk" for paragraph ends.
class TextStreamTest : public TextFixture {
protected:
    // Run entries choose a font by index: 0 has the default character set, 1 the Japanese one,
    // which turns on the double-byte handling.
    TextStreamTest() { SetFonts({{"Arial", VwCharSetDefault}, {"MS Mincho", VwCharSetJapanese}}); }

    // One attribute stands for a whole step, 12 for the paragraph and 64 for the character
    // attributes; other attributes leave no event. Paragraph ends and the end of the frame both
    // show as brk.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const host::Call &call : host().calls()) {
            switch (call.id) {
                case OutChar: events.push_back(std::to_string(call.args[0])); break;
                case OutSpecialChar: events.push_back("sp" + std::to_string(call.args[0])); break;
                case OutBreak: events.push_back("brk"); break;
                case OutTextAttr:
                    if (call.args[0] == 12) events.push_back("para");
                    if (call.args[0] == 64) events.push_back("chars");
                    break;
                default: break;
            }
        }
        return events;
    }

    static std::vector<CharacterRunEntry> CharacterRuns(const std::vector<uint32_t> &counts, int16_t font = 0) {
        std::vector<CharacterRunEntry> runs;
        for (uint32_t count : counts) runs.push_back({.charCount = count, .fontRef = font, .fontSize = 10});
        return runs;
    }
    static std::vector<ParagraphRunEntry> ParagraphRuns(const std::vector<uint32_t> &counts) {
        std::vector<ParagraphRunEntry> runs;
        for (uint32_t count : counts) runs.push_back({.charCount = count});
        return runs;
    }
};

// One plan and the events it must give. The counts are those stored in the entries and may
// disagree with the length of the characters.
struct StreamCase {
    const char *name;
    std::string characters;
    std::vector<uint32_t> characterRuns;
    std::vector<uint32_t> paragraphRuns;
    int16_t font;  // 1: the Japanese font
    std::vector<std::string> events;
};

TEST_F(TextStreamTest, CharactersBreaksAndRunBoundaries) {
    // The final brk in each list comes from the end of the frame, so a text ending with 13 shows
    // two. A tab in last place comes out as plain 9, because the last character skips the tab
    // test. A pair is 130 * 256 + 160 = 33440; when a run ends inside it, the second chars falls
    // before 33440, as the lead byte waits while the next run is taken.
    const StreamCase cases[] = {
        {"paragraph end inside", "ab\rc", {4}, {4}, 0, {"para", "chars", "97", "98", "brk", "99", "brk"}},
        {"text ends with 13", "ab\r", {3}, {3}, 0, {"para", "chars", "97", "98", "brk", "brk"}},
        {"tab inside", "a\tb", {3}, {3}, 0, {"para", "chars", "97", "sp1", "98", "brk"}},
        {"tab at the end", "ab\t", {3}, {3}, 0, {"para", "chars", "97", "98", "9", "brk"}},
        {"line break", "a\vb", {3}, {3}, 0, {"para", "chars", "97", "sp5", "98", "brk"}},
        {"line break at the end", "a\v", {2}, {2}, 0, {"para", "chars", "97", "sp5", "brk"}},
        {"13 charged to the next run", "ab\rcd", {2, 3}, {5}, 0,
         {"para", "chars", "97", "98", "brk", "chars", "99", "100", "brk"}},
        {"next run of 1 used up by the 13", "ab\rcd", {2, 1, 2}, {5}, 0,
         {"para", "chars", "97", "98", "brk", "chars", "99", "100", "brk"}},
        {"paragraph runs", "ab\rcd", {5}, {3, 2}, 0, {"para", "chars", "97", "98", "brk", "para", "99", "100", "brk"}},
        {"paragraph run charged for the 13", "ab\rcd", {5}, {2, 3}, 0,
         {"para", "chars", "97", "98", "brk", "para", "99", "100", "brk"}},
        {"count 0 in the middle", "abcd", {2, 0, 2}, {4}, 0,
         {"para", "chars", "97", "98", "chars", "chars", "99", "100", "brk"}},
        {"double-byte pair, default set", "\x82\xA0", {2}, {2}, 0, {"para", "chars", "130", "160", "brk"}},
        {"double-byte pair, Japanese set", "\x82\xA0z", {3}, {3}, 1, {"para", "chars", "33440", "122", "brk"}},
        {"pair at the end", "z\x82\xA0", {3}, {3}, 1, {"para", "chars", "122", "33440", "brk"}},
        {"lone lead byte at the end", "z\x82", {2}, {2}, 1, {"para", "chars", "122", "130", "brk"}},
        {"run boundary inside a pair", "\x82\xA0z", {1, 2}, {3}, 1, {"para", "chars", "chars", "33440", "122", "brk"}},
        {"tab under a double-byte set", "\t\x82\xA0", {3}, {3}, 1, {"para", "chars", "sp1", "33440", "brk"}},
    };
    for (const StreamCase &c : cases) {
        host().Clear();
        FramePlan plan;
        plan.characters = c.characters;
        plan.characterRuns = CharacterRuns(c.characterRuns, c.font);
        plan.paragraphRuns = ParagraphRuns(c.paragraphRuns);
        EmitFrame(plan);
        EXPECT_THAT(Events(), ElementsAreArray(c.events)) << c.name;
    }
}

TEST_F(TextStreamTest, ParagraphEndsAreBreakThenAttribute93) {
    FramePlan plan;
    plan.characters = "ab\rc";
    plan.characterRuns = CharacterRuns({4});
    plan.paragraphRuns = ParagraphRuns({4});
    EmitFrame(plan);
    // This shows that the lines exist; the checks by position below add that they follow b
    // directly and in this order.
    EXPECT_THAT(StreamLines(), ::testing::IsSupersetOf({"OutBreak 1 0 -> 0", "OutTextAttr 93 10 0 0"}));
    const std::vector<std::string> stream = StreamLines();
    auto at = std::find(stream.begin(), stream.end(), "OutChar 98 'b'");
    ASSERT_NE(at, stream.end());
    EXPECT_EQ(*(at + 1), "OutBreak 1 0 -> 0");
    EXPECT_EQ(*(at + 2), "OutTextAttr 93 10 0 0");
    EXPECT_EQ(*(at + 3), "OutChar 99 'c'");
    // The flag set at the 13 must still stand after c has been written and the frame has ended.
    EXPECT_EQ(uint32_t{resume().ParagraphEnded}, 1u);
}

// Run lists that run out or lie: the frame ends, with its frame end, and never loops.
TEST_F(TextStreamTest, HostileRunListsEndTheFrameCleanly) {
    // In the last case a uses up both runs of 1, the first 13 gives a brk, and reading the second
    // 13 sets both overrun flags. The next pass finds the character list used up, so the second
    // brk is the frame's own. Without paragraph runs the stream stops before any attribute goes
    // out, while three counts of 0 give chars three times and no characters.
    const StreamCase cases[] = {
        {"empty run records", "abc", {}, {}, 0, {"brk"}},
        {"no paragraph runs", "abc", {3}, {}, 0, {"brk"}},
        {"runs shorter than the text", "abcdef", {2}, {6}, 0, {"para", "chars", "97", "98", "brk"}},
        {"paragraph runs shorter", "abcdef", {6}, {2}, 0, {"para", "chars", "97", "98", "brk"}},
        {"counts of 0 only", "abc", {0, 0, 0}, {3}, 0, {"para", "chars", "chars", "chars", "brk"}},
        {"counts far beyond the text", "abc", {60000}, {65535}, 0, {"para", "chars", "97", "98", "99", "brk"}},
        {"13s beyond every run", "a\r\r\r\r", {1}, {1}, 0, {"para", "chars", "97", "brk", "brk"}},
    };
    for (const StreamCase &c : cases) {
        host().Clear();
        FramePlan plan;
        plan.characters = c.characters;
        plan.characterRuns = CharacterRuns(c.characterRuns, 0);
        plan.paragraphRuns = ParagraphRuns(c.paragraphRuns);
        EmitFrame(plan);
        EXPECT_THAT(Events(), ElementsAreArray(c.events)) << c.name;
        EXPECT_EQ(Lines().back(), "OutGraphicObject 805 0") << c.name;
    }

    // A run list whose last entry is cut short still counts as one run.
    host().Clear();
    FramePlan cut;
    cut.characters = "abcd";
    writer::RecordWriter w;
    w.Begin(record_type::kTextContainer);
    writer::TextData(w, cut.characters);
    host::Bytes runs = writer::EncodeCharacterRuns({{.charCount = 2}, {.charCount = 2}});
    // Keeps the first entry and the first four bytes of the second, its count of 2. The list is
    // tested for more data just before an entry is read, so these bytes are enough to start a run,
    // and c and d are still written.
    runs.resize(writer::kCharacterRunEntrySize + 4);
    writer::SeparatedTextData(w, runs);
    writer::SeparatedTextData(w, writer::EncodeParagraphRuns({{.charCount = 4}}));
    w.End();
    EmitContainer(w.bytes(), kOwnText);
    EXPECT_THAT(Events(), ElementsAreArray({"para", "chars", "97", "98", "chars", "99", "100", "brk"}));
}

TEST_F(TextStreamTest, SlideNumberField) {
    struct Case {
        uint16_t section;
        int16_t font;
        std::vector<std::string> digits;
    };
    // The number shown is the section plus 1, so 9999 gives 10000, the last value written. The
    // case with font 1 has no digits because of its double-byte character set. The attribute steps
    // appear in every case, as they come before the field.
    const Case cases[] = {{0, 0, {"49"}},
                          {104, 0, {"49", "48", "53"}},
                          {9, 0, {"49", "48"}},
                          {9999, 0, {"49", "48", "48", "48", "48"}},
                          {10000, 0, {}},
                          {65535, 0, {}},
                          {3, 1, {}}};
    for (const Case &c : cases) {
        host().Clear();
        resume().SectionNumber = c.section;
        FramePlan plan;
        // The # is not written; it gives the frame a length, without which the stream would stop
        // before the field.
        plan.characters = "#";
        plan.characterRuns = CharacterRuns({1}, c.font);
        plan.paragraphRuns = ParagraphRuns({1});
        EmitFrame(plan, kSlideNumberField);
        std::vector<std::string> expected = {"para", "chars"};
        expected.insert(expected.end(), c.digits.begin(), c.digits.end());
        expected.push_back("brk");
        EXPECT_THAT(Events(), ElementsAreArray(expected)) << "section " << c.section;
    }
}

// A placeholder writes its field or string once whatever its runs hold: empty
// run records leave it with zero attributes, not without its text.
TEST_F(TextStreamTest, PlaceholdersWithEmptyRunRecordsStillWriteTheirText) {
    // Set once, before the loop, so both cases rely on host().Clear() leaving the resume values as
    // they are. Section 6 shows as 7, code 55.
    resume().SectionNumber = 6;
    resume().PlaceholderFormat = 0;
    const std::pair<uint32_t, std::vector<std::string>> cases[] = {
        {kSlideNumberField, {"para", "chars", "55", "brk"}},
        {kDateTimeField, {"para", "chars", "sp9", "brk"}},
    };
    for (const auto &[mode, events] : cases) {
        host().Clear();
        EmitFrame(FramePlan{.characters = "#", .characterRuns = {}, .paragraphRuns = {}}, mode);
        EXPECT_THAT(Events(), ElementsAreArray(events)) << "mode " << mode;
    }
}

TEST_F(TextStreamTest, DateAndTimeFieldByFormat) {
    // The cases sit on both sides of the limits: 6 and 7, 8 and 9, 12 and 13. From 13 up the
    // attributes go out but no field.
    const std::vector<std::string> date = {"sp9"}, both = {"sp9", "32", "sp10"}, time = {"sp10"}, none = {};
    const std::pair<uint16_t, std::vector<std::string>> cases[] = {
        {0, date}, {6, date}, {7, both}, {8, both}, {9, time}, {12, time}, {13, none}, {0xFFFF, none}};
    for (const auto &[format, field] : cases) {
        host().Clear();
        resume().PlaceholderFormat = format;
        FramePlan plan;
        plan.characters = "*";
        plan.characterRuns = CharacterRuns({1});
        plan.paragraphRuns = ParagraphRuns({1});
        EmitFrame(plan, kDateTimeField);
        std::vector<std::string> expected = {"para", "chars"};
        expected.insert(expected.end(), field.begin(), field.end());
        expected.push_back("brk");
        EXPECT_THAT(Events(), ElementsAreArray(expected)) << "format " << format;
        EXPECT_EQ(Lines().back(), "OutGraphicObject 805 0");
    }
}

// The string placeholders read their characters from the string, their runs
// from the frame, and keep the first runs for the whole string.
TEST_F(TextStreamTest, PlaceholderStringsUseTheirStringAndTheFirstRuns) {
    for (uint32_t mode : {kFixedDateString, kFooterString}) {
        host().Clear();
        FramePlan plan;
        plan.characters = "own";
        // If these counts of 1 were used, a second chars would follow x; the expected list has
        // just one, so the first run covers the string.
        plan.characterRuns = CharacterRuns({1, 1});
        plan.paragraphRuns = ParagraphRuns({1, 1});
        writer::RecordWriter w;
        WriteFrame(w, plan);
        // Taken before the string is written, so it is the offset of x. Five bytes follow but the
        // length set below is 4, so the ! must not come out.
        const uint32_t stringPos = static_cast<uint32_t>(w.position());
        w.Raw({'x', 'y', '\r', 'z', '!'});
        // Clears both strings first, so that the second mode doesn't find values left by the
        // first.
        resume().PlaceholderText6Pos = resume().PlaceholderText8Pos = 0;
        resume().PlaceholderText6 = resume().PlaceholderText8 = 0;
        if (mode == kFixedDateString) {
            resume().PlaceholderText6Pos = stringPos;
            resume().PlaceholderText6 = 4;
        } else {
            resume().PlaceholderText8Pos = stringPos;
            resume().PlaceholderText8 = 4;
        }
        EmitContainer(w.bytes(), mode);
        EXPECT_THAT(Events(), ElementsAreArray({"para", "chars", "120", "121", "brk", "122", "brk"})) << mode;
    }
}

TEST_F(TextStreamTest, SlideNumberTextDigits) {
    struct Case {
        uint16_t section;
        const char *text;
    };
    const Case cases[] = {{0, "1"}, {104, "105"}, {9999, "10000"}, {41, "42"}};
    for (const Case &c : cases) {
        resume().SectionNumber = c.section;
        EmitFrame(FramePlan{.characters = "#",
                            .characterRuns = CharacterRuns({1}),
                            .paragraphRuns = ParagraphRuns({1})},
                  kSlideNumberField);
        std::string text;
        for (const host::Call &call : CallsOf(OutChar)) text += static_cast<char>(call.args[0]);
        EXPECT_EQ(text, c.text);
        // Cleared at the end of the pass, so the first case relies on the fixture starting with no
        // OutChar calls.
        host().Clear();
    }
}

}  // namespace
}  // namespace ppt95::testing
