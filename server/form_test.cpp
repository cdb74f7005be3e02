#include "server/form.h"

#include <gtest/gtest.h>

#include "server/names.h"

namespace ppt95::server {
namespace {

constexpr const char *kType = "multipart/form-data; boundary=XyZ";

std::string Part(const std::string &disposition, const std::string &content) {
    return "--XyZ\r\nContent-Disposition: form-data; " + disposition + "\r\nContent-Type: x/y\r\n\r\n" + content + "\r\n";
}

TEST(Form, ReadsFilesAndFieldsAsTheClientFramedThem) {
    const std::string body = "preamble\r\n" + Part("name=\"files\"; filename=\"a.ppt\"", "\r\n--XyZ-not-a-boundary\r\n") +
                             Part("name=files; filename*=UTF-8''%C3%A9t%C3%A9.ppt; filename=\"e.ppt\"", "") +
                             Part("name=\"nativePageRanges\"", "1-3") + "--XyZ--\r\nepilogue";
    std::vector<FormPart> parts;
    std::string reason;
    ASSERT_TRUE(ParseForm(kType, body, FormLimits{}, parts, reason)) << reason;
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(parts[0].isFile);
    EXPECT_EQ(parts[0].fileName, "a.ppt");
    EXPECT_EQ(parts[0].content, "\r\n--XyZ-not-a-boundary\r\n");
    EXPECT_EQ(parts[1].fileName, "\xc3\xa9t\xc3\xa9.ppt") << "filename* comes before filename";
    EXPECT_EQ(parts[1].content, "");
    EXPECT_FALSE(parts[2].isFile);
    EXPECT_EQ(parts[2].name, "nativePageRanges");
    EXPECT_EQ(parts[2].content, "1-3");
}

TEST(Form, RefusesWhatIsMalformedOrPastACapSayingWhy) {
    std::string manyParts;
    for (int index = 0; index < 4; ++index) manyParts += Part("name=\"f\"", "x");
    struct Case {
        const char *name;
        std::string type;
        std::string body;
        const char *reason;
    };
    const Case cases[] = {
        {"not a form", "application/octet-stream", "", "multipart/form-data"},
        {"no boundary", "multipart/form-data", "", "boundary"},
        {"a boundary of 71 characters", "multipart/form-data; boundary=" + std::string(71, 'b'), "", "boundary"},
        {"no boundary in the body", kType, "just bytes", "boundary"},
        {"no closing boundary", kType, Part("name=\"files\"; filename=\"a\"", "cut"), "closing boundary"},
        {"a part head that never ends", kType, "--XyZ\r\nContent-Disposition: form-data; name=\"" + std::string(9000, 'a'),
         "header lines"},
        {"too many parts", kType, manyParts + "--XyZ--", "more than 3 parts"},
        {"a field too long", kType, Part("name=\"pdfa\"", std::string(11, 'x')) + "--XyZ--", "longer than 10 bytes"},
    };
    for (const Case &test : cases) {
        std::vector<FormPart> parts;
        std::string reason;
        EXPECT_FALSE(ParseForm(test.type, test.body, FormLimits{3, 10}, parts, reason)) << test.name;
        EXPECT_NE(reason.find(test.reason), std::string::npos) << test.name << ": " << reason;
    }
}

struct NameCase {
    const char *given;
    const char *safe;
};

TEST(Names, AreOneComponentOfValidUtf8WithoutControlsOrOverrides) {
    const NameCase cases[] = {
        {"deck.ppt", "deck.ppt"},
        {"../../etc/passwd", "passwd"},
        {"C:\\decks\\q1.ppt", "q1.ppt"},
        {"cut\xe2\x82.ppt", "cut.ppt"},
        {"\xff\xfe.ppt", ".ppt"},
        {"over\xe2\x80\xaeride\x7f.ppt", "override.ppt"},
        {"iso\xe2\x81\xa6late\xe2\x81\xa9.ppt", "isolate.ppt"},
        {"tab\tand\nline.ppt", "tabandline.ppt"},
        {"c1\xc2\x85.ppt", "c1.ppt"},
        {"overlong\xc0\xaf.ppt", "overlong.ppt"},
        {"surrogate\xed\xa0\x80.ppt", "surrogate.ppt"},
        {"\xc3\xa9t\xc3\xa9 \xe4\xb8\xad.ppt", "\xc3\xa9t\xc3\xa9 \xe4\xb8\xad.ppt"},
        {"say \"hi\": now.ppt", "say hi now.ppt"},
        {"..", ""},
        {" \xe2\x80\xae ", ""},
    };
    for (const NameCase &test : cases) EXPECT_EQ(SafeName(test.given), test.safe) << test.given;
    // Cut at a character, never inside one.
    std::string long_name;
    for (int index = 0; index < 150; ++index) long_name += "\xc3\xa9";
    const std::string cut = SafeName(long_name);
    EXPECT_LE(cut.size(), kMaxNameBytes);
    EXPECT_EQ(cut.size() % 2, 0u);
}

TEST(Names, TheDispositionIsAsciiWithTheNameInFilenameStar) {
    EXPECT_EQ(AttachmentDisposition("deck.pdf"), "attachment; filename=\"deck.pdf\"");
    EXPECT_EQ(AttachmentDisposition("\xc3\xa9t\xc3\xa9 1.pdf"),
              "attachment; filename=\"_t_ 1.pdf\"; filename*=UTF-8''%C3%A9t%C3%A9%201.pdf");
}

TEST(Names, DispositionParametersReadAsClientsWriteThem) {
    EXPECT_EQ(DispositionFileName(HeaderParameters("attachment; filename=deck.ppt")), "deck.ppt");
    EXPECT_EQ(DispositionFileName(HeaderParameters("filename=deck.ppt")), "deck.ppt");
    EXPECT_EQ(DispositionFileName(HeaderParameters("attachment; filename=\"a \\\"b\\\"; c.ppt\"; size=3")),
              "a \"b\"; c.ppt");
    EXPECT_EQ(DispositionFileName(HeaderParameters("attachment; filename*=utf-8'en'%E4%B8%AD.ppt")),
              "\xe4\xb8\xad.ppt");
    EXPECT_EQ(DispositionFileName(HeaderParameters("attachment; filename*=iso-8859-1''%E9.ppt; filename=e.ppt")),
              "e.ppt");
    EXPECT_EQ(DispositionFileName(HeaderParameters("attachment")), "");
    EXPECT_EQ(DispositionFileName(HeaderParameters("attachment; filename=\"unclosed")), "unclosed");
}

}  // namespace
}  // namespace ppt95::server
