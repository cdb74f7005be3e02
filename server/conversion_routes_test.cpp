#include "server/conversion_routes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace ppt95::server {
namespace {

FormPart Field(const std::string &name, std::string_view value) { return {name, "", false, value}; }
FormPart File(const std::string &name, const std::string &fileName) { return {name, fileName, true, "bytes"}; }

TEST(ConversionForm, ReadsEachRoutesFieldsAsItsClientsSendThem) {
    struct Case {
        const char *what;
        FormRoute route;
        std::vector<FormPart> parts;
        httplib::Headers headers;
        bool merge, archival;
        int part;
        std::string slides, outputName;
    };
    const Case cases[] = {
        {"plain", FormRoute::Current, {File("files", "a.ppt")}, {}, false, false, 0, "", ""},
        {"merged, PDF/A-3b, pages, named",
         FormRoute::Current,
         {File("files", "a.ppt"), Field("merge", "true"), Field("pdfa", "PDF/A-3b"), Field("nativePageRanges", " 2-4 ")},
         {{"Gotenberg-Output-Filename", "../out"}},
         true, true, 3, "2-4", "out"},
        {"the older name of the level, booleans as Go reads them",
         FormRoute::Current,
         {File("files", "a.ppt"), Field("pdfFormat", "PDF/A-2b"), Field("merge", "0"), Field("landscape", "T")},
         {}, false, true, 2, "", ""},
        {"the older route merges, its own fields",
         FormRoute::Older,
         {File("PPT95.ppt", "PPT95.ppt"), Field("pageRanges", "1-3"), Field("resultFilename", "deck.PDF"),
          Field("waitTimeout", "2.5"), Field("nativePageRanges", "9")},
         {}, true, false, 0, "1-3", "deck"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        ConversionForm form;
        std::string reason;
        ASSERT_TRUE(ReadConversionForm(test.route, test.parts, test.headers, form, reason)) << reason;
        EXPECT_EQ(form.merge, test.merge);
        EXPECT_EQ(form.archival, test.archival);
        EXPECT_EQ(form.archivalPart, test.part);
        EXPECT_EQ(form.slides, test.slides);
        EXPECT_EQ(form.outputName, test.outputName);
    }
}

TEST(ConversionForm, RefusesWhatTheConversionServerRefusesOrThisOneDoesNotMake) {
    struct Case {
        FormRoute route;
        std::vector<FormPart> parts;
        httplib::Headers headers;
        const char *reason;
    };
    const Case cases[] = {
        {FormRoute::Current, {Field("merge", "true")}, {}, "holds no file"},
        {FormRoute::Current, {File("files", "a.ppt"), Field("merge", "yes")}, {}, "form field 'merge' is invalid (got 'yes')"},
        {FormRoute::Current, {File("files", "a.ppt"), Field("exportNotes", "2")}, {}, "'exportNotes' is invalid"},
        {FormRoute::Current, {File("files", "a.ppt"), Field("pdfa", "PDF/A-1b")}, {}, "PDF/A-1b is not made"},
        {FormRoute::Current, {File("files", "a.ppt"), Field("pdfa", "PDF/A-4")}, {}, "The PDF format 'PDF/A-4' is not supported"},
        {FormRoute::Current, {File("files", "a.ppt"), Field("pdfua", "true")}, {}, "PDF/UA is not made"},
        {FormRoute::Current, {File("files", "a.ppt"), Field("userPassword", "s")}, {}, "encrypting the PDF is not done"},
        {FormRoute::Current, {File("files", "a.ppt"), Field("splitMode", "pages")}, {}, "'splitMode' is not supported"},
        {FormRoute::Current, {File("files", "a.ppt"), File("watermark", "w.pdf")}, {}, "'watermark' (a watermark)"},
        {FormRoute::Current, {File("files", "a.ppt"), File("embeds", "n.xml"), Field("pdfa", "PDF/A-2b")}, {},
         "ask for PDF/A-3b"},
        {FormRoute::Current, {File("files", "a.ppt"), File("embeds", "n.xml"), File("embeds", "x/n.xml")}, {},
         "two files to attach are named 'n.xml'"},
        {FormRoute::Current, {File("files", "a.ppt"), File("embeds", "")}, {}, "has no name"},
        {FormRoute::Current, {File("files", "a.ppt")}, {{"Gotenberg-Webhook-Url", "http://x/"}}, "Gotenberg-Webhook-Url"},
        {FormRoute::Older, {File("a.ppt", "a.ppt"), Field("webhookURL", "http://x/")}, {}, "'webhookURL' is not supported"},
        {FormRoute::Older, {File("a.ppt", "a.ppt"), Field("waitTimeout", "soon")}, {}, "'waitTimeout' is invalid"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.reason);
        ConversionForm form;
        std::string reason;
        EXPECT_FALSE(ReadConversionForm(test.route, test.parts, test.headers, form, reason));
        EXPECT_NE(reason.find(test.reason), std::string::npos) << reason;
    }
}

TEST(ConversionForm, TakesFilesToAttachApartFromTheDocuments) {
    const std::vector<FormPart> parts = {File("embeds", "invoice.XML"), File("files", "a.ppt"), File("embeds", "data.bin"),
                                         Field("pdfa", "PDF/A-3b")};
    ConversionForm form;
    std::string reason;
    ASSERT_TRUE(ReadConversionForm(FormRoute::Current, parts, {}, form, reason)) << reason;
    ASSERT_EQ(form.documents.size(), 1u);
    ASSERT_EQ(form.attachments.size(), 2u);
    EXPECT_EQ(form.attachments[0].name, "invoice.XML");
    EXPECT_EQ(form.attachments[0].mediaType, "text/xml");
    EXPECT_EQ(form.attachments[1].mediaType, "application/octet-stream");
}

TEST(ConversionForm, OrdersDocumentsByNameWithNumbersByValue) {
    const std::vector<FormPart> parts = {File("files", "page_10.ppt"), File("files", "page_2.ppt"),
                                         File("files", "b.ppt"), File("files", "page_02.ppt"),
                                         File("files", "a/../A.ppt"), File("files", "")};
    ConversionForm form;
    std::string reason;
    ASSERT_TRUE(ReadConversionForm(FormRoute::Current, parts, {}, form, reason)) << reason;
    std::vector<std::string> names;
    for (const ConversionForm::Document &document : form.documents) names.push_back(document.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.ppt", "b.ppt", "document.ppt", "page_2.ppt", "page_02.ppt",
                                               "page_10.ppt"}));
}

