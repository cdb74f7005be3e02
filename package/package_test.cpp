// XML that is well formed whatever the text, and archives whose entries
// come back in their order, stored or compressed as asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "package/package_entries.h"
#include "package/shape_paths.h"
#include "package/xml_writer.h"
#include "package/zip_writer.h"
#include "tests/support/package_reading.h"

namespace ppt95::package {
namespace {

using namespace ::testing;

TEST(XmlSafe, KeepsWhatXmlHoldsAndReplacesWhatItCannot) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain <text> & \"quotes\"", "plain <text> & \"quotes\""},
        {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
        {std::string("nul\0bell\x07" "escape\x1B", 16), "nulbellescape"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // é € and an emoji
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                 // a byte that starts nothing
        {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // an overlong NUL
        {"\xED\xA0\x80", "\xEF\xBF\xBD"},                     // a surrogate
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},     // a sequence the text ends inside
        {"\xEF\xBF\xBE", ""},                                 // U+FFFE, not a character
    };
    for (const auto &[text, safe] : cases) EXPECT_EQ(XmlSafe(text), safe) << text;
}

struct DrawingCase {
    const char *name;
    model::ShapeKind kind;
    model::PenStyle pen;
    model::Colour penColour;
    model::BrushKind brush;
    model::Colour brushColour;
    bool drawsNothing;
};

// A shape is left out only when no reader would draw a line or a fill of it.
TEST(DrawsNothing, OnlyWithoutALineOrAFillAReaderDraws) {
    const model::Rgb black{};
    const DrawingCase cases[] = {
        {"no line, no fill", model::ShapeKind::Box, model::PenStyle::None, black, model::BrushKind::None, black, true},
        {"a line of no colour, a solid fill of none", model::ShapeKind::Ellipse, model::PenStyle::Solid, std::nullopt, model::BrushKind::Solid, std::nullopt, true},
        {"a line", model::ShapeKind::Box, model::PenStyle::Dash, black, model::BrushKind::None, std::nullopt, false},
        {"a solid fill", model::ShapeKind::Polygon, model::PenStyle::None, std::nullopt, model::BrushKind::Solid, black, false},
        {"the slide's background", model::ShapeKind::Box, model::PenStyle::None, std::nullopt, model::BrushKind::Background, std::nullopt, false},
        {"a pattern", model::ShapeKind::Pie, model::PenStyle::None, std::nullopt, model::BrushKind::Pattern, std::nullopt, false},
        {"an arc takes no fill", model::ShapeKind::Arc, model::PenStyle::None, std::nullopt, model::BrushKind::Solid, black, true},
        {"a line without a pen", model::ShapeKind::Line, model::PenStyle::None, black, model::BrushKind::Solid, black, true},
    };
    for (const DrawingCase &test : cases) {
        model::Shape shape;
        shape.kind = test.kind;
        shape.pen.style = test.pen;
        shape.pen.colour = test.penColour;
        shape.brush.kind = test.brush;
        shape.brush.colour = test.brushColour;
        EXPECT_EQ(DrawsNothing(shape), test.drawsNothing) << test.name;
        EXPECT_EQ(DrawsAnything(model::Group{{}, {shape, shape}}), !test.drawsNothing) << test.name;
    }
    EXPECT_FALSE(DrawsAnything(model::Group{}));
}

TEST(XmlWriter, EscapesTextAndAttributesSoThatTheyReadBack) {
    const std::string awkward = std::string("<a> & \"b\" 'c' \x01 ]]> \xFF", 22);
    XmlWriter xml;
    xml.Start("root");
    xml.Attribute("xmlns", "urn:example");
    xml.Attribute("value", awkward);
    xml.Element("child", awkward);
    xml.Start("open");  // left open: Finish closes it
    const std::string document = xml.Finish();
    EXPECT_THAT(document, StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
    const auto parsed = ppt95::testing::ParseXml(document);
    ASSERT_TRUE(parsed) << document;
    const std::string expected = XmlSafe(awkward);
    EXPECT_THAT(ppt95::testing::Find(parsed.get(), "/*/@value"), ElementsAre(expected));
    EXPECT_THAT(ppt95::testing::Find(parsed.get(), "/*/*[local-name()='child']"), ElementsAre(expected));
}

TEST(ZipWriter, KeepsTheOrderAndTheCompressionOfEachEntry) {
    const std::string large(100000, 'x');
    const std::string outside = "bytes that stay the caller's";
    ZipWriter zip;
    zip.Add("mimetype", "application/example", Compression::Stored);
    zip.Add("folder/large.xml", large);
    zip.AddView("view.bin", outside, Compression::Stored);
    zip.AddView("empty", std::string_view());
    EXPECT_TRUE(zip.Has("view.bin"));
    EXPECT_FALSE(zip.Has("missing"));
    const std::string archive = zip.Finish();
    EXPECT_LT(archive.size(), large.size() / 10);
    EXPECT_EQ(archive.substr(30, 8), "mimetype");  // the first local header's name, right after its fixed part
    std::vector<std::string> order;
    const auto entries = ppt95::testing::ReadPackage(archive, &order);
    EXPECT_THAT(order, ElementsAre("mimetype", "folder/large.xml", "view.bin", "empty"));
    EXPECT_TRUE(entries.at("mimetype").stored);
    EXPECT_FALSE(entries.at("folder/large.xml").stored);
    EXPECT_EQ(entries.at("folder/large.xml").bytes, large);
    EXPECT_EQ(entries.at("view.bin").bytes, outside);
    EXPECT_EQ(entries.at("empty").bytes, "");
    EXPECT_EQ(zip.Finish(), archive) << "the same entries give the same bytes";
}

// Each picture the package can hold once, named by its index whatever was
// left out before it, its rendition beside it, in the archive in that order.
TEST(PictureFiles, NameEachPictureByItsIndexWithItsRenditionBesideIt) {
    model::Document document;
    document.pictures.push_back({"PowerPoint Document", 0, 0, model::PictureKind::Wmf, {}, {1}});  // unread
    document.pictures.push_back({"PowerPoint Document", 0, 3, model::PictureKind::Wmf, {1, 2, 3}, {1}});
    document.pictures.push_back({"PowerPoint Document", 0, 2, model::PictureKind::Unknown, {1, 2}, {1}});
    document.pictures.push_back({"PowerPoint Document", 0, 1, model::PictureKind::Jpeg, {9}, {1}});
    const Renditions renditions{"png of nothing", "png of the metafile"};
    PackageEntries entries;
    entries.Add("content.xml", "text/xml", "<a/>");
    const PictureFiles files(document, renditions, "Pictures", entries);
    EXPECT_EQ(files.Original(0), "");
    EXPECT_EQ(files.Rendition(0), "") << "no rendition without its original";
    EXPECT_EQ(files.Original(1), "image2.wmf");
    EXPECT_EQ(files.Rendition(1), "image2.png");
    EXPECT_EQ(files.Original(2), "");
    EXPECT_EQ(files.Original(3), "image4.jpg");
    EXPECT_EQ(files.Rendition(3), "");
    EXPECT_EQ(files.Original(-1), "");
    EXPECT_EQ(files.Original(4), "");
    ZipWriter zip;
    entries.MoveInto(zip);
    std::vector<std::string> order;
    const auto archived = ppt95::testing::ReadPackage(zip.Finish(), &order);
    EXPECT_THAT(order, ElementsAre("content.xml", "Pictures/image2.wmf", "Pictures/image2.png", "Pictures/image4.jpg"));
    EXPECT_EQ(archived.at("Pictures/image2.wmf").bytes, "\x01\x02\x03");
    EXPECT_FALSE(archived.at("Pictures/image2.wmf").stored);
    EXPECT_TRUE(archived.at("Pictures/image2.png").stored);
    EXPECT_TRUE(archived.at("Pictures/image4.jpg").stored);
}

}  // namespace
}  // namespace ppt95::package
