#include "host/output/text_formats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <initializer_list>

#include "host/output/json_values.h"
#include "host/output/test_documents.h"

namespace ppt95::output {
namespace {

using testing::Bullet;
using testing::Frame;
using testing::TitleFrame;
using testing::Para;
using testing::SlideOf;
using testing::TwoSlideDocument;

// The second slide ends with an empty paragraph. Its text therefore ends with a line feed,
// PlainText adds another, and the last line of the expected text is an empty one.
TEST(PlainText, OneBlockPerSlideUnderAHeadingWithTabsAndLineBreaksKept) {
    EXPECT_EQ(PlainText(TwoSlideDocument()),
              "=== Slide 1 ===\n"
              "Quarterly review\n"
              "Sales up\n"
              "In the north\n"
              "Costs down\n"
              "\n"
              "=== Slide 2 ===\n"
              "Numbers\n"
              "Item\t42\n"
              "first line\n"
              "second line\n"
              "\n");
}

// The numbers 5 and 2 show that slides come in document order and are not sorted. The master
// frames stand once before and once after the title, so leaving them out cannot depend on their
// place.
TEST(PlainText, LeavesOutWhatTheMasterDrawsAndKeepsTheSlidesOwnOrder) {
    model::Document document;
    document.slides.push_back(SlideOf(5, {Frame({Para("12/23/2026")}, true), TitleFrame({Para("Fifth")})}));
    document.slides.push_back(SlideOf(2, {TitleFrame({Para("Second")}), Frame({Para("3")}, true)}));
    const std::string text = PlainText(document);
    EXPECT_EQ(text, "=== Slide 5 ===\nFifth\n\n=== Slide 2 ===\nSecond\n");
}

// The blank line between the blocks stays even though the first slide has no text to end.
TEST(PlainText, ASlideWithoutTextIsItsHeadingAlone) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {}));
    document.slides.push_back(SlideOf(2, {TitleFrame({Para("Two")})}));
    EXPECT_EQ(PlainText(document), "=== Slide 1 ===\n\n=== Slide 2 ===\nTwo\n");
}

// The empty last paragraph, which plain text keeps, is dropped here. The line break becomes a
// backslash at the line's end, and the footer from the master does not appear.
TEST(Markdown, TitleHeadingsBulletsAsNestedListItemsAndOtherParagraphsAsParagraphs) {
    EXPECT_EQ(Markdown(TwoSlideDocument()),
              "## Slide 1: Quarterly review\n"
              "\n"
              "- Sales up\n"
              "  - In the north\n"
              "- Costs down\n"
              "\n"
              "## Slide 2: Numbers\n"
              "\n"
              "Item\t42\n"
              "\n"
              "first line\\\n"
              "second line\n");
}

// With no list open the limit is level 0, so level 3 becomes 0; the next limit is 1, so level 4
// becomes 1.
TEST(Markdown, AListGoesOneLevelDeeperAtATimeSoThatNoItemReadsAsCode) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {TitleFrame({Para("T")}), Frame({Bullet("deep", 3), Bullet("deeper", 4)})}));
    EXPECT_EQ(Markdown(document), "## Slide 1: T\n\n- deep\n  - deeper\n");
}

// The level 1 bullet opens the list and so moves to level 0. Its second line is then indented by
// the two columns of the "- " marker alone.
TEST(Markdown, ALineBreakInsideAListItemStaysInTheItem) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {TitleFrame({Para("T")}), Frame({Bullet("one\ntwo", 1)})}));
    EXPECT_EQ(Markdown(document), "## Slide 1: T\n\n- one\\\n  two\n");
}

TEST(Markdown, TextThatLooksLikeMarkupIsEscaped) {
    struct Case {
        const char *text;
        const char *markdown;
    };
    // In the ordered markers the backslash goes before '.' or ')', not before the digit. The '>'
    // of "<f>" stays bare because it is markup at a line's start alone, and "2026 in 10.5 steps"
    // has a blank after its first digits, so nothing there is a marker.
    const Case cases[] = {
        {"# not a heading", "\\# not a heading"},
        {"- not a list", "\\- not a list"},
        {"1. not a list", "1\\. not a list"},
        {"2) nor this", "2\\) nor this"},
        {"> not a quote", "\\> not a quote"},
        {"a *b* _c_ `d` [e] <f> \\g", "a \\*b\\* \\_c\\_ \\`d\\` \\[e\\] \\<f> \\\\g"},
        {"    not code", "not code"},
        {"2026 in 10.5 steps", "2026 in 10.5 steps"},
    };
    for (const Case &entry : cases) {
        model::Document document;
        document.slides.push_back(SlideOf(1, {TitleFrame({Para("T")}), Frame({Para(entry.text)})}));
        // The row's text is printed on failure, since all rows share this one check.
        EXPECT_EQ(Markdown(document), std::string("## Slide 1: T\n\n") + entry.markdown + "\n") << entry.text;
    }
}

