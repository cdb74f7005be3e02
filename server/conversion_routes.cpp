#include "server/conversion_routes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "package/zip_writer.h"
#include "pdfa/assembly.h"
#include "convert/archival_loader.h"
#include "server/http_text.h"
#include "server/names.h"

namespace ppt95::server {
namespace {

constexpr size_t kMaxQuotedBytes = 200;
constexpr const char *kDefaultName = "document.ppt";
constexpr const char *kMergedStem = "documents";
constexpr const char *kPdfExtension = ".pdf";
constexpr const char *kZipExtension = ".zip";
constexpr const char *kOutputFilenameHeader = "Gotenberg-Output-Filename";

// The archival levels the form may ask for, and the part each is declared of.
struct ArchivalLevel {
    const char *name;
    int part;  // 0: not made here
};
constexpr ArchivalLevel kArchivalLevels[] = {{"PDF/A-1b", 0}, {"PDF/A-2b", 2}, {"PDF/A-3b", 3}};
constexpr const char *kLevelsMade = "PDF/A-2b and PDF/A-3b";

// The fields each route reads, by name. Booleans the clients send that change
// nothing for slides are still checked, as the conversion server checks them.
constexpr const char *kBooleanFields[] = {
    "landscape", "exportFormFields", "updateIndexes", "exportBookmarks", "allowDuplicateFieldNames",
    "exportBookmarksToPdfDestination", "exportPlaceholders", "exportNotes", "exportNotesPages",
    "exportOnlyNotesPages", "exportNotesInMargin", "convertOooTargetToPdfTarget", "exportLinksRelativeFsys",
    "exportHiddenSlides", "skipEmptyPages", "addOriginalDocumentAsStream", "singlePageSheets",
    "losslessImageCompression", "reduceImageResolution", "displayPDFDocumentTitle", "useTransitionEffects",
    "firstPageOnLeft", "resizeWindowToInitialPage", "centerWindow", "openInFullScreenMode", "hideViewerMenubar",
    "hideViewerToolbar", "hideViewerWindowControls", "flatten",
};
// Files a form may carry that are not documents to convert, and what they are for.
constexpr const char *kAttachmentField = "embeds";
struct OtherFile {
    const char *field;
    const char *what;
};
constexpr OtherFile kOtherFiles[] = {{"watermark", "a watermark"}, {"stamp", "a stamp"}};
// The media type an attached file is declared of, by its extension.
struct MediaType {
    const char *extension;
    const char *type;
};
constexpr MediaType kMediaTypes[] = {
    {".xml", "text/xml"},          {".txt", "text/plain"},     {".csv", "text/csv"},
    {".json", "application/json"}, {".pdf", "application/pdf"}, {".png", "image/png"},
    {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},    {".zip", "application/zip"},
};
constexpr const char *kUnknownMediaType = "application/octet-stream";
// Fields asking for what is not made here, which a client must not take as
// done: a PDF in pieces, or one that is encrypted.
struct Unmade {
    const char *field;
    const char *what;
};
constexpr Unmade kUnmadeFields[] = {
    {"splitMode", "splitting the PDF"}, {"userPassword", "encrypting the PDF"}, {"ownerPassword", "encrypting the PDF"}};
// Asynchronous delivery: the answer here is always the conversion itself.
constexpr const char *kWebhookHeaders[] = {"Gotenberg-Webhook-Url", "Gotenberg-Webhook-Error-Url"};
constexpr const char *kOlderWebhookField = "webhookURL";

struct Refusal {
    std::string reason;
};

std::string Quoted(std::string_view value) { return CleanText(value, kMaxQuotedBytes); }

// As Go's strconv.ParseBool, which the conversion server reads them with.
std::optional<bool> BooleanOf(std::string_view value) {
    for (const char *yes : {"1", "t", "T", "TRUE", "true", "True"}) {
        if (value == yes) return true;
    }
    for (const char *no : {"0", "f", "F", "FALSE", "false", "False"}) {
        if (value == no) return false;
    }
    return std::nullopt;
}

bool Boolean(const FormPart &part) {
    const std::optional<bool> value = BooleanOf(Trimmed(part.content));
    if (!value)
        throw Refusal{"form field '" + part.name + "' is invalid (got '" + Quoted(part.content) + "'): give true or false"};
    return *value;
}

bool IsBooleanField(const std::string &name) {
    return std::find_if(std::begin(kBooleanFields), std::end(kBooleanFields),
                        [&](const char *field) { return name == field; }) != std::end(kBooleanFields);
}

void ReadArchivalLevel(const FormPart &part, ConversionForm &form) {
    const std::string_view value = Trimmed(part.content);
    if (value.empty()) return;
    for (const ArchivalLevel &level : kArchivalLevels) {
        if (value != level.name) continue;
        if (level.part == 0)
            throw Refusal{std::string(level.name) + " is not made: it allows no transparency, which drawn slides " +
                          "hold; ask for " + kLevelsMade};
        form.archival = true;
        form.archivalPart = level.part;
        return;
    }
    throw Refusal{"The PDF format '" + Quoted(value) + "' is not supported. Valid formats include " + kLevelsMade};
}

void ReadWaitTimeout(const FormPart &part) {
    const std::string value(Trimmed(part.content));
    char *end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !(seconds >= 0))
        throw Refusal{"form field 'waitTimeout' is invalid (got '" + Quoted(part.content) + "'): give seconds"};
}

std::string MediaTypeOf(const std::string &name) {
    const std::string extension = Lower(std::filesystem::path(name).extension().string());
    for (const MediaType &type : kMediaTypes) {
        if (extension == type.extension) return type.type;
    }
    return kUnknownMediaType;
}

void ReadAttachment(const FormPart &part, ConversionForm &form) {
    const std::string name = SafeName(part.fileName);
    if (name.empty()) throw Refusal{"a file to attach (form file field 'embeds') has no name"};
    for (const pdfa::Attachment &attachment : form.attachments) {
        if (attachment.name == name) throw Refusal{"two files to attach are named '" + name + "'"};
    }
    form.attachments.push_back({name, MediaTypeOf(name), part.content});
}

void ReadDocument(const FormPart &part, ConversionForm &form) {
    if (part.name == kAttachmentField) {
        ReadAttachment(part, form);
        return;
    }
    for (const OtherFile &other : kOtherFiles) {
        if (part.name == other.field)
            throw Refusal{"form file field '" + part.name + "' (" + other.what + ") is not supported here"};
    }
    std::string name = SafeName(part.fileName);
    form.documents.push_back({name.empty() ? kDefaultName : std::move(name), part.content});
}

// Fields of the current route; false when the field is not one of its own.
bool ReadCurrentField(const FormPart &part, ConversionForm &form) {
    if (part.name == "nativePageRanges") {
        form.slides = std::string(Trimmed(part.content));
    } else if (part.name == "pdfa" || part.name == "pdfFormat") {
        ReadArchivalLevel(part, form);
    } else if (part.name == "merge") {
        form.merge = Boolean(part);
    } else if (part.name == "pdfua") {
        if (Boolean(part)) throw Refusal{"PDF/UA is not made: drawn slides carry no structure of their text"};
    } else {
        for (const Unmade &unmade : kUnmadeFields) {
            if (part.name == unmade.field && !Trimmed(part.content).empty())
                throw Refusal{"form field '" + part.name + "' is not supported: " + unmade.what + " is not done here"};
        }
        return false;
    }
    return true;
}

bool ReadOlderField(const FormPart &part, ConversionForm &form) {
    if (part.name == "pageRanges") {
        form.slides = std::string(Trimmed(part.content));
    } else if (part.name == "resultFilename") {
        std::string name = SafeName(part.content);
        const std::string extension = Lower(std::filesystem::path(name).extension().string());
        if (extension == kPdfExtension) name.resize(name.size() - extension.size());
        form.outputName = name;
    } else if (part.name == "waitTimeout") {
        ReadWaitTimeout(part);
    } else if (part.name == kOlderWebhookField) {
        if (!Trimmed(part.content).empty())
            throw Refusal{"form field 'webhookURL' is not supported: the answer to this request is the PDF itself"};
    } else {
        return false;
    }
    return true;
}

void ReadHeaders(const httplib::Headers &headers, ConversionForm &form) {
    for (const char *webhook : kWebhookHeaders) {
        if (headers.count(webhook) != 0)
            throw Refusal{std::string("header '") + webhook + "' is not supported: the answer to this request is the PDF itself"};
    }
    const auto name = headers.find(kOutputFilenameHeader);
    if (name != headers.end()) form.outputName = SafeName(name->second);
}

// Runs of digits compare by their value, so that "page_2" comes before "page_10".
bool NaturallyBefore(std::string_view left, std::string_view right) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < left.size() && j < right.size()) {
        if (digit(left[i]) && digit(right[j])) {
            size_t leftEnd = i, rightEnd = j;
            while (leftEnd < left.size() && digit(left[leftEnd])) ++leftEnd;
            while (rightEnd < right.size() && digit(right[rightEnd])) ++rightEnd;
            std::string_view a = left.substr(i, leftEnd - i), b = right.substr(j, rightEnd - j);
            a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
            b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
            if (a.size() != b.size()) return a.size() < b.size();
            if (a != b) return a < b;
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        if (left[i] != right[j]) return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
        ++i;
        ++j;
    }
    return left.size() - i < right.size() - j;
}

