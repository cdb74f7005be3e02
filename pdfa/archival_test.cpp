#include "pdfa/archival.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace ppt95::pdfa {
namespace {

namespace fs = std::filesystem;
using Object = QPDFObjectHandle;

// "hello" in LZW: clear, five literal codes, end of data, nine bits each.
constexpr unsigned char kLzwHello[] = {0x80, 0x1a, 0x0c, 0xa6, 0xc3, 0x61, 0xbe, 0x02};

class Scratch {
public:
    Scratch() : path_(fs::temp_directory_path() / ("ppt95-pdfa-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~Scratch() {
        std::error_code code;
        fs::remove_all(path_, code);
    }
    fs::path file(const std::string &name) const { return path_ / name; }

private:
    fs::path path_;
};

Object Parse(const std::string &text) { return Object::parse(text); }

// A one-page PDF, changed by `change` before it is written, as bytes.
std::string PdfWith(const std::function<void(QPDF &, Object page)> &change) {
    QPDF pdf;
    pdf.emptyPDF();
    Object page = pdf.makeIndirectObject(Parse("<< /Type /Page /MediaBox [0 0 100 100] /Resources << >> >>"));
    page.replaceKey("/Contents", pdf.newStream(std::string("0 0 m 10 10 l S")));
    QPDFPageDocumentHelper(pdf).addPage(page, false);
    change(pdf, pdf.getAllPages().front());
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Streams as the fixture made them, so that an old filter reaches the archival step.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char *>(buffer->getBuffer()), buffer->getSize());
}

void AddFont(QPDF &pdf, Object page, Object font) {
    page.getKey("/Resources").replaceKey("/Font", Object::newDictionary());
    page.getKey("/Resources").getKey("/Font").replaceKey("/F1", pdf.makeIndirectObject(font));
}

Object EmbeddedDescriptor(QPDF &pdf) {
    Object descriptor = Parse("<< /Type /FontDescriptor /FontName /Sample /Flags 32 >>");
    descriptor.replaceKey("/FontFile2", pdf.newStream(std::string("glyphs")));
    return pdf.makeIndirectObject(descriptor);
}

struct Archived {
    std::string failure;
    std::shared_ptr<std::string> bytes;  // what was written; the parsed PDF reads from it
    std::shared_ptr<QPDF> pdf;           // the file written, when it was
};

Archived Archive(const std::string &bytes, const Metadata &metadata, const Scratch &) {
    Archived archived{{}, std::make_shared<std::string>(), nullptr};
    archived.failure = WriteArchival(bytes, metadata, *archived.bytes);
    if (archived.failure.empty()) {
        archived.pdf = std::make_shared<QPDF>();
        archived.pdf->processMemoryFile("archived", archived.bytes->data(), archived.bytes->size());
    }
    return archived;
}

// The XMP packet parsed, with its properties found by path.
class Xmp {
public:
    explicit Xmp(QPDF &pdf) {
        Object stream = pdf.getRoot().getKey("/Metadata");
        filtered_ = stream.getDict().hasKey("/Filter");
        const std::shared_ptr<Buffer> data = stream.getStreamData();
        text_.assign(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
        document_ = xmlReadMemory(text_.data(), int(text_.size()), "xmp", nullptr, XML_PARSE_NONET);
        if (document_ == nullptr) return;
        context_ = xmlXPathNewContext(document_);
        const std::pair<const char *, const char *> spaces[] = {
            {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"}, {"dc", "http://purl.org/dc/elements/1.1/"},
            {"pdf", "http://ns.adobe.com/pdf/1.3/"},                 {"xmp", "http://ns.adobe.com/xap/1.0/"},
            {"pdfaid", "http://www.aiim.org/pdfa/ns/id/"},        {"pdfx", "http://ns.adobe.com/pdfx/1.3/"},
            {"pdfaExtension", "http://www.aiim.org/pdfa/ns/extension/"},
            {"pdfaSchema", "http://www.aiim.org/pdfa/ns/schema#"},  {"pdfaProperty", "http://www.aiim.org/pdfa/ns/property#"}};
        for (const auto &[prefix, uri] : spaces)
            xmlXPathRegisterNs(context_, BAD_CAST prefix, BAD_CAST uri);
    }
    ~Xmp() {
        if (context_ != nullptr) xmlXPathFreeContext(context_);
        if (document_ != nullptr) xmlFreeDoc(document_);
    }
    Xmp(const Xmp &) = delete;
    Xmp &operator=(const Xmp &) = delete;

    bool parsed() const { return document_ != nullptr; }
    bool filtered() const { return filtered_; }
    const std::string &text() const { return text_; }

    // The text of the one node at `path`; nothing when there is none.
    std::optional<std::string> At(const std::string &path) const {
        xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST path.c_str(), context_);
        std::optional<std::string> value;
        if (found != nullptr && found->nodesetval != nullptr && found->nodesetval->nodeNr == 1) {
            xmlChar *content = xmlNodeGetContent(found->nodesetval->nodeTab[0]);
            value = reinterpret_cast<const char *>(content);
            xmlFree(content);
        }
        xmlXPathFreeObject(found);
        return value;
    }

private:
    std::string text_;
    bool filtered_ = false;
    xmlDocPtr document_ = nullptr;
    xmlXPathContextPtr context_ = nullptr;
};

std::optional<std::string> InfoText(QPDF &pdf, const std::string &key) {
    Object value = pdf.getTrailer().getKey("/Info").getKey(key);
    if (!value.isString()) return std::nullopt;
    return value.getUTF8Value();
}

const std::string kDescription = "//rdf:Description";

TEST(ArchivalPdf, IdentifiesItselfAndAgreesWithItsInformationWhateverTheText) {
    const Scratch scratch;
    Metadata metadata;
    metadata.title = "Q&A <draft> \"one\"\r\nsecond line\x01\x7f end";
    metadata.author = "Zo\xc3\xab \xff\xfe Brontë";   // malformed bytes inside
    metadata.subject = std::string(40000, 'x');      // far longer than PDF/A allows a string
    metadata.keywords = "\xe2\x82\xac \xf0\x9f\x93\x8e";   // outside PDF's own encoding
    metadata.creator = "ppt95";
    metadata.created = "1999-08-24T01:02:06Z";
    metadata.modified = "2006-10-25T06:16:17Z";
    const Archived archived = Archive(PdfWith([](QPDF &, Object) {}), metadata, scratch);
    ASSERT_EQ(archived.failure, "");
    QPDF &pdf = *archived.pdf;
    const Xmp xmp(pdf);
    ASSERT_TRUE(xmp.parsed()) << xmp.text();
    EXPECT_FALSE(xmp.filtered());
    EXPECT_EQ(xmp.At(kDescription + "/pdfaid:part"), "2");
    EXPECT_EQ(xmp.At(kDescription + "/pdfaid:conformance"), "B");

    const std::pair<const char *, std::string> agreeing[] = {
        {"/Title", "/dc:title/rdf:Alt/rdf:li[@xml:lang='x-default']"},
        {"/Author", "/dc:creator/rdf:Seq/rdf:li"},
        {"/Subject", "/dc:description/rdf:Alt/rdf:li[@xml:lang='x-default']"},
        {"/Keywords", "/pdf:Keywords"},
        {"/Creator", "/xmp:CreatorTool"},
        {"/Producer", "/pdf:Producer"},
    };
    for (const auto &[key, path] : agreeing) {
        const std::optional<std::string> info = InfoText(pdf, key);
        ASSERT_TRUE(info) << key;
        EXPECT_EQ(xmp.At(kDescription + path), info) << key;
    }
    EXPECT_EQ(InfoText(pdf, "/Title"), "Q&A <draft> \"one\"\r\nsecond line\x7f end");
    EXPECT_EQ(InfoText(pdf, "/Author"), "Zo\xc3\xab \xef\xbf\xbd\xef\xbf\xbd Brontë");
    EXPECT_EQ(InfoText(pdf, "/Keywords"), metadata.keywords);
    EXPECT_LE(pdf.getTrailer().getKey("/Info").getKey("/Subject").getStringValue().size(), 32767u);

    EXPECT_EQ(InfoText(pdf, "/CreationDate"), "D:19990824010206+00'00'");
    EXPECT_EQ(xmp.At(kDescription + "/xmp:CreateDate"), "1999-08-24T01:02:06Z");
    EXPECT_EQ(InfoText(pdf, "/ModDate"), "D:20061025061617+00'00'");
    EXPECT_EQ(xmp.At(kDescription + "/xmp:ModifyDate"), "2006-10-25T06:16:17Z");
}

// A further entry, such as a partial copy's note, with the schema PDF/A asks
// for properties outside its own; a key that is no plain name is left out.
TEST(ArchivalPdf, AFurtherEntryStandsInTheInformationAndInTheXmpWithItsSchema) {
    const Scratch scratch;
    Metadata metadata;
    metadata.customKey = "PartialCopy";
    metadata.customValue = "slides 3 & 5 <lost>\x01";
    const Archived archived = Archive(PdfWith([](QPDF &, Object) {}), metadata, scratch);
    ASSERT_EQ(archived.failure, "");
    const Xmp xmp(*archived.pdf);
    ASSERT_TRUE(xmp.parsed()) << xmp.text();
    EXPECT_EQ(InfoText(*archived.pdf, "/PartialCopy"), "slides 3 & 5 <lost>");
    EXPECT_EQ(xmp.At(kDescription + "/pdfx:PartialCopy"), "slides 3 & 5 <lost>");
    const std::string schema = kDescription + "/pdfaExtension:schemas/rdf:Bag/rdf:li";
    EXPECT_EQ(xmp.At(schema + "/pdfaSchema:namespaceURI"), "http://ns.adobe.com/pdfx/1.3/");
    EXPECT_EQ(xmp.At(schema + "/pdfaSchema:prefix"), "pdfx");
    EXPECT_EQ(xmp.At(schema + "/pdfaSchema:property/rdf:Seq/rdf:li/pdfaProperty:name"), "PartialCopy");

    for (const char *key : {"", "Two words", "9Lives", "/Title", "Title"}) {
        metadata.customKey = key;
        const Archived plain = Archive(PdfWith([](QPDF &, Object) {}), metadata, scratch);
        ASSERT_EQ(plain.failure, "") << key;
        const Xmp without(*plain.pdf);
        EXPECT_EQ(without.text().find("pdfaExtension:schemas"), std::string::npos) << key;
        EXPECT_FALSE(plain.pdf->getTrailer().getKey("/Info").hasKey(std::string("/") + key)) << key;
        EXPECT_EQ(without.text().find("pdfx"), std::string::npos) << key;
    }
}

TEST(PdfWithInformation, AddsTheEntryAndKeepsThePagesAndTheOtherEntries) {
    const std::string drawing = PdfWith([](QPDF &pdf, Object) {
        pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(Parse("<< /Title (Slides) >>")));
    });
    std::string noted;
    ASSERT_EQ(WriteWithInformation(drawing, "PartialCopy", "slide 2 could not be read", noted), "");
    QPDF pdf;
    pdf.processMemoryFile("noted", noted.data(), noted.size());
    EXPECT_EQ(pdf.getAllPages().size(), 1u);
    EXPECT_EQ(InfoText(pdf, "/Title"), "Slides");
    EXPECT_EQ(InfoText(pdf, "/PartialCopy"), "slide 2 could not be read");
    EXPECT_FALSE(pdf.getRoot().hasKey("/Metadata"));  // a plain PDF stays one