// The defaults let a row write a plain run as {"the "} and a bold one as {"birth", true}.
struct StyledRun {
    const char *text;
    bool bold = false;
    bool italic = false;
};

// Builds a paragraph with one model run per entry, so a table row decides exactly where the runs
// split.
model::Paragraph Styled(std::initializer_list<StyledRun> runs) {
    model::Paragraph paragraph;
    for (const StyledRun &styled : runs) {
        model::Run run;
        run.text = styled.text;
        run.bold = styled.bold;
        run.italic = styled.italic;
        run.underline = true;  // Markdown has no underline: it is left out
        paragraph.runs.push_back(run);
    }
    return paragraph;
}

// Each row puts one paragraph under the same heading and names the rule it checks. Together they
// cover where markers open and close, which blanks stay outside them, and how escapes and line
// breaks act across runs.
TEST(Markdown, BoldAndItalicRunsKeepTheirEmphasisWithBlanksAndMarkupOutsideTheMarkers) {
    struct Case {
        const char *name;
        model::Paragraph paragraph;
        const char *markdown;
    };
    // Two rows need the whole line and not one run. In "1" and ". item" the marker's dot, index 1
    // of the line, falls in the second run and is escaped there. In "  lead" and "  " the kept
    // part is [2, 6), so the second run vanishes and the bold text loses its leading blanks. In
    // the row with a line feed the markers close before the break and open again after it.
    const Case cases[] = {
        {"bold italic", Styled({{"requirements", true, true}}), "***requirements***"},
        {"bold in a sentence", Styled({{"the "}, {"birth", true}, {" of HTML"}}), "the **birth** of HTML"},
        {"italic", Styled({{"an "}, {"aside", false, true}}), "an *aside*"},
        {"blanks stay outside", Styled({{"a"}, {" bold ", true}, {"b"}}), "a **bold** b"},
        {"the line's blanks trimmed", Styled({{"  lead", true}, {"  "}}), "**lead**"},
        {"blanks alone have none", Styled({{"a"}, {"   ", true}, {"b"}}), "a   b"},
        {"markup inside escaped", Styled({{"*star* _x_", true}}), "**\\*star\\* \\_x\\_**"},
        {"a line start escaped", Styled({{"# one", true}}), "**\\# one**"},
        {"an ordered marker escaped", Styled({{"1", true}, {". item"}}), "**1**\\. item"},
        {"each line its own", Styled({{"one\ntwo", true}}), "**one**\\\n**two**"},
        {"a break between styles", Styled({{"one\n", false, true}, {"two"}}), "*one*\\\ntwo"},
        {"runs of one style merge", Styled({{"in", true}, {"side", true}}), "**inside**"},
    };
    for (const Case &entry : cases) {
        model::Document document;
        document.slides.push_back(SlideOf(1, {TitleFrame({Para("T")}), Frame({entry.paragraph})}));
        EXPECT_EQ(Markdown(document), std::string("## Slide 1: T\n\n") + entry.markdown + "\n") << entry.name;
    }
}

// The bold title shows no markers, as the heading is made from the title's plain text. The item
// with level 1 stays at that level because "top" has opened level 0 before it.
TEST(Markdown, ABoldListItemIsEmphasisedInsideTheItem) {
    model::Paragraph item = Styled({{"Sales", true}, {" up"}});
    item.bullet = model::Bullet{"\xE2\x80\xA2", "Symbol", 24, std::nullopt, 0};
    item.level = 1;
    model::Document document;
    document.slides.push_back(SlideOf(1, {TitleFrame({Styled({{"Bold title", true}})}), Frame({Bullet("top"), item})}));
    EXPECT_EQ(Markdown(document), "## Slide 1: Bold title\n\n- top\n  - **Sales** up\n");
}

// slide.title() gives the line break as a space, so the heading stays on one line; its asterisks
// are still escaped as in body text.
TEST(Markdown, ASlideWithoutATitleHasTheNumberAloneAndATitleWithALineBreakIsOneLine) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {}));
    document.slides.push_back(SlideOf(2, {TitleFrame({Para("Two\nlines *here*")}), Frame({Para("Body")})}));
    EXPECT_EQ(Markdown(document), "## Slide 1\n\n## Slide 2: Two lines \\*here\\*\n\nBody\n");
}