TEST(ConversionAnswer, NamesOnePdfOrAZipOfOneEntryPerDocument) {
    ConversionForm form;
    const ConversionAnswer one = AnswerConversion(form, {{"deck.ppt", "%PDF-1"}});
    EXPECT_EQ(one.failure, "");
    EXPECT_EQ(one.name, "deck.pdf");
    EXPECT_EQ(one.bytes, "%PDF-1");

    form.outputName = "report";
    const ConversionAnswer several = AnswerConversion(form, {{"a.ppt", "%PDF-a"}, {"a.ppt", "%PDF-b"}, {"b.ppt", "%PDF-c"}});
    EXPECT_EQ(several.failure, "");
    EXPECT_EQ(several.name, "report.zip");
    for (const char *entry : {"a.ppt.pdf", "a.ppt-2.pdf", "b.ppt.pdf"})
        EXPECT_NE(several.bytes.find(entry), std::string::npos) << entry;
}

TEST(ConversionRoutes, TraceIsEchoedCleanOrMadeNew) {
    EXPECT_EQ(TraceOf(" abc-123 "), "abc-123");
    EXPECT_EQ(TraceOf("a\r\nb"), "ab");
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::string first = TraceOf(""), second = TraceOf("");
    EXPECT_TRUE(std::regex_match(first, uuid)) << first;
    EXPECT_NE(first, second);
}

TEST(ConversionRoutes, HealthAndOlderErrorsHaveTheirClientsShapes) {
    const nlohmann::json health = nlohmann::json::parse(HealthBody());
    EXPECT_EQ(health["status"], "up");
    EXPECT_EQ(health["details"]["libreoffice"]["status"], "up");
    EXPECT_TRUE(std::regex_match(health["details"]["libreoffice"]["timestamp"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(nlohmann::json::parse(OlderErrorBody("no \"file\"\n"))["message"], "no \"file\"");
}

}  // namespace
}  // namespace ppt95::server