    // Without an information dictionary, one is made.
    std::string bareBytes;
    ASSERT_EQ(WriteWithInformation(PdfWith([](QPDF &, Object) {}), "PartialCopy", "lost", bareBytes), "");
    QPDF bare;
    bare.processMemoryFile("bare", bareBytes.data(), bareBytes.size());
    EXPECT_EQ(InfoText(bare, "/PartialCopy"), "lost");
    std::string refused;
    EXPECT_NE(WriteWithInformation(drawing, "Two words", "x", refused), "");
    EXPECT_NE(WriteWithInformation(drawing, "Title", "x", refused), "");
}

TEST(ArchivalPdf, HoldsAnSrgbOutputIntentAndAnIdentifier) {
    const Scratch scratch;
    const Archived archived = Archive(PdfWith([](QPDF &, Object) {}), Metadata{}, scratch);
    ASSERT_EQ(archived.failure, "");
    QPDF &pdf = *archived.pdf;
    Object intents = pdf.getRoot().getKey("/OutputIntents");
    ASSERT_TRUE(intents.isArray());
    ASSERT_EQ(intents.getArrayNItems(), 1);
    Object intent = intents.getArrayItem(0);
    EXPECT_TRUE(intent.getKey("/S").isNameAndEquals("/GTS_PDFA1"));
    Object profile = intent.getKey("/DestOutputProfile");
    ASSERT_TRUE(profile.isStream());
    EXPECT_EQ(profile.getDict().getKey("/N").getIntValueAsInt(), 3);
    const std::shared_ptr<Buffer> data = profile.getStreamData();
    const std::string header(reinterpret_cast<const char *>(data->getBuffer()), std::min<size_t>(data->getSize(), 40));
    ASSERT_EQ(header.size(), 40u);
    EXPECT_EQ(header.substr(16, 4), "RGB ");   // the colour space the profile describes
    EXPECT_EQ(header.substr(36, 4), "acsp");   // an ICC profile's signature

    Object id = pdf.getTrailer().getKey("/ID");
    ASSERT_TRUE(id.isArray());
    ASSERT_EQ(id.getArrayNItems(), 2);
    EXPECT_EQ(id.getArrayItem(0).getStringValue().size(), 16u);
    EXPECT_FALSE(pdf.getTrailer().hasKey("/Encrypt"));
}

TEST(ArchivalPdf, DatesThatAreNotPlainUtcAreLeftOut) {
    const Scratch scratch;
    for (const char *date : {"2026-13-01T00:00:00Z", "2026-12-24T24:00:00Z", "2026-12-24 12:00:00Z",
                             "2026-12-24T12:00:00+01:00", "12026-12-24T12:00:00Z", ""}) {
        Metadata metadata;
        metadata.created = date;
        const Archived archived = Archive(PdfWith([](QPDF &, Object) {}), metadata, scratch);
        ASSERT_EQ(archived.failure, "") << date;
        EXPECT_FALSE(InfoText(*archived.pdf, "/CreationDate")) << date;
        const Xmp xmp(*archived.pdf);
        ASSERT_TRUE(xmp.parsed()) << date;
        EXPECT_FALSE(xmp.At(kDescription + "/xmp:CreateDate")) << date;
    }
}

// What PDF/A forbids and a reader cannot do without: the file is refused, and says why.
TEST(ArchivalPdf, RefusesWhatItCannotMakeArchival) {
    struct Case {
        const char *name;
        std::function<void(QPDF &, Object)> change;
        const char *reason;
    };
    const Case cases[] = {
        {"a font without its program",
         [](QPDF &pdf, Object page) {
             AddFont(pdf, page, Parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
         },
         "font Helvetica is not embedded"},
        {"a CID font without its program",
         [](QPDF &pdf, Object page) {
             Object cid = pdf.makeIndirectObject(Parse("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Wide "
                                                       "/FontDescriptor << /Type /FontDescriptor /FontName /Wide >> >>"));
             Object font = Parse("<< /Type /Font /Subtype /Type0 /BaseFont /Wide /Encoding /Identity-H >>");
             font.replaceKey("/DescendantFonts", Object::newArray(std::vector{cid}));
             AddFont(pdf, page, font);
         },
         "font Wide is not embedded"},
        {"JavaScript run on opening",
         [](QPDF &pdf, Object) {
             pdf.getRoot().replaceKey("/OpenAction", Parse("<< /S /JavaScript /JS (app.alert\\(1\\)) >>"));
         },
         "JavaScript"},
        {"a program launched from a link",
         [](QPDF &, Object page) {
             page.replaceKey("/Annots", Parse("[<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] "
                                              "/A << /S /Launch /F (run.exe) >> >>]"));
         },
         "Launch action"},
        {"an embedded file",
         [](QPDF &pdf, Object) {
             Object file = pdf.newStream(std::string("attached"));
             file.getDict().replaceKey("/Type", Object::newName("/EmbeddedFile"));
             pdf.getRoot().replaceKey("/Attached", file);
         },
         "embedded file"},
        {"a sound annotation",
         [](QPDF &, Object page) {
             page.replaceKey("/Annots", Parse("[<< /Type /Annot /Subtype /Sound /Rect [0 0 10 10] >>]"));
         },
         "annotation other than a link"},
    };
    const Scratch scratch;
    for (const Case &test : cases) {
        const Archived archived = Archive(PdfWith(test.change), Metadata{}, scratch);
        EXPECT_NE(archived.failure.find(test.reason), std::string::npos) << test.name << ": " << archived.failure;
    }
    const Archived damaged = Archive("%PDF-1.5\nnot a PDF", Metadata{}, scratch);
    EXPECT_NE(damaged.failure, "");
}

// What PDF/A forbids and the pages do not need: changed so that they draw the same.
TEST(ArchivalPdf, MendsWhatItCanWithoutChangingThePages) {
    Object image, cid, packed;
    const std::string bytes = PdfWith([&](QPDF &pdf, Object page) {
        image = pdf.newStream(std::string(3, '\xff'));
        image.getDict().replaceKey("/Subtype", Object::newName("/Image"));
        image.getDict().replaceKey("/Interpolate", Object::newBool(true));
        page.getKey("/Resources").replaceKey("/XObject", Object::newDictionary());
        page.getKey("/Resources").getKey("/XObject").replaceKey("/I1", image);

        cid = pdf.makeIndirectObject(Parse("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Wide >>"));
        cid.replaceKey("/FontDescriptor", EmbeddedDescriptor(pdf));
        Object font = Parse("<< /Type /Font /Subtype /Type0 /BaseFont /Wide /Encoding /Identity-H >>");
        font.replaceKey("/DescendantFonts", Object::newArray(std::vector{cid}));
        AddFont(pdf, page, font);

        page.replaceKey("/Annots", Parse("[<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /F 2 /Dest [0 /Fit] >>]"));

        packed = pdf.newStream();
        packed.replaceStreamData(std::string(reinterpret_cast<const char *>(kLzwHello), sizeof(kLzwHello)),
                                 Object::newName("/LZWDecode"), Object::newNull());
        pdf.getRoot().replaceKey("/Packed", packed);
    });
    const Scratch scratch;
    const Archived archived = Archive(bytes, Metadata{}, scratch);
    ASSERT_EQ(archived.failure, "");
    QPDF &pdf = *archived.pdf;
    Object page = pdf.getAllPages().front();
    Object writtenImage = page.getKey("/Resources").getKey("/XObject").getKey("/I1");
    EXPECT_FALSE(writtenImage.getDict().hasKey("/Interpolate"));

    Object writtenCid = page.getKey("/Resources").getKey("/Font").getKey("/F1").getKey("/DescendantFonts").getArrayItem(0);
    EXPECT_TRUE(writtenCid.getKey("/CIDToGIDMap").isNameAndEquals("/Identity"));

    Object annotation = page.getKey("/Annots").getArrayItem(0);
    EXPECT_EQ(annotation.getKey("/F").getIntValueAsInt(), 4);   // printed, no longer hidden

    Object writtenPacked = pdf.getRoot().getKey("/Packed");
    EXPECT_TRUE(writtenPacked.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode"));
    const std::shared_ptr<Buffer> data = writtenPacked.getStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize()), "hello");
}

}  // namespace
}  // namespace ppt95::pdfa