// The title is the second paragraph of its frame, after an empty one, and an empty frame comes
// first on the slide. That one paragraph moves into the heading, the bullet after it stays in the
// body, and "Body" ends the list and gets its own blank line.
TEST(Markdown, TheRestOfTheTitlesFrameFollowsTheHeading) {
    model::Document document;
    document.slides.push_back(
        SlideOf(1, {Frame({Para("")}), TitleFrame({Para(""), Para("Title"), Bullet("more of the frame")}), Frame({Para("Body")})}));
    EXPECT_EQ(Markdown(document), "## Slide 1: Title\n\n- more of the frame\n\nBody\n");
}

// Every output takes the same paragraphs as blank: the title is the first
// that is not, whatever white space the blank ones hold.
TEST(TextFormats, AgreeWithTheModelOnTheTitleAndTheSlidesText) {
    // The first paragraph of the title frame is made of control characters alone: it counts as
    // blank, so the title is the next one.
    model::Document document;
    document.slides.push_back(
        SlideOf(1, {Frame({Para("Master footer")}, true), TitleFrame({Para("\r\f\v"), Para("Title\tline"), Para("Body")})}));
    const model::Slide &slide = document.slides[0];
    // The title shows the tab as a space, while the slide's text below keeps it.
    EXPECT_EQ(slide.title(), "Title line");
    EXPECT_EQ(Markdown(document), "## Slide 1: Title line\n\nBody\n");
    EXPECT_EQ(PlainText(document), "=== Slide 1 ===\n" + slide.text() + "\n");
    const nlohmann::json json = nlohmann::json::parse(TextJson(document, "deck.ppt"));
    EXPECT_EQ(json["slides"][0]["title"], slide.title());
    EXPECT_EQ(json["slides"][0]["text"], slide.text());
    // A blank paragraph is passed over for the title and in Markdown, but its characters stay in
    // the text.
    EXPECT_EQ(json["slides"][0]["text"], "\r\f\v\nTitle\tline\nBody");
    // "Title", "line" and "Body": the control characters form no word and the footer is not
    // counted.
    EXPECT_EQ(json["words"], 3);
}

TEST(TextJson, SlidesWithNumberTitleTextParagraphsAndTheirWordCounts) {
    const nlohmann::json json = nlohmann::json::parse(TextJson(TwoSlideDocument(), "deck.ppt"));
    EXPECT_EQ(json["schemaVersion"], kSchemaVersion);
    EXPECT_EQ(json["file"], "deck.ppt");
    EXPECT_EQ(json["slideCount"], 2);
    ASSERT_EQ(json["slides"].size(), 2u);
    const nlohmann::json &first = json["slides"][0];
    EXPECT_EQ(first["number"], 1);
    EXPECT_EQ(first["title"], "Quarterly review");
    EXPECT_EQ(first["text"], "Quarterly review\nSales up\nIn the north\nCosts down");
    EXPECT_EQ(first["words"], 9);
    EXPECT_EQ(first["paragraphs"][2], nlohmann::json::parse(R"({"text": "In the north", "level": 1, "bullet": true,
        "runs": [{"text": "In the north", "bold": false, "italic": false, "underline": false}]})"));
    EXPECT_EQ(first["paragraphs"][0]["bullet"], false);
    EXPECT_EQ(json["slides"][1]["text"], "Numbers\nItem\t42\nfirst line\nsecond line\n");
    EXPECT_EQ(json["slides"][1]["words"], 7);
    EXPECT_EQ(json["words"], TwoSlideDocument().words());
}

// The parts agree with the whole: runs make their paragraph, paragraphs
// joined by line feeds the slide's text, the slides' words the document's.
TEST(TextJson, RunsMakeTheParagraphsAndTheParagraphsTheText) {
    model::Document document = TwoSlideDocument();
    model::Paragraph styled = Para("plain ");
    model::Run bold;
    bold.text = "bold";
    bold.bold = true;
    styled.runs.push_back(bold);
    // Item 0 of the second slide is the title frame, so item 1 is the body. The new paragraph has
    // two runs of different style and follows an empty one, which makes both the joining of runs
    // and the joining of paragraphs show.
    std::get<model::TextFrame>(document.slides[1].items[1]).paragraphs.push_back(styled);
    const nlohmann::json json = nlohmann::json::parse(TextJson(document, "deck.ppt"));
    int words = 0;
    for (const nlohmann::json &slide : json["slides"]) {
        std::string joined;
        for (size_t index = 0; index < slide["paragraphs"].size(); ++index) {
            const nlohmann::json &paragraph = slide["paragraphs"][index];
            std::string runs;
            for (const nlohmann::json &run : paragraph["runs"]) runs += run["text"].get<std::string>();
            EXPECT_EQ(paragraph["text"], runs);
            // Decided by index and not by whether `joined` is empty, so that an empty first
            // paragraph would still get its line feed.
            if (index != 0) joined += '\n';
            joined += paragraph["text"].get<std::string>();
        }
        EXPECT_EQ(slide["text"], joined);
        words += slide["words"].get<int>();
    }
    EXPECT_EQ(json["words"], words);
    // The last paragraph is the one added above, and its second run is the bold one.
    EXPECT_EQ(json["slides"][1]["paragraphs"].back()["runs"][1]["bold"], true);
}

