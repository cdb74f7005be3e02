#include "pdfa/assembly.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <string>

#include "pdfa/archival.h"

namespace ppt95::pdfa {
namespace {

using Object = QPDFObjectHandle;

// A PDF of `pages` pages `width` points wide, titled `title`.
std::string PdfOf(int pages, int width, const std::string &title) {
    QPDF pdf;
    pdf.emptyPDF();
    for (int index = 0; index < pages; ++index) {
        Object page = pdf.makeIndirectObject(
            Object::parse("<< /Type /Page /MediaBox [0 0 " + std::to_string(width) + " 100] /Resources << >> >>"));
        page.replaceKey("/Contents", pdf.newStream(std::string("0 0 m 10 10 l S")));
        QPDFPageDocumentHelper(pdf).addPage(page, false);
    }
    Object info = pdf.makeIndirectObject(Object::newDictionary());
    info.replaceKey("/Title", Object::newUnicodeString(title));
    pdf.getTrailer().replaceKey("/Info", info);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char *>(buffer->getBuffer()), buffer->getSize());
}

std::string ArchivalOf(const std::string &pdf, const std::string &title) {
    Metadata metadata;
    metadata.title = title;
    std::string bytes;
    EXPECT_EQ(WriteArchival(pdf, metadata, bytes), "");
    return bytes;
}

std::unique_ptr<QPDF> Parsed(const std::string &bytes) {
    auto pdf = std::make_unique<QPDF>();
    pdf->processMemoryFile("assembled", bytes.data(), bytes.size());
    return pdf;
}

std::vector<int> PageWidths(QPDF &pdf) {
    std::vector<int> widths;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
        widths.push_back(page.getObjectHandle().getKey("/MediaBox").getArrayItem(2).getIntValueAsInt());
    return widths;
}

std::string XmpOf(QPDF &pdf) {
    const std::shared_ptr<Buffer> data = pdf.getRoot().getKey("/Metadata").getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
}

TEST(Assembly, KeepsEveryPageInTurnAndTheFirstDocumentsInformation) {
    const std::string first = PdfOf(1, 100, "First"), second = PdfOf(2, 200, "Second"), third = PdfOf(1, 300, "Third");
    std::string output;
    ASSERT_EQ(Assemble({first, second, third}, 0, {}, output), "");
    const std::unique_ptr<QPDF> pdf = Parsed(output);
    EXPECT_EQ(PageWidths(*pdf), (std::vector<int>{100, 200, 200, 300}));
    EXPECT_EQ(pdf->getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "First");
}

TEST(Assembly, DeclaresThePartAskedOfArchivalPdfsAndKeepsTheirOutputIntent) {
    const std::string first = ArchivalOf(PdfOf(1, 100, ""), "Archived"), second = ArchivalOf(PdfOf(2, 200, ""), "Other");
    for (const int part : {2, 3}) {
        SCOPED_TRACE(part);
        std::string output;
        ASSERT_EQ(Assemble({first, second}, part, {}, output), "");
        const std::unique_ptr<QPDF> pdf = Parsed(output);
        EXPECT_EQ(PageWidths(*pdf), (std::vector<int>{100, 200, 200}));
        const std::string xmp = XmpOf(*pdf);
        EXPECT_NE(xmp.find("<pdfaid:part>" + std::to_string(part) + "</pdfaid:part>"), std::string::npos) << xmp;
        EXPECT_NE(xmp.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
        EXPECT_NE(xmp.find("Archived"), std::string::npos);
        EXPECT_EQ(pdf->getRoot().getKey("/OutputIntents").getArrayNItems(), 1);
    }
    // One archival PDF alone is declared of the part too.
    std::string output;
    ASSERT_EQ(Assemble({first}, 3, {}, output), "");
    EXPECT_NE(XmpOf(*Parsed(output)).find("<pdfaid:part>3</pdfaid:part>"), std::string::npos);
}

TEST(Assembly, CarriesFilesAssociatedWithTheDocument) {
    const std::string archival = ArchivalOf(PdfOf(1, 100, ""), "Archived");
    const std::vector<Attachment> files = {{"invoice.xml", "text/xml", "<invoice/>"},
                                           {"\xc3\xa9t\xc3\xa9.csv", "text/csv", "a,b\n"}};
    std::string output;
    ASSERT_EQ(Assemble({archival}, 3, files, output), "");
    const std::unique_ptr<QPDF> pdf = Parsed(output);
    QPDFEmbeddedFileDocumentHelper embedded(*pdf);
    Object associated = pdf->getRoot().getKey("/AF");
    ASSERT_TRUE(associated.isArray());
    ASSERT_EQ(associated.getArrayNItems(), 2);
    for (size_t index = 0; index < files.size(); ++index) {
        SCOPED_TRACE(files[index].name);
        const std::shared_ptr<QPDFFileSpecObjectHelper> file = embedded.getEmbeddedFile(files[index].name);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->getFilename(), files[index].name);
        EXPECT_TRUE(file->getObjectHandle().getKey("/AFRelationship").isNameAndEquals("/Unspecified"));
        EXPECT_EQ(associated.getArrayItem(static_cast<int>(index)).getObjGen(), file->getObjectHandle().getObjGen());
        QPDFEFStreamObjectHelper stream(file->getEmbeddedFileStream());
        EXPECT_EQ(stream.getSubtype(), files[index].mediaType);
        EXPECT_FALSE(stream.getModDate().empty());
        const std::shared_ptr<Buffer> data = stream.getObjectHandle().getStreamData(qpdf_dl_generalized);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize()), files[index].bytes);
    }
    EXPECT_NE(XmpOf(*pdf).find("<pdfaid:part>3</pdfaid:part>"), std::string::npos);
}

TEST(Assembly, RefusesWhatItCannotMakeWithAReason) {
    const std::string plain = PdfOf(1, 100, "Plain"), archival = ArchivalOf(plain, "Archived");
    struct Case {
        const char *what;
        std::vector<std::string_view> pdfs;
        int part;
        std::vector<Attachment> attachments;
        const char *reason;
    };
    const Attachment note{"note.txt", "text/plain", "note"};
    const Case cases[] = {
        {"nothing", {}, 0, {}, "there is no PDF"},
        {"a part declared of a plain PDF", {plain}, 3, {}, "is not a PDF/A-2b"},
        {"PDF/A-1, which allows less than PDF/A-2", {archival}, 1, {}, "PDF/A-1b cannot be declared"},
        {"damaged bytes", {std::string_view(plain).substr(0, plain.size() / 2)}, 0, {}, ""},
        {"a file in a PDF/A-2b", {archival}, 2, {note}, "ask for PDF/A-3b"},
        {"two files of one name", {plain}, 0, {note, note}, "not unique"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        std::string output;
        const std::string failure = Assemble(test.pdfs, test.part, test.attachments, output);
        EXPECT_FALSE(failure.empty());
        EXPECT_NE(failure.find(test.reason), std::string::npos) << failure;
    }
}

}  // namespace
}  // namespace ppt95::pdfa
