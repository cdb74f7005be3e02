// The document model's own helpers: picture kinds by signature, times,
// slide lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/model/document.h"
#include "host/model/load.h"

namespace ppt95::model {
namespace {

using ::testing::ElementsAre;

TEST(PictureKindOf, KnowsTheCommonSignatures) {
    struct Case {
        std::vector<uint8_t> bytes;
        PictureKind kind;
    };
    // 44 bytes is the least that can hold the four-byte signature at offset 40.
    std::vector<uint8_t> emf(44, 0);
    emf[0] = 1;
    emf[40] = ' ';
    emf[41] = 'E';
    emf[42] = 'M';
    emf[43] = 'F';
    // The version words sit at 522, which is the 512-byte preamble plus 10. The zeros before them
    // match no other signature, and the PICT check at the start of the data fails as well.
    std::vector<uint8_t> pict(540, 0);
    pict[522] = 0x00;
    pict[523] = 0x11;
    pict[524] = 0x02;
    pict[525] = 0xFF;
    // Covers both WMF forms, with the placeable key and with a bare header. "BM" appears twice:
    // sixteen bytes are enough for a bitmap, the two letters alone stay Unknown.
    const Case cases[] = {
        {{0xD7, 0xCD, 0xC6, 0x9A, 0, 0}, PictureKind::Wmf},
        {{1, 0, 9, 0, 0, 3, 0, 0}, PictureKind::Wmf},
        {emf, PictureKind::Emf},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, PictureKind::Png},
        {{0xFF, 0xD8, 0xFF, 0xE0}, PictureKind::Jpeg},
        {{'G', 'I', 'F', '8', '9', 'a'}, PictureKind::Gif},
        {{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, PictureKind::Bmp},
        {{'I', 'I', '*', 0}, PictureKind::Tiff},
        {{'M', 'M', 0, '*'}, PictureKind::Tiff},
        {pict, PictureKind::Pict},
        {{}, PictureKind::Unknown},
        {{'B', 'M'}, PictureKind::Unknown},
        {{1, 2, 3, 4, 5, 6, 7, 8}, PictureKind::Unknown},
    };
    // Prints the expected kind, which tells the cases apart when one fails.
    for (const Case &c : cases) EXPECT_EQ(PictureKindOf(c.bytes), c.kind) << NameOf(c.kind);
    EXPECT_STREQ(ExtensionOf(PictureKind::Wmf), "wmf");
    EXPECT_STREQ(ExtensionOf(PictureKind::Unknown), "bin");
    EXPECT_STREQ(NameOf(PictureKind::Jpeg), "JPEG");
}

TEST(Time, Iso8601FromDaysSince1601) {
    EXPECT_EQ(Time{0}.Iso8601(), "1601-01-01T00:00:00Z");
    EXPECT_EQ(Time{134774}.Iso8601(), "1970-01-01T00:00:00Z");
    EXPECT_EQ(Time{134774 + 0.5}.Iso8601(), "1970-01-01T12:00:00Z");
    // 16:58:19 is 61099 seconds, and 61099 / 86400 has no exact binary form, so this case depends
    // on the rounding to whole seconds.
    EXPECT_EQ(Time{152861 + (16 * 3600 + 58 * 60 + 19) / 86400.0}.Iso8601(), "2019-07-10T16:58:19Z");
    // 10957 is thirty years of 365 days plus the seven leap days from 1972 to 1996.
    EXPECT_EQ(Time{134774 + 10957}.Iso8601(), "2000-01-01T00:00:00Z");
}

// Every output (info, the packages, the server) writes a value so: a number
// reads back as the same number, and no more digits than that takes.
TEST(ValueText, NumbersInTheShortestFormThatReadsBack) {
    const struct {
        Property::Value value;
        const char *text;
    } cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {-2.5, "-2.5"},
        {std::numeric_limits<double>::infinity(), ""},
        {int64_t{-7}, "-7"},
        {true, "true"},
        {std::string("as\tit is"), "as\tit is"},
        {Time{0.0}, "1601-01-01T00:00:00Z"},
        {std::monostate{}, ""},
    };
    for (const auto &c : cases) EXPECT_EQ(ValueText(c.value), c.text) << c.text;
}

// The list is neither sorted nor freed of duplicates: the 7 asked for twice comes back twice.
TEST(ParseSlideList, NumbersAndRangesInTheOrderGiven) {
    std::string error;
    EXPECT_THAT(ParseSlideList("5,2-3", error), ElementsAre(5, 2, 3));
    EXPECT_TRUE(error.empty());
    EXPECT_THAT(ParseSlideList(" 7 , 1 - 2 ,7", error), ElementsAre(7, 1, 2, 7));
    EXPECT_THAT(ParseSlideList("4-4", error), ElementsAre(4));
    // Covers empty input and empty parts, zero, stray dashes, a range that runs backwards, a
    // fraction, and numbers too large to be a slide. An empty result together with a message is
    // how a refusal shows.
    for (const char *bad : {"", "0", "-", "--3", "3--", "0-", "-0", "a", "2,,3", "5-2", "1.5", "99999999999", "1-70000"}) {
        EXPECT_TRUE(ParseSlideList(bad, error).empty()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The third argument is the number of the last slide and closes an open end: "4-" with 6 slides
// gives 4, 5, 6. An open start begins at 1.
TEST(ParseSlideList, AnOpenEndRunsToTheLastSlideAndAnOpenStartFromTheFirst) {
    struct Case {
        const char *text;
        int lastSlide;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"4-", 6, {4, 5, 6}},
        {"-3", 6, {1, 2, 3}},
        {"6-", 6, {6}},
        {"9-", 6, {9}},  // beyond the deck: asked for, and so reported absent
        {"5-,-2", 6, {5, 6, 1, 2}},
        {" 2 - ", 3, {2, 3}},
    };
    for (const Case &entry : cases) {
        std::string error;
        EXPECT_EQ(ParseSlideList(entry.text, error, entry.lastSlide), entry.numbers) << entry.text;
        EXPECT_TRUE(error.empty()) << entry.text << ": " << error;
    }
    std::string error;
    // Six numbers from 65530 on make 65535 the highest.
    EXPECT_EQ(ParseSlideList("65530-", error).size(), 6u) << "with no deck, an open end runs to the highest number";
}

}  // namespace
// A slide without a title frame takes the text box set in the title's place:
// the topmost text, in the top quarter, across at least half the slide.
TEST(SlideTitle, ATextBoxInTheTitlesPlaceStandsInForAMissingTitle) {
    struct Case {
        const char *what;
        Rect box;          // the text box on a 5760 x 4320 slide
        bool titleFrame;   // the file marks it as the title
        std::string title;
    };
    // The slide's top is -2160 and a quarter of its height is 1080, so a box must start above
    // -1080 and be at least 2880 wide. The heading is 5206 wide and passes; the label at the top
    // is only 804 wide. The marked title meets neither condition and is taken all the same.
    const Case cases[] = {
        {"a heading across the top", {-2579, -1792, 2627, -1562}, false, "Heading"},
        {"a narrow label at the top", {-374, -1939, 430, -1709}, false, ""},
        {"a wide box in the middle", {-2579, 0, 2627, 230}, false, ""},
        {"a marked title anywhere", {-374, 1000, 430, 1230}, true, "Heading"},
    };
    const auto paragraphOf = [](const char *text) {
        Paragraph paragraph;
        paragraph.runs.emplace_back().text = text;
        return paragraph;
    };
    for (const Case &item : cases) {
        Slide slide;
        slide.bounds = {-2880, -2160, 2880, 2160};
        TextFrame label;
        // Starts 1160 units below the slide's top, just past the limit of 1080, so this label can
        // never stand in as the title. It is drawn before the box, which shows that position
        // decides and not drawing order.
        label.bounds = {-2000, -1000, -1000, -800};
        label.paragraphs.push_back(paragraphOf("Label"));
        TextFrame box;
        box.bounds = item.box;
        box.title = item.titleFrame;
        // The blank paragraph comes first so that the title has to be found in the second one.
        box.paragraphs.push_back(paragraphOf(" "));
        box.paragraphs.push_back(paragraphOf("Heading"));
        slide.items = {label, box};
        EXPECT_EQ(slide.title(), item.title) << item.what;
    }
}

}  // namespace ppt95::model