TEST(TextJson, ShapesAndPicturesInPointsFromThePagesCorner) {
    model::Document document;
    // Entry 0 keeps its defaults, so a lookup that took the wrong index would show in the stream
    // and position.
    document.pictures.resize(2);
    document.pictures[1].stream = "Pictures";
    document.pictures[1].position = 1184;
    document.pictures[1].kind = model::PictureKind::Wmf;
    model::Slide slide = SlideOf(1, {Frame({Para("Footer")}, true)});
    slide.bounds = {576, 576, 576 + 5760, 576 + 4320};  // 10 by 7.5 inches, an inch from the origin
    model::Shape box;
    box.kind = model::ShapeKind::RoundedBox;
    // At 576 units to the inch a point is 8 units: 72 by 144 units become 9 by 18 points, at 0, 0
    // since the box starts at the page's corner.
    box.bounds = {576, 576, 576 + 72, 576 + 144};
    slide.items.emplace_back(box);
    model::PictureRef picture;
    picture.picture = 1;
    // Less the page's origin of 576, left is 576 units or 72 points, right 1152 units or 144
    // points, and bottom 864 units or 108 points.
    picture.frame = {1152, 1152, 1152 + 576, 1152 + 288};
    slide.items.emplace_back(picture);
    model::PictureRef missing;
    missing.picture = 7;  // no such picture
    slide.items.emplace_back(missing);
    document.slides.push_back(slide);
    const nlohmann::json json = nlohmann::json::parse(TextJson(document, "deck.ppt"))["slides"][0];
    EXPECT_EQ(json["size"], nlohmann::json::parse(R"({"width": 720.0, "height": 540.0})"));
    // The footer frame, the box and both picture references: the one with index 7 counts as a
    // shape though "pictures" leaves it out.
    ASSERT_EQ(json["shapes"].size(), 4u);
    EXPECT_EQ(json["shapes"][0]["kind"], "text");
    EXPECT_EQ(json["shapes"][0]["master"], true);
    EXPECT_EQ(json["shapes"][0]["text"], "Footer");
    EXPECT_EQ(json["shapes"][1], nlohmann::json::parse(R"({"kind": "rounded-box",
        "bounds": {"left": 0.0, "top": 0.0, "right": 9.0, "bottom": 18.0}, "master": false})"));
    EXPECT_EQ(json["shapes"][2]["kind"], "picture");
    EXPECT_EQ(json["shapes"][2]["bounds"]["left"], 72.0);
    // By where the file keeps it, whatever slides were read; one the document lacks is left out.
    EXPECT_EQ(json["pictures"], nlohmann::json::parse(R"([{"kind": "WMF", "stream": "Pictures", "position": 1184,
        "frame": {"left": 72.0, "top": 72.0, "right": 144.0, "bottom": 108.0}}])"));
}

// The two paragraphs are joined by a line feed, which JSON writes as an escape, so the output must
// hold no real one.
TEST(TextJson, IsOneLineAndBytesThatAreNotUtf8DoNotStopIt) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {TitleFrame({Para("bad \xFF byte"), Para("quote \xE2\x80\x9Chere\xE2\x80\x9D")})}));
    const std::string line = TextJson(document, "x.ppt");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const nlohmann::json json = nlohmann::json::parse(line);
    // The stray byte comes back as U+FFFD, the replacement character, and the text around it is
    // unchanged.
    EXPECT_EQ(json["slides"][0]["paragraphs"][0]["text"], "bad \xEF\xBF\xBD byte");
    // Valid UTF-8 beyond ASCII, here a pair of curly quotes, passes through as it is.
    EXPECT_EQ(json["slides"][0]["paragraphs"][1]["runs"][0]["text"], "quote \xE2\x80\x9Chere\xE2\x80\x9D");
}

TEST(TextFormat, NamesAndExtensions) {
    EXPECT_EQ(ParseTextFormat("text"), TextFormat::Plain);
    EXPECT_EQ(ParseTextFormat("markdown"), TextFormat::Markdown);
    EXPECT_EQ(ParseTextFormat("json"), TextFormat::Json);
    EXPECT_EQ(ParseTextFormat("html"), std::nullopt);
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
    // addresses.
    EXPECT_STREQ(FileExtensionOf(TextFormat::Plain), "txt");
    EXPECT_STREQ(FileExtensionOf(TextFormat::Markdown), "md");
    EXPECT_STREQ(FileExtensionOf(TextFormat::Json), "json");
}

}  // namespace
}  // namespace ppt95::output