std::string StemOf(const std::string &name) {
    const std::string stem = std::filesystem::path(name).stem().string();
    return stem.empty() ? std::filesystem::path(kDefaultName).stem().string() : stem;
}

// Names made unique in one archive: "a.ppt.pdf", "a.ppt-2.pdf", ...
std::vector<std::string> EntryNames(const std::vector<DrawnPdf> &pdfs) {
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (const DrawnPdf &pdf : pdfs) {
        std::string candidate = pdf.documentName + kPdfExtension;
        for (int number = 2; !taken.insert(candidate).second; ++number)
            candidate = pdf.documentName + "-" + std::to_string(number) + kPdfExtension;
        names.push_back(candidate);
    }
    return names;
}

}  // namespace

bool ReadConversionForm(FormRoute route, const std::vector<FormPart> &parts, const httplib::Headers &headers,
                        ConversionForm &form, std::string &reason) {
    form = ConversionForm{};
    form.merge = route == FormRoute::Older;
    try {
        if (route == FormRoute::Current) ReadHeaders(headers, form);
        for (const FormPart &part : parts) {
            if (part.isFile) {
                ReadDocument(part, form);
                continue;
            }
            const bool read = route == FormRoute::Current ? ReadCurrentField(part, form) : ReadOlderField(part, form);
            if (!read && IsBooleanField(part.name) && !Trimmed(part.content).empty()) Boolean(part);
        }
    } catch (const Refusal &refusal) {
        reason = refusal.reason;
        return false;
    }
    if (form.documents.empty()) {
        reason = "the form holds no file: send each presentation as a file part (named \"files\")";
        return false;
    }
    if (form.archivalPart == pdfa::kFirstDeclarablePart && !form.attachments.empty()) {
        reason = "a PDF/A-2b carries no attached files of any kind: ask for PDF/A-3b, or a PDF";
        return false;
    }
    std::stable_sort(form.documents.begin(), form.documents.end(),
                     [](const ConversionForm::Document &a, const ConversionForm::Document &b) {
                         return NaturallyBefore(a.name, b.name);
                     });
    return true;
}

