// Archival PDF (PDF/A-2b) from a PDF the renderer drew: its pages kept as
// they are, with what an archive needs added (an sRGB output intent, XMP
// metadata agreeing with the document information, a file identifier) and
// what PDF/A forbids either removed, where removing it leaves the pages
// unchanged, or refused.
#pragma once

#include <string>
#include <string_view>

namespace ppt95::pdfa {

// The document's description, as UTF-8; an empty field is left out.
struct Metadata {
    std::string title;
    std::string author;
    std::string subject;
    std::string keywords;
    std::string creator;    // the program that made the pages, e.g. "ppt95"
    std::string created;    // "2026-12-23T16:58:19Z" (UTC); anything else is left out
    std::string modified;
    // A further entry of the document information, also in the XMP under an
    // extension schema, as PDF/A asks of properties outside its own: its key
    // letters and digits alone (else it is left out), its value text.
    std::string customKey;
    std::string customValue;
};

// Makes `pdf` (a whole PDF file's bytes) PDF/A-2b, into `output`. Returns
// the empty string on success, else one sentence saying why the PDF cannot
// be made archival (a font that is not embedded, JavaScript, damage).
std::string WriteArchival(std::string_view pdf, const Metadata &metadata, std::string &output);

// `pdf` as it is but for one more entry of its document information, `key`
// (letters and digits alone) as `value`, into `output`. Returns as
// WriteArchival does.
std::string WriteWithInformation(std::string_view pdf, const std::string &key, const std::string &value,
                                 std::string &output);

}  // namespace ppt95::pdfa
