#include "host/output/info_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/output/json_values.h"
#include "host/output/test_documents.h"

namespace ppt95::output {
namespace {

// From 1601 to the start of 2026 there are 425 years of 365 days and 103 leap days, 155228 days;
// 357 more reach 24 December, and the half day is noon.
constexpr double kChristmasEve2026 = 155585.5;  // days since 1601: 2026-12-24T12:00:00Z

model::Document DocumentWithProperties() {
    model::Document document = testing::TwoSlideDocument();
    document.byteOrder = model::ByteOrder::BigEndian;
    document.masters = 2;
    document.fonts = {"Times New Roman", "Arial"};
    // The flag in the middle marks a user-defined property: the three with true are expected under
    // "userProperties", the others under "properties". The type of each value decides the "type"
    // in the report, so each is spelled out, as in int64_t{2}.
    document.properties = {
        {"title", false, std::string("Quarterly review")},
        {"author", false, std::string("A. Author")},
        {"last author", false, std::string("B. Author")},
        {"slides", false, int64_t{2}},
        {"revision", false, int64_t{7}},
        {"created", false, model::Time{kChristmasEve2026}},
        {"Budget", true, 2.5},
        {"Checked", true, true},
        {"Nothing", true, std::monostate{}},
    };
    model::Picture wmf;
    wmf.stream = "PowerPoint Document";
    wmf.position = 1184;
    // No data is given for this picture, so the size of 5000 in the reports has to come from this
    // field.
    wmf.length = 5000;
    wmf.kind = model::PictureKind::Wmf;
    wmf.slides = {1, 2};
    model::Picture unknown;
    unknown.stream = "PowerPoint Document";
    unknown.position = 9000;
    unknown.length = 4;
    // This picture gets no kind, but its data opens with the first four bytes of the PNG
    // signature.
    unknown.data = {0x89, 'P', 'N', 'G'};
    document.pictures = {wmf, unknown};
    return document;
}

TEST(InfoJson, PropertiesWithTheirTypesAndUserDefinedOnesApart) {
    const nlohmann::json json = nlohmann::json::parse(InfoJson(DocumentWithProperties(), "deck.ppt"));
    // The parsed value is const, so [] adds no missing key and may only be used for keys that
    // exist; absence is asked with contains.
    const nlohmann::json &properties = json["properties"];
    EXPECT_EQ(properties["title"], nlohmann::json({{"type", "text"}, {"value", "Quarterly review"}}));
    EXPECT_EQ(properties["revision"], nlohmann::json({{"type", "integer"}, {"value", 7}}));
    EXPECT_EQ(properties["created"], nlohmann::json({{"type", "date"}, {"value", "2026-12-24T12:00:00Z"}}));
    // Keys in camelCase; the stored count under a count's name, as "slides" is a list everywhere.
    EXPECT_EQ(properties["lastAuthor"], nlohmann::json({{"type", "text"}, {"value", "B. Author"}}));
    EXPECT_EQ(properties["slideCount"], nlohmann::json({{"type", "integer"}, {"value", 2}}));
    EXPECT_FALSE(properties.contains("last author"));
    EXPECT_FALSE(properties.contains("slides"));
    EXPECT_FALSE(properties.contains("Budget"));
    // The author's own names are values, in the order the file holds them.
    EXPECT_EQ(json["userProperties"], nlohmann::json::parse(R"([
        {"name": "Budget", "type": "number", "value": 2.5},
        {"name": "Checked", "type": "boolean", "value": true},
        {"name": "Nothing", "type": "empty", "value": null}])"));
}

TEST(InfoJson, CountsFontsMastersAndPicturesWithTheirPlaceAndSlides) {
    const model::Document document = DocumentWithProperties();
    const nlohmann::json json = nlohmann::json::parse(InfoJson(document, "deck.ppt"));
    EXPECT_EQ(json["file"], "deck.ppt");
    EXPECT_EQ(json["format"], "PowerPoint 95");
    EXPECT_EQ(json["byteOrder"], "big-endian");
    EXPECT_EQ(json["title"], "Quarterly review");
    EXPECT_EQ(json["schemaVersion"], kSchemaVersion);
    EXPECT_EQ(json["slideCount"], 2);
    EXPECT_FALSE(json.contains("slides"));
    EXPECT_EQ(json["words"], document.words());
    EXPECT_EQ(json["masterCount"], 2);
    EXPECT_EQ(json["masters"], 2) << "the name of schema version 1";
    EXPECT_EQ(json["fonts"], nlohmann::json({"Times New Roman", "Arial"}));
    ASSERT_EQ(json["pictures"].size(), 2u);
    EXPECT_EQ(json["pictures"][0], nlohmann::json({{"number", 1},
                                                   {"file", "picture-1.wmf"},
                                                   {"kind", "WMF"},
                                                   {"size", 5000},
                                                   {"stream", "PowerPoint Document"},
                                                   {"position", 1184},
                                                   {"slides", {1, 2}}}));
    EXPECT_EQ(json["pictures"][1]["number"], 2);
}

TEST(InfoText, OneFactALineWithPropertiesAndPicturesListed) {
    const std::string text = InfoText(DocumentWithProperties(), "deck.ppt");
    using ::testing::HasSubstr;
    // The line end belongs to what is searched for: "Slides: 2\n" below would not match a count of
    // 20.
    EXPECT_THAT(text, HasSubstr("File: deck.ppt\n"));
    EXPECT_THAT(text, HasSubstr("Format: PowerPoint 95, big-endian\n"));
    EXPECT_THAT(text, HasSubstr("Slides: 2\n"));
    EXPECT_THAT(text, HasSubstr("Masters: 2\n"));
    EXPECT_THAT(text, HasSubstr("Fonts: Times New Roman, Arial\n"));
    EXPECT_THAT(text, HasSubstr("  created: 2026-12-24T12:00:00Z\n"));
    // One string for three lines also fixes their order and that nothing stands between them.
    EXPECT_THAT(text, HasSubstr("User-defined properties:\n  Budget: 2.5\n  Checked: true\n"));
    EXPECT_THAT(text, HasSubstr("  picture-1.wmf: WMF, 5000 bytes at 1184 in \"PowerPoint Document\", slides 1, 2\n"));
}

TEST(PictureFileName, NumberedFromOneWithTheExtensionOfTheKind) {
    const model::Document document = DocumentWithProperties();
    EXPECT_EQ(PictureFileName(document, 0), "picture-1.wmf");
    // With position 0, rfind looks at the start of the name only, so the extension is left open.
    EXPECT_EQ(PictureFileName(document, 1).rfind("picture-2.", 0), 0u);
}

}  // namespace
}  // namespace ppt95::output