ConversionAnswer AnswerConversion(const ConversionForm &form, std::vector<DrawnPdf> pdfs) {
    ConversionAnswer answer;
    if (pdfs.empty()) {
        answer.failure = "there is no PDF to answer with";
        return answer;
    }
    // A PDF/A-3b is drawn as a PDF/A-2b, which it is too, and declared so.
    const int declared = form.archival && form.archivalPart != pdfa::kFirstDeclarablePart ? form.archivalPart : 0;
    const auto finished = [&](const std::vector<std::string_view> &parts, int part, std::string &bytes) {
        if (parts.size() == 1 && part == 0 && form.attachments.empty()) {
            bytes = std::string(parts.front());
            return std::string();
        }
        return convert::AssemblePdfs(parts, part, form.attachments, bytes);
    };
    const bool single = form.merge || pdfs.size() == 1;
    const std::string stem = !form.outputName.empty() ? form.outputName
                             : pdfs.size() == 1        ? StemOf(pdfs.front().documentName)
                                                       : kMergedStem;
    if (single) {
        std::vector<std::string_view> parts;
        for (const DrawnPdf &pdf : pdfs) parts.push_back(pdf.bytes);
        answer.failure = finished(parts, declared, answer.bytes);
        answer.name = stem + kPdfExtension;
        return answer;
    }
    package::ZipWriter zip;
    const std::vector<std::string> names = EntryNames(pdfs);
    for (size_t index = 0; index < pdfs.size(); ++index) {
        if (declared != 0 || !form.attachments.empty()) {
            std::string bytes;
            answer.failure = finished({pdfs[index].bytes}, declared, bytes);
            if (!answer.failure.empty()) return answer;
            pdfs[index].bytes = std::move(bytes);
        }
        zip.AddView(names[index], pdfs[index].bytes, package::Compression::Stored);
    }
    answer.bytes = zip.Finish();
    answer.name = stem + kZipExtension;
    return answer;
}

std::string OlderErrorBody(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return nlohmann::json{{"message", std::string(text)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TraceOf(std::string_view given) {
    std::string trace = CleanText(Trimmed(given), kMaxQuotedBytes);
    if (!trace.empty()) return trace;
    // A version 4 UUID, as the conversion server makes one.
    std::random_device source;
    uint8_t bytes[16];
    for (uint8_t &byte : bytes) byte = static_cast<uint8_t>(source());
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    constexpr char kHex[] = "0123456789abcdef";
    for (size_t index = 0; index < sizeof bytes; ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) trace += '-';
        trace += kHex[bytes[index] >> 4];
        trace += kHex[bytes[index] & 0x0F];
    }
    return trace;
}

std::string HealthBody() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char timestamp[32];
    std::strftime(timestamp, sizeof timestamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const nlohmann::ordered_json up = {{"status", "up"}, {"timestamp", timestamp}};
    return nlohmann::ordered_json{{"status", "up"}, {"details", {{"libreoffice", up}}}}.dump();
}

}  // namespace ppt95::server
