#include "host/output/text_formats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/output/test_documents.h"

namespace ppt95::output {
namespace {

using testing::Bullet;
using testing::Frame;
using testing::TitleFrame;
using testing::Para;
using testing::SlideOf;
using testing::TwoSlideDocument;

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

TEST(PlainText, LeavesOutWhatTheMasterDrawsAndKeepsTheSlidesOwnOrder) {
    model::Document document;
    document.slides.push_back(SlideOf(5, {Frame({Para("12/23/2026")}, true), TitleFrame({Para("Fifth")})}));
    document.slides.push_back(SlideOf(2, {TitleFrame({Para("Second")}), Frame({Para("3")}, true)}));
    const std::string text = PlainText(document);
    EXPECT_EQ(text, "=== Slide 5 ===\nFifth\n\n=== Slide 2 ===\nSecond\n");
}

TEST(PlainText, ASlideWithoutTextIsItsHeadingAlone) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {}));
    document.slides.push_back(SlideOf(2, {TitleFrame({Para("Two")})}));
    EXPECT_EQ(PlainText(document), "=== Slide 1 ===\n\n=== Slide 2 ===\nTwo\n");
}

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

TEST(Markdown, AListGoesOneLevelDeeperAtATimeSoThatNoItemReadsAsCode) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {TitleFrame({Para("T")}), Frame({Bullet("deep", 3), Bullet("deeper", 4)})}));
    EXPECT_EQ(Markdown(document), "## Slide 1: T\n\n- deep\n  - deeper\n");
}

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
        EXPECT_EQ(Markdown(document), std::string("## Slide 1: T\n\n") + entry.markdown + "\n") << entry.text;
    }
}

TEST(Markdown, ASlideWithoutATitleHasTheNumberAloneAndATitleWithALineBreakIsOneLine) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {}));
    document.slides.push_back(SlideOf(2, {TitleFrame({Para("Two\nlines *here*")}), Frame({Para("Body")})}));
    EXPECT_EQ(Markdown(document), "## Slide 1\n\n## Slide 2: Two lines \\*here\\*\n\nBody\n");
}

TEST(Markdown, TheRestOfTheTitlesFrameFollowsTheHeading) {
    model::Document document;
    document.slides.push_back(
        SlideOf(1, {Frame({Para("")}), TitleFrame({Para(""), Para("Title"), Bullet("more of the frame")}), Frame({Para("Body")})}));
    EXPECT_EQ(Markdown(document), "## Slide 1: Title\n\n- more of the frame\n\nBody\n");
}

// Every output takes the same paragraphs as blank: the title is the first
// that is not, whatever white space the blank ones hold.
TEST(TextFormats, AgreeWithTheModelOnTheTitleAndTheSlidesText) {
    model::Document document;
    document.slides.push_back(
        SlideOf(1, {Frame({Para("Master footer")}, true), TitleFrame({Para("\r\f\v"), Para("Title\tline"), Para("Body")})}));
    const model::Slide &slide = document.slides[0];
    EXPECT_EQ(slide.title(), "Title line");
    EXPECT_EQ(Markdown(document), "## Slide 1: Title line\n\nBody\n");
    EXPECT_EQ(PlainText(document), "=== Slide 1 ===\n" + slide.text() + "\n");
    const nlohmann::json json = nlohmann::json::parse(TextJson(document, "deck.ppt"));
    EXPECT_EQ(json["slides"][0]["title"], slide.title());
    EXPECT_EQ(json["slides"][0]["text"], slide.text());
    EXPECT_EQ(json["slides"][0]["text"], "\r\f\v\nTitle\tline\nBody");
    EXPECT_EQ(json["words"], 3);
}

TEST(TextJson, SlidesWithNumberTitleTextAndParagraphsAndTheWordCount) {
    const nlohmann::json json = nlohmann::json::parse(TextJson(TwoSlideDocument(), "deck.ppt"));
    EXPECT_EQ(json["file"], "deck.ppt");
    ASSERT_EQ(json["slides"].size(), 2u);
    const nlohmann::json &first = json["slides"][0];
    EXPECT_EQ(first["number"], 1);
    EXPECT_EQ(first["title"], "Quarterly review");
    EXPECT_EQ(first["text"], "Quarterly review\nSales up\nIn the north\nCosts down");
    EXPECT_EQ(first["paragraphs"], nlohmann::json({"Quarterly review", "Sales up", "In the north", "Costs down"}));
    EXPECT_EQ(json["slides"][1]["text"], "Numbers\nItem\t42\nfirst line\nsecond line\n");
    EXPECT_EQ(json["words"], TwoSlideDocument().words());
    EXPECT_EQ(json.size(), 3u);
}

TEST(TextJson, TheTextIsTheParagraphsJoinedByLineFeeds) {
    const nlohmann::json json = nlohmann::json::parse(TextJson(TwoSlideDocument(), "deck.ppt"));
    for (const nlohmann::json &slide : json["slides"]) {
        std::string joined;
        for (size_t index = 0; index < slide["paragraphs"].size(); ++index) {
            if (index != 0) joined += '\n';
            joined += slide["paragraphs"][index].get<std::string>();
        }
        EXPECT_EQ(slide["text"], joined);
    }
}

TEST(TextJson, IsOneLineAndBytesThatAreNotUtf8DoNotStopIt) {
    model::Document document;
    document.slides.push_back(SlideOf(1, {TitleFrame({Para("bad \xFF byte"), Para("quote \xE2\x80\x9Chere\xE2\x80\x9D")})}));
    const std::string line = TextJson(document, "x.ppt");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const nlohmann::json json = nlohmann::json::parse(line);
    EXPECT_EQ(json["slides"][0]["paragraphs"][0], "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(json["slides"][0]["paragraphs"][1], "quote \xE2\x80\x9Chere\xE2\x80\x9D");
}

TEST(TextFormat, NamesAndExtensions) {
    EXPECT_EQ(ParseTextFormat("text"), TextFormat::Plain);
    EXPECT_EQ(ParseTextFormat("markdown"), TextFormat::Markdown);
    EXPECT_EQ(ParseTextFormat("json"), TextFormat::Json);
    EXPECT_EQ(ParseTextFormat("html"), std::nullopt);
    EXPECT_STREQ(FileExtensionOf(TextFormat::Plain), "txt");
    EXPECT_STREQ(FileExtensionOf(TextFormat::Markdown), "md");
    EXPECT_STREQ(FileExtensionOf(TextFormat::Json), "json");
}

}  // namespace
}  // namespace ppt95::output
