#include "pdfa/assembly.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <ctime>
#include <exception>
#include <memory>
#include <set>

namespace ppt95::pdfa {
namespace {

// How the archival writer declares its part, the one form this rewrites.
constexpr std::string_view kPartElement = "<pdfaid:part>";
constexpr std::string_view kSecondPart = "<pdfaid:part>2</pdfaid:part>";
constexpr std::string_view kConformanceB = "<pdfaid:conformance>B</pdfaid:conformance>";

struct Refusal {
    std::string reason;
};

std::unique_ptr<QPDF> Read(std::string_view bytes, size_t index) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->setAttemptRecovery(false);
    const std::string description = "drawing " + std::to_string(index + 1);
    pdf->processMemoryFile(description.c_str(), bytes.data(), bytes.size());
    return pdf;
}

void DeclarePart(QPDF &pdf, int part) {
    if (part < kFirstDeclarablePart || part > kLastDeclarablePart)
        throw Refusal{"PDF/A-" + std::to_string(part) + "b cannot be declared of a PDF/A-2b"};
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    if (!metadata.isStream()) throw Refusal{"the first PDF is not a PDF/A-2b: it has no XMP metadata"};
    const std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
    std::string xmp(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
    const size_t at = xmp.find(kSecondPart);
    if (at == std::string::npos || xmp.find(kConformanceB) == std::string::npos ||
        xmp.find(kPartElement, at + kSecondPart.size()) != std::string::npos)
        throw Refusal{"the first PDF is not a PDF/A-2b"};
    xmp.replace(at, kSecondPart.size(),
                std::string(kPartElement) + std::to_string(part) + "</pdfaid:part>");
    // Left uncompressed, as the archival writer leaves it, for readers that search files for it.
    metadata.replaceStreamData(xmp, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
}

// Now, as PDF writes dates: "D:20270104165819Z".
std::string PdfDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[24];
    std::strftime(date, sizeof date, "D:%Y%m%d%H%M%SZ", &utc);
    return date;
}

// Each file in the document's name tree of embedded files and in its list
// of associated files, with the media type and date PDF/A-3 asks of it.
void Attach(QPDF &pdf, const std::vector<Attachment> &attachments) {
    if (attachments.empty()) return;
    QPDFEmbeddedFileDocumentHelper embedded(pdf);
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle associated = root.getKey("/AF");
    if (!associated.isArray()) {
        associated = QPDFObjectHandle::newArray();
        root.replaceKey("/AF", associated);
    }
    const std::string date = PdfDateNow();
    std::set<std::string> names;
    for (const Attachment &attachment : attachments) {
        if (attachment.name.empty() || !names.insert(attachment.name).second)
            throw Refusal{"the attachments' names are not unique"};
        if (embedded.getEmbeddedFile(attachment.name)) throw Refusal{"the first PDF already holds " + attachment.name};
        QPDFEFStreamObjectHelper stream = QPDFEFStreamObjectHelper::createEFStream(pdf, std::string(attachment.bytes));
        stream.setSubtype(attachment.mediaType).setModDate(date);
        QPDFFileSpecObjectHelper file = QPDFFileSpecObjectHelper::createFileSpec(pdf, attachment.name, stream);
        file.getObjectHandle().replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Unspecified"));
        embedded.replaceEmbeddedFile(attachment.name, file);
        associated.appendItem(file.getObjectHandle());
    }
}

std::string Written(QPDF &pdf) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // The identifier from the content, so that the same slides give the same file.
    writer.setDeterministicID(true);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char *>(buffer->getBuffer()), buffer->getSize());
}

}  // namespace

std::string Assemble(const std::vector<std::string_view> &pdfs, int archivalPart,
                     const std::vector<Attachment> &attachments, std::string &output) {
    if (pdfs.empty()) return "there is no PDF to assemble";
    // PDF/A-2 carries only files that are PDF/A themselves.
    if (archivalPart == kFirstDeclarablePart && !attachments.empty())
        return "a PDF/A-2b carries no files of any kind: ask for PDF/A-3b";
    try {
        // Each source is read until the result is written: pages copied
        // from it take their streams' data from it then.
        std::vector<std::unique_ptr<QPDF>> sources;
        for (size_t index = 0; index < pdfs.size(); ++index) sources.push_back(Read(pdfs[index], index));
        QPDF &first = *sources.front();
        if (first.isEncrypted()) return "the first PDF is encrypted";
        QPDFPageDocumentHelper pages(first);
        for (size_t index = 1; index < sources.size(); ++index) {
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*sources[index]).getAllPages())
                pages.addPage(page, false);
        }
        if (archivalPart != 0) DeclarePart(first, archivalPart);
        Attach(first, attachments);
        output = Written(first);
        return {};
    } catch (const Refusal &refusal) {
        return refusal.reason;
    } catch (const std::exception &failure) {
        return failure.what();
    }
}

}  // namespace ppt95::pdfa
