// Several PDFs the renderer drew made one, carrying files, and a PDF/A-2b
// declared of the part of the standard that its content also meets: the
// pages are kept as they were drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ppt95::pdfa {

// PDF/A-3 is PDF/A-2 that may also carry files of any kind; a file that
// carries none meets both.
inline constexpr int kFirstDeclarablePart = 2;
inline constexpr int kLastDeclarablePart = 3;

// A file carried inside the PDF.
struct Attachment {
    std::string name;        // UTF-8; unique among the attachments
    std::string mediaType;   // "text/xml"
    std::string_view bytes;
};

// Writes into `output` the pages of every PDF of `pdfs` in turn, with the
// first one's document-level entries (its information, XMP metadata and
// output intents), carrying `attachments` (each associated with the
// document, as PDF/A-3 asks). With `archivalPart` not 0, the first must be a
// PDF/A-2b and the result declares that part; attachments need part 3 then.
// Returns the empty string on success, else one sentence saying why not.
std::string Assemble(const std::vector<std::string_view> &pdfs, int archivalPart,
                     const std::vector<Attachment> &attachments, std::string &output);

}  // namespace ppt95::pdfa
