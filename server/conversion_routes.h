// The conversion server's interface as its clients use it: the form of
// /forms/libreoffice/convert and of the older /convert/office read into one
// request, and the PDFs drawn for it answered as one PDF, one merged PDF or
// a ZIP; the correlation id echoed, and the health answer in its shape.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>

#include "pdfa/assembly.h"
#include "server/form.h"

namespace ppt95::server {

enum class FormRoute {
    Current,  // /forms/libreoffice/convert: merged when asked
    Older,    // /convert/office: always merged, errors as {"message": ...}
};

inline constexpr const char kFormRoute[] = "/forms/libreoffice/convert";
inline constexpr const char kOlderFormRoute[] = "/convert/office";
inline constexpr const char kTraceHeader[] = "Gotenberg-Trace";

struct ConversionForm {
    struct Document {
        std::string name;  // safe to send back; never empty
        std::string_view content;
    };
    std::vector<Document> documents;  // in their names' order, digits by their value
    std::string slides;               // the page ranges, drawn of each document
    bool archival = false;            // drawn as PDF/A-2b
    int archivalPart = 0;             // with archival: the part declared, 2 or 3
    bool merge = false;
    std::string outputName;           // the answer's file name, with its extension added; empty: our own
    std::vector<pdfa::Attachment> attachments;  // carried by each PDF answered (views into the form)
};

// The form's `parts` and the request's `headers` as `route` reads them;
// false with `reason` (one line) for what the conversion server refuses or
// this one does not make.
bool ReadConversionForm(FormRoute route, const std::vector<FormPart> &parts, const httplib::Headers &headers,
                        ConversionForm &form, std::string &reason);

struct DrawnPdf {
    std::string documentName;
    std::string bytes;
};

struct ConversionAnswer {
    std::string name;      // the attachment's
    std::string bytes;     // a PDF or a ZIP of them
    std::string failure;   // when the PDFs could not be made one
};

// One document's PDF as it is, several as one (form.merge) or as a ZIP of
// "<document name>.pdf" entries. `pdfs` in the form's order.
ConversionAnswer AnswerConversion(const ConversionForm &form, std::vector<DrawnPdf> pdfs);

// The older route's error body: {"message": TEXT}.
std::string OlderErrorBody(std::string_view text);

// The correlation id a request gave, fit to send back, or a new one.
std::string TraceOf(std::string_view given);

// {"status":"up","details":{"libreoffice":{"status":"up","timestamp":NOW}}}
std::string HealthBody();

}  // namespace ppt95::server
