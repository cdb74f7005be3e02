#include "server/tika_formats.h"

#include <gtest/gtest.h>

namespace ppt95::server {
namespace {

// Builds a property that is not user-defined; only those are matched against the table of known
// names.
model::Property Standard(const char *name, model::Property::Value value) { return {name, false, std::move(value)}; }

// Mixes value types on purpose: strings, a time, an integer, a boolean and one empty value, plus
// two user-defined properties. The three slides have no content until a test adds some.
model::Document DocumentWithProperties() {
    model::Document document;
    document.properties = {
        Standard("title", std::string("Quarterly \"review\"")),
        Standard("author", std::string("A. Author")),
        Standard("subject", std::string("Sales")),
        Standard("keywords", std::string("north, south")),
        Standard("revision number", std::string("7")),
        Standard("created", model::Time{36396.0}),
        Standard("words", int64_t{1294}),
        Standard("last printed", std::monostate{}),
        {"Client", true, std::string("Example Ltd")},
        {"Approved", true, true},
    };
    document.slides.resize(3);
    return document;
}

TEST(TikaFormats, MapsPropertiesToTheNamesClientsLookFor) {
    const nlohmann::ordered_json json = MetadataJson(MetadataOf(DocumentWithProperties()));
    // Pairs in braces become an object, while the two plain strings for "dc:subject" become an
    // array. The expected creation date fits 36396 as days counted from 1601-01-01: 36159 of them
    // reach 1700-01-01, and 237 more reach 26 August.
    const nlohmann::ordered_json expected = {
        {"dc:title", "Quarterly \"review\""},
        {"dc:creator", "A. Author"},
        // Subject and keywords both give the subject, so the key repeats.
        {"dc:subject", {"Sales", "north, south"}},
        {"meta:keyword", "north, south"},
        {"cp:revision", "7"},
        {"dcterms:created", "1700-08-26T00:00:00Z"},
        {"meta:word-count", "1294"},
        {"custom:Client", "Example Ltd"},
        {"custom:Approved", "true"},
        {"meta:page-count", "3"},
        {"meta:slide-count", "3"},
        {"Content-Type", "application/vnd.ms-powerpoint"},
    };
    // Lookup is by key, so order is not checked; a missing key yields null and fails the
    // comparison. The size check after it catches keys nobody expected.
    for (const auto &[key, value] : expected.items()) EXPECT_EQ(json.value(key, nlohmann::ordered_json()), value) << key;
    EXPECT_EQ(json.size(), expected.size()) << json.dump();
    EXPECT_FALSE(json.contains("meta:print-date")) << "an empty property is left out";
}

model::Paragraph ParagraphOf(const std::string &text, bool bulleted = false) {
    model::Paragraph paragraph;
    model::Run run;
    run.text = text;
    paragraph.runs.push_back(run);
    if (bulleted) paragraph.bullet = model::Bullet{"\xe2\x80\xa2", "", 0, {}, 0};
    return paragraph;
}

TEST(TikaFormats, ContentIsASlideShowOfSlidesAndItsTextHasNoMarkers) {
    model::Document document = DocumentWithProperties();
    model::TextFrame title;
    title.paragraphs = {ParagraphOf("a < b & c\nnext")};
    model::TextFrame body;
    body.paragraphs = {ParagraphOf("one", true), ParagraphOf("two\tcolumn", true), ParagraphOf("after")};
    document.slides[1].items.emplace_back(title);
    document.slides[1].items.emplace_back(body);
    model::TextFrame master;
    master.fromMaster = true;
    master.paragraphs = {ParagraphOf("slide number")};
    document.slides[2].items.emplace_back(master);

    const Content content = PresentationContent(document, MetadataOf(document));
    const std::string empty = "<div class=\"slide\"><div class=\"slide-content\"></div>\n</div>\n";
    EXPECT_NE(content.xhtml.find("<body><div class=\"slideShow\">" + empty +
                                 "<div class=\"slide\"><div class=\"slide-content\"><p>a &lt; b &amp; c<br/>\nnext</p>\n"
                                 "<ul>\t<li>one</li>\n\t<li>two\tcolumn</li>\n</ul>\n<p>after</p>\n</div>\n</div>\n" +
                                 empty + "</div>\n</body></html>"),
              std::string::npos)
        << content.xhtml;
    EXPECT_NE(content.xhtml.find("<meta name=\"dc:title\" content=\"Quarterly &quot;review&quot;\"/>\n"), std::string::npos);
    // A line feed after every block, a tab before every item: the slides as blocks.
    EXPECT_EQ(content.bodyText, "\n\na < b & c\nnext\n\tone\n\ttwo\tcolumn\n\nafter\n\n\n\n\n\n");
    const std::string head = "\n\n" + std::string(MetadataOf(document).size(), '\n') + "Quarterly \"review\"\n\n";
    EXPECT_EQ(content.text, head + content.bodyText);
}

TEST(TikaFormats, MetadataCsvHasARowPerKey) {
    const Metadata metadata = {{"dc:subject", "Sales"}, {"dc:title", "say \"hi\", twice"}, {"dc:subject", "north"}};
    EXPECT_EQ(MetadataCsv(metadata, CsvStyle::QuoteAll),
              "\"dc:subject\",\"Sales\",\"north\"\n\"dc:title\",\"say \"\"hi\"\", twice\"\n");
    EXPECT_EQ(MetadataCsv(metadata, CsvStyle::Excel), "dc:subject,Sales,north\r\ndc:title,\"say \"\"hi\"\", twice\"\r\n");
}

TEST(TikaFormats, XmpHoldsTheKeysOfTheNamespacesItKnows) {
    const Metadata metadata = {{"dc:title", "A & B"},         {"dc:creator", "Ann"},   {"dc:subject", "one"},
                               {"dc:subject", "two"},         {"meta:page-count", "3"}, {"Content-Type", "application/x"},
                               {"custom:Has space", "left"},  {"X-TIKA:Parsed-By", "left"}, {"resourceName", "left"}};
    const std::string xmp = MetadataXmp(metadata);
    for (const char *expected : {
             "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">A &amp; B</rdf:li></rdf:Alt></dc:title>\n",
             "<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li></rdf:Seq></dc:creator>\n",
             "<dc:subject><rdf:Bag><rdf:li>one</rdf:li><rdf:li>two</rdf:li></rdf:Bag></dc:subject>\n",
             "<meta:page-count>3</meta:page-count>\n", "<dc:format>application/x</dc:format>\n",
             " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\">",
         }) {
        EXPECT_NE(xmp.find(expected), std::string::npos) << expected << "\n" << xmp;
    }
    EXPECT_EQ(xmp.find("left"), std::string::npos) << xmp;
    EXPECT_EQ(xmp.find("xmlns:cp"), std::string::npos) << "a namespace no key uses";
}

TEST(TikaFormats, XhtmlAttributesCarryLineBreaksAsReferencesAndNothingThatIsNotXml) {
    model::Document document;
    document.properties = {{"Line\nbreak", true, std::string("a\tb")},
                           {"bad\xff\x01" "bytes\xef\xbf\xbf", true, std::string("v")}};
    model::TextFrame frame;
    model::Paragraph paragraph;
    model::Run run;
    run.text = "cut \xe2\x82 and \x02 gone";
    paragraph.runs.push_back(run);
    frame.paragraphs.push_back(paragraph);
    document.slides.resize(1);
    document.slides[0].items.emplace_back(frame);
    const std::string xhtml = PresentationContent(document, MetadataOf(document)).xhtml;
    EXPECT_NE(xhtml.find("<meta name=\"custom:Line&#10;break\" content=\""), std::string::npos) << xhtml;
    EXPECT_NE(xhtml.find("<meta name=\"custom:badbytes\""), std::string::npos) << xhtml;
    EXPECT_NE(xhtml.find("<p>cut  and  gone</p>"), std::string::npos) << xhtml;
}

TEST(TikaFormats, NamesMediaTypesByContent) {
    using identify::Kind;
    struct Case {
        Kind kind;
        std::string bytes;
        const char *type;
    };
    // The same ZIP signature appears under two kinds, showing that the identification outranks the
    // bytes. The NUL case passes its length explicitly, since a plain literal starting with NUL
    // would make an empty string and merely repeat the last case.
    const Case cases[] = {
        {Kind::PowerPoint95, "", "application/vnd.ms-powerpoint"},
        {Kind::PowerPoint97, "", "application/vnd.ms-powerpoint"},
        {Kind::OoxmlPowerPoint, "PK\x03\x04", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {Kind::OtherCompoundFile, "", "application/x-tika-msoffice"},
        {Kind::NotCompoundFile, "%PDF-1.4", "application/pdf"},
        {Kind::NotCompoundFile, "PK\x03\x04rest", "application/zip"},
        {Kind::NotCompoundFile, "hello\nworld\n", "text/plain"},
        {Kind::NotCompoundFile, std::string("\x00\x01\x02", 3), "application/octet-stream"},
        {Kind::NotCompoundFile, "", "application/octet-stream"},
    };
    for (const Case &entry : cases) {
        identify::Identification identification;
        identification.kind = entry.kind;
        EXPECT_EQ(MediaTypeOf(identification, entry.bytes), entry.type) << entry.bytes;
    }
}

}  // namespace
}  // namespace ppt95::server
