#include "server/tika_routes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/output/info_report.h"
#include "package/zip_writer.h"
#include "server/accept.h"
#include "server/form.h"
#include "server/http_text.h"
#include "server/names.h"
#include "server/tar_writer.h"
#include "server/tika_formats.h"

namespace ppt95::server {
namespace {

using httplib::Request;
using httplib::Response;
using Json = nlohmann::ordered_json;

constexpr const char *kTextType = "text/plain; charset=UTF-8";
constexpr const char *kJsonType = "application/json; charset=UTF-8";
constexpr const char *kHtmlType = "text/html; charset=UTF-8";
constexpr const char *kXmlType = "text/xml; charset=UTF-8";
constexpr const char *kCsvType = "text/csv; charset=UTF-8";
constexpr const char *kRdfType = "application/rdf+xml; charset=UTF-8";
constexpr const char *kZipType = "application/zip";
constexpr const char *kTarType = "application/x-tar";
constexpr const char *kDefaultName = "document.ppt";
constexpr const char *kUnknownMediaType = "application/octet-stream";
// What reads the presentations, and the whole that holds it, as the
// metadata's Parsed-By and the parser list name them.
constexpr const char *kParserName = "ppt95";
constexpr const char *kPresentationParserName = "ppt95.powerpoint95";
constexpr const char *kDetectorName = "ppt95";
// The bytes of one unpacked file when the client does not say (unpackMaxBytes).
constexpr uint64_t kDefaultUnpackMaxBytes = uint64_t{100} << 20;
constexpr size_t kMaxQuotedBytes = 200;

// Keys of the metadata.
constexpr const char *kContentKey = "X-TIKA:content";
constexpr const char *kParsedByKey = "X-TIKA:Parsed-By";
constexpr const char *kParseTimeKey = "X-TIKA:parse_time_millis";
constexpr const char *kResourceNameKey = "resourceName";
constexpr const char *kDepthKey = "X-TIKA:embedded_depth";
constexpr const char *kPathKey = "X-TIKA:embedded_resource_path";
constexpr const char *kWarnKey = "X-TIKA:EXCEPTION:warn";
constexpr const char *kContainerExceptionKey = "X-TIKA:EXCEPTION:container_exception";
constexpr const char *kEmbeddedExceptionKey = "X-TIKA:EXCEPTION:embedded_exception";
constexpr const char *kWriteLimitKey = "X-TIKA:EXCEPTION:write_limit_reached";
constexpr const char *kEmbeddedLimitKey = "X-TIKA:EXCEPTION:embedded_resource_limit_reached";

// The forms of a document's content a handler name asks for; any other
// name is XML's.
enum class Handler { Xml, Html, Text, Body, Ignore };
struct HandlerName {
    std::string_view name;
    Handler handler;
};
constexpr HandlerName kHandlerNames[] = {{"xml", Handler::Xml},   {"html", Handler::Html}, {"text", Handler::Text},
                                         {"txt", Handler::Text},  {"body", Handler::Body}, {"ignore", Handler::Ignore}};

Handler HandlerNamed(std::string_view name) {
    for (const HandlerName &entry : kHandlerNames) {
        if (entry.name == name) return entry.handler;
    }
    return Handler::Xml;
}

// The answers by Accept, each route's first its default.
enum class Format { Text, Html, Xml, JsonDocument, Csv, Xmp, Zip, Tar };
struct Offer {
    std::string_view type;
    Format format;
};
constexpr Offer kContentOffers[] = {{"text/plain", Format::Text},
                                    {"text/html", Format::Html},
                                    {"application/xhtml+xml", Format::Html},
                                    {"text/xml", Format::Xml},
                                    {"application/json", Format::JsonDocument}};
constexpr Offer kMetadataOffers[] = {
    {"text/csv", Format::Csv}, {"application/json", Format::JsonDocument}, {"application/rdf+xml", Format::Xmp}};
constexpr Offer kFieldOffers[] = {
    {"text/csv", Format::Csv}, {"application/json", Format::JsonDocument}, {"text/plain", Format::Text}};
constexpr Offer kArchiveOffers[] = {{kZipType, Format::Zip}, {kTarType, Format::Tar}};
constexpr Offer kListOffers[] = {
    {"text/html", Format::Html}, {"application/json", Format::JsonDocument}, {"text/plain", Format::Text}};

void Answer(Response &res, int status, std::string body, const char *type) {
    res.status = status;
    res.body = std::move(body);
    res.set_header("Content-Type", type);
}

std::string Dump(const Json &json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The format Accept chooses of `offers`; answers 406 when it takes none.
template <size_t N>
std::optional<Format> Negotiate(const Request &req, const Offer (&offers)[N], Response &res) {
    std::array<std::string_view, N> types;
    std::transform(std::begin(offers), std::end(offers), types.begin(), [](const Offer &offer) { return offer.type; });
    const std::optional<size_t> chosen = ChooseMediaType(req.get_header_value("Accept"), types);
    if (chosen) return offers[*chosen].format;
    std::string list;
    for (const std::string_view type : types) list += (list.empty() ? "" : ", ") + std::string(type);
    Answer(res, 406, "this route answers " + list + "\n", kTextType);
    return std::nullopt;
}

// The parts of a request's path its route's placeholders stand for.
using Parts = std::vector<std::string>;

// A document as the client sent it: its bytes, the name it gave them (empty
// when none), the time it allows for reading it (X-Tika-Timeout-Millis) and
// the parts of its path.
struct Upload {
    Body body;
    std::string name;
    std::optional<double> timeout;
    Parts parts;
};

// The name of a PUT body: Content-Disposition's, else File-Name's.
std::string UploadNameOf(const Request &req) {
    const std::string disposition =
        SafeName(DispositionFileName(HeaderParameters(req.get_header_value("Content-Disposition"))));
    return disposition.empty() ? SafeName(req.get_header_value("File-Name")) : disposition;
}

// The document of a form: its first file, else its first part.
bool UploadOfForm(const Request &req, const Body &body, Upload &upload, Response &res) {
    const std::string contentType = req.get_header_value("Content-Type");
    if (Lower(contentType).rfind("multipart/form-data", 0) != 0) {
        Answer(res, 415, "send the document as multipart/form-data\n", kTextType);
        return false;
    }
    std::vector<FormPart> parts;
    std::string reason;
    if (!ParseForm(contentType, std::string_view(reinterpret_cast<const char *>(body.data()), body.size()), FormLimits{},
                   parts, reason)) {
        Answer(res, 400, reason + "\n", kTextType);
        return false;
    }
    const auto file = std::find_if(parts.begin(), parts.end(), [](const FormPart &part) { return part.isFile; });
    const FormPart *part = file != parts.end() ? &*file : parts.empty() ? nullptr : &parts.front();
    if (part == nullptr) {
        Answer(res, 400, "the form holds no document\n", kTextType);
        return false;
    }
    upload.body.assign(part->content.begin(), part->content.end());
    upload.name = SafeName(part->fileName);
    return true;
}

// A count a header gives; nullopt when absent or not a count.
std::optional<uint64_t> CountHeader(const Request &req, const char *name) {
    if (!req.has_header(name)) return std::nullopt;
    const std::string value(Trimmed(req.get_header_value(name)));
    uint64_t count = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return count;
}

bool TrueHeader(const Request &req, const char *name) { return Lower(Trimmed(req.get_header_value(name))) == "true"; }

// How long reading took, as the metadata gives it.
std::string Millis(std::chrono::milliseconds time) { return std::to_string(time.count()); }

// The metadata as one object; Parsed-By a list even of one.
Json MetadataObject(const Metadata &metadata) {
    Json object = MetadataJson(metadata);
    if (const auto parsedBy = object.find(kParsedByKey); parsedBy != object.end() && !parsedBy->is_array())
        *parsedBy = Json::array({*parsedBy});
    return object;
}

void AddParsedBy(Metadata &metadata) {
    metadata.emplace_back(kParsedByKey, kParserName);
    metadata.emplace_back(kParsedByKey, kPresentationParserName);
}

// What the client adds to the metadata: "meta_KEY: value" headers.
void AddClientMetadata(const Request &req, Metadata &metadata) {
    constexpr std::string_view kPrefix = "meta_";
    for (const auto &[name, value] : req.headers) {
        if (name.size() > kPrefix.size() && Lower(name.substr(0, kPrefix.size())) == kPrefix)
            metadata.emplace_back(CleanText(name.substr(kPrefix.size()), kMaxQuotedBytes), CleanText(value, kMaxNameBytes));
    }
}

// The container's metadata as its XHTML head holds it: the document's, the
// client's and the name it gave, and what parsed it.
Metadata HeadMetadata(const Request &req, const output::ReadFile &read, const Upload &upload) {
    Metadata metadata = MetadataOf(read.document);
    AddClientMetadata(req, metadata);
    if (!upload.name.empty()) metadata.emplace_back(kResourceNameKey, upload.name);
    AddParsedBy(metadata);
    return metadata;
}

// And as the metadata answers give it: the time it took and the warnings too.
Metadata AnswerMetadata(Metadata metadata, const output::ReadFile &read, std::chrono::milliseconds readTime) {
    metadata.emplace_back(kParseTimeKey, Millis(readTime));
    for (const std::string &line : output::WarningLines(read.result)) metadata.emplace_back(kWarnKey, line);
    return metadata;
}

// The content a handler asks for; nullopt for none.
std::optional<std::string> ContentFor(Handler handler, Content content) {
    switch (handler) {
        case Handler::Xml:
        case Handler::Html: return std::move(content.xhtml);
        case Handler::Text: return std::move(content.text);
        case Handler::Body: return std::move(content.bodyText);
        case Handler::Ignore: break;
    }
    return std::nullopt;
}

// Holds the content of several entries to the client's writeLimit, in
// characters, over all of them.
class WriteLimit {
public:
    explicit WriteLimit(std::optional<uint64_t> limit) : left_(limit) {}

    // The content cut to what is left; true when it had to be cut.
    bool Cut(std::string &content) {
        if (!left_) return false;
        size_t at = 0;
        uint64_t characters = 0;
        while (at < content.size() && characters < *left_) {
            NextCodePoint(content, at);
            ++characters;
        }
        *left_ -= characters;
        if (at >= content.size()) return false;
        content.resize(at);
        return true;
    }

private:
    std::optional<uint64_t> left_;
};

// As the one failure table answers it, so that every front end agrees.
int FailureStatus(host::Failure failure) { return host::FactsOf(failure).httpStatus; }

void AnswerFailure(const output::ReadFile &read, int status, Response &res) {
    res.set_header("X-Ppt95-Failure", host::FailureName(read.result.failure));
    Answer(res, status, read.result.path + ": " + read.result.reason + "\n", kTextType);
}

void AnswerFailure(const output::ReadFile &read, Response &res) {
    AnswerFailure(read, FailureStatus(read.result.failure), res);
}

// Failures of the document itself, which the recursive route lists in its
// metadata rather than answers: not those of a type not parsed, nor the budget's.
bool ListedFailure(host::Failure failure) { return FailureStatus(failure) == 422 && failure != host::Failure::TimedOut; }

// A picture of the document as an embedded resource: its name and type.
struct Embedded {
    std::string name;
    const char *type;
    const std::vector<uint8_t> *data;
};

std::vector<Embedded> EmbeddedOf(const model::Document &document) {
    std::vector<Embedded> embedded;
    for (size_t index = 0; index < document.pictures.size(); ++index) {
        embedded.push_back({output::PictureFileName(document, index),
                            PictureMediaType(output::PictureKindShown(document.pictures[index])),
                            &document.pictures[index].data});
    }
    return embedded;
}

// A picture's entry among the embedded resources; `cut` when the write limit cut its content.
Json PictureEntry(const Embedded &picture, Handler handler, WriteLimit &limit, bool &cut) {
    // Passed on as they are: parsed by nothing but the container's reader.
    Metadata metadata = {{"Content-Type", picture.type}, {kResourceNameKey, picture.name}, {kParsedByKey, kParserName}};
    metadata.emplace_back(kDepthKey, "1");
    metadata.emplace_back(kPathKey, "/" + picture.name);
    if (picture.data->empty()) metadata.emplace_back(kEmbeddedExceptionKey, "the picture's data cannot be read");
    metadata.emplace_back(kParseTimeKey, "0");
    Json entry = MetadataObject(metadata);
    if (std::optional<std::string> content = ContentFor(handler, EmptyContent(metadata))) {
        cut = limit.Cut(*content) || cut;
        entry[kContentKey] = std::move(*content);
    }
    return entry;
}

struct ParserInfo {
    const char *type;
    std::vector<const char *> aliases;
    const char *supertype;  // null for none
    const char *parser;     // null for a type detected but not parsed
    std::vector<const char *> extensions;
};

// The media types the detector names, and the one the parser reads.
const std::vector<ParserInfo> &MediaTypes() {
    static const std::vector<ParserInfo> kTypes = {
        {kPowerPointMediaType, {"application/mspowerpoint", "application/x-mspowerpoint"}, "application/x-tika-msoffice",
         kPresentationParserName, {".ppt", ".pps", ".pot"}},
        {"application/vnd.openxmlformats-officedocument.presentationml.presentation", {}, "application/x-tika-ooxml",
         nullptr, {".pptx"}},
        {"application/x-tika-msoffice", {}, "application/x-tika-ole", nullptr, {}},
        {"application/pdf", {"application/x-pdf"}, nullptr, nullptr, {".pdf"}},
        {"application/zip", {"application/x-zip-compressed"}, nullptr, nullptr, {".zip"}},
        {"image/png", {}, nullptr, nullptr, {".png"}},
        {"image/jpeg", {"image/pjpeg"}, nullptr, nullptr, {".jpg", ".jpeg"}},
        {"image/wmf", {"image/x-wmf", "application/x-msmetafile"}, nullptr, nullptr, {".wmf"}},
        {"image/emf", {"image/x-emf", "application/x-emf"}, nullptr, nullptr, {".emf"}},
        {"image/x-pict", {}, nullptr, nullptr, {".pict", ".pct"}},
        {"image/bmp", {"image/x-bmp", "image/x-ms-bmp"}, nullptr, nullptr, {".bmp"}},
        {"image/gif", {}, nullptr, nullptr, {".gif"}},
        {"image/tiff", {}, nullptr, nullptr, {".tiff", ".tif"}},
        {"text/plain", {}, nullptr, nullptr, {".txt"}},
        {kUnknownMediaType, {}, nullptr, nullptr, {}},
    };
    return kTypes;
}

std::vector<std::string> ParsedTypes() {
    std::vector<std::string> types;
    for (const ParserInfo &info : MediaTypes()) {
        if (info.parser != nullptr) types.emplace_back(info.type);
    }
    return types;
}

std::string HtmlPage(const std::string &title, const std::string &body) {
    return "<html><head><title>" + title + "</title></head><body><h2>" + title + "</h2>" + body + "</body></html>\n";
}

// The extension an unpacked file of `type` takes when its name has none.
std::string WithExtension(std::string name, const char *type) {
    if (name.find('.') != std::string::npos) return name;
    for (const ParserInfo &info : MediaTypes()) {
        if (std::string_view(info.type) == type && !info.extensions.empty()) return name + info.extensions.front();
    }
    return name;
}

class ExtractionRoutes {
public:
    explicit ExtractionRoutes(ExtractionServices services) : services_(std::move(services)) {}

    using BodyHandler = void (ExtractionRoutes::*)(const Request &, Upload &, Response &);
    using GetHandler = void (ExtractionRoutes::*)(const Request &, const Parts &, Response &);

    void Content(const Request &req, Upload &upload, Response &res);
    void MainText(const Request &req, Upload &upload, Response &res);
    void ContentJson(const Request &req, Upload &upload, Response &res);
    void Meta(const Request &req, Upload &upload, Response &res);
    void MetaField(const Request &req, Upload &upload, Response &res);
    void Recursive(const Request &req, Upload &upload, Response &res);
    void Unpack(const Request &req, Upload &upload, Response &res) { Unpacked(req, upload, false, res); }
    void UnpackAll(const Request &req, Upload &upload, Response &res) { Unpacked(req, upload, true, res); }
    void Detect(const Request &req, Upload &upload, Response &res);

    void Greeting(const Request &req, const Parts &parts, Response &res);
    void Parsers(const Request &req, const Parts &, Response &res) { ParserList(req, false, res); }
    void ParserDetails(const Request &req, const Parts &, Response &res) { ParserList(req, true, res); }
    void Detectors(const Request &req, const Parts &parts, Response &res);
    void MimeTypeList(const Request &req, const Parts &parts, Response &res);
    void MimeType(const Request &req, const Parts &parts, Response &res);

    const ExtractionServices &services() const { return services_; }

private:
    // Reads the upload and runs `work` on it; a document that does not read
    // is answered as `failed` does, else with its failure's status.
    void WithDocument(Upload &upload, bool pictures, Response &res, const ExtractionServices::Work &work,
                      const ExtractionServices::FailureWork &failed = {}) {
        services_.withDocument(upload.name.empty() ? kDefaultName : upload.name, std::move(upload.body), pictures,
                               upload.timeout, res, work,
                               failed ? failed : [](const output::ReadFile &read, Response &answer) {
                                   AnswerFailure(read, answer);
                               });
    }
    void Unpacked(const Request &req, Upload &upload, bool all, Response &res);
    void ParserList(const Request &req, bool details, Response &res);

    ExtractionServices services_;
};

void ExtractionRoutes::Content(const Request &req, Upload &upload, Response &res) {
    const std::optional<Format> format = Negotiate(req, kContentOffers, res);
    if (!format) return;
    WithDocument(upload, false, res, [&](output::ReadFile &read, std::chrono::milliseconds readTime, Response &answer) {
        const Metadata head = HeadMetadata(req, read, upload);
        server::Content content = PresentationContent(read.document, head);
        switch (*format) {
            case Format::Html: Answer(answer, 200, std::move(content.xhtml), kHtmlType); break;
            case Format::Xml: Answer(answer, 200, std::move(content.xhtml), kXmlType); break;
            case Format::JsonDocument: {
                Json object = MetadataObject(AnswerMetadata(head, read, readTime));
                object[kContentKey] = std::move(content.xhtml);
                Answer(answer, 200, Dump(object), kJsonType);
                break;
            }
            default: Answer(answer, 200, std::move(content.bodyText), kTextType);
        }
    });
}

// The main text of a presentation is all of its slides' text.
void ExtractionRoutes::MainText(const Request &req, Upload &upload, Response &res) {
    WithDocument(upload, false, res, [&](output::ReadFile &read, std::chrono::milliseconds, Response &answer) {
        Answer(answer, 200, PresentationContent(read.document, HeadMetadata(req, read, upload)).bodyText, kTextType);
    });
}

void ExtractionRoutes::ContentJson(const Request &req, Upload &upload, Response &res) {
    const Handler handler = HandlerNamed(upload.parts.empty() ? std::string() : upload.parts.front());
    WithDocument(upload, false, res, [&](output::ReadFile &read, std::chrono::milliseconds readTime, Response &answer) {
        const Metadata head = HeadMetadata(req, read, upload);
        Json object = MetadataObject(AnswerMetadata(head, read, readTime));
        if (std::optional<std::string> content = ContentFor(handler, PresentationContent(read.document, head)))
            object[kContentKey] = std::move(*content);
        Answer(answer, 200, Dump(object), kJsonType);
    });
}

void ExtractionRoutes::Meta(const Request &req, Upload &upload, Response &res) {
    const std::optional<Format> format = Negotiate(req, kMetadataOffers, res);
    if (!format) return;
    WithDocument(upload, false, res, [&](output::ReadFile &read, std::chrono::milliseconds readTime, Response &answer) {
        const Metadata metadata = AnswerMetadata(HeadMetadata(req, read, upload), read, readTime);
        switch (*format) {
            case Format::JsonDocument: Answer(answer, 200, Dump(MetadataObject(metadata)), kJsonType); break;
            case Format::Xmp: Answer(answer, 200, MetadataXmp(metadata), kRdfType); break;
            default: Answer(answer, 200, MetadataCsv(metadata, CsvStyle::QuoteAll), kCsvType);
        }
    });
}

// One key: 404 when the document read but has none, 400 when it did not read.
void ExtractionRoutes::MetaField(const Request &req, Upload &upload, Response &res) {
    const std::optional<Format> format = Negotiate(req, kFieldOffers, res);
    if (!format) return;
    const std::string field = upload.parts.empty() ? std::string() : upload.parts.front();
    WithDocument(
        upload, false, res,
        [&](output::ReadFile &read, std::chrono::milliseconds readTime, Response &answer) {
            Metadata values;
            for (auto &entry : AnswerMetadata(HeadMetadata(req, read, upload), read, readTime)) {
                if (entry.first == field) values.push_back(std::move(entry));
            }
            if (values.empty()) {
                Answer(answer, 404, "the metadata has no " + CleanText(field, kMaxQuotedBytes) + "\n", kTextType);
                return;
            }
            switch (*format) {
                case Format::JsonDocument: Answer(answer, 200, Dump(MetadataObject(values)), kJsonType); break;
                case Format::Text: Answer(answer, 200, values.front().second, kTextType); break;
                default: Answer(answer, 200, MetadataCsv(values, CsvStyle::QuoteAll), kCsvType);
            }
        },
        [](const output::ReadFile &read, Response &answer) {
            const int status = FailureStatus(read.result.failure);
            const bool budget = read.result.failure == host::Failure::TimedOut || status >= 500;
            AnswerFailure(read, budget ? status : 400, answer);
        });
}

void ExtractionRoutes::Recursive(const Request &req, Upload &upload, Response &res) {
    const Handler handler = HandlerNamed(upload.parts.empty() ? std::string() : upload.parts.front());
    const bool skipEmbedded = TrueHeader(req, "X-Tika-Skip-Embedded");
    const std::optional<uint64_t> maxEmbedded = CountHeader(req, "maxEmbeddedResources");
    WriteLimit limit(CountHeader(req, "writeLimit"));
    const std::string name = upload.name;
    WithDocument(
        upload, !skipEmbedded, res,
        [&](output::ReadFile &read, std::chrono::milliseconds readTime, Response &answer) {
            const Metadata head = HeadMetadata(req, read, upload);
            Json container = MetadataObject(AnswerMetadata(head, read, readTime));
            bool cut = false;
            if (std::optional<std::string> content = ContentFor(handler, PresentationContent(read.document, head))) {
                cut = limit.Cut(*content);
                container[kContentKey] = std::move(*content);
            }
            Json entries = Json::array({std::move(container)});
            const std::vector<Embedded> embedded = skipEmbedded ? std::vector<Embedded>() : EmbeddedOf(read.document);
            for (const Embedded &picture : embedded) {
                if (maxEmbedded && entries.size() > *maxEmbedded) {
                    entries[0][kEmbeddedLimitKey] = "true";
                    break;
                }
                entries.push_back(PictureEntry(picture, handler, limit, cut));
            }
            if (cut) entries[0][kWriteLimitKey] = "true";
            Answer(answer, 200, Dump(entries), kJsonType);
        },
        // A document that does not read is still listed, with why.
        [&name](const output::ReadFile &read, Response &answer) {
            if (!ListedFailure(read.result.failure)) {
                AnswerFailure(read, answer);
                return;
            }
            Metadata metadata = {{"Content-Type", read.result.identification
                                                      ? MediaTypeOf(*read.result.identification, {})
                                                      : std::string(kUnknownMediaType)}};
            if (!name.empty()) metadata.emplace_back(kResourceNameKey, name);
            AddParsedBy(metadata);
            metadata.emplace_back(kContainerExceptionKey, read.result.reason);
            answer.set_header("X-Ppt95-Failure", host::FailureName(read.result.failure));
            Answer(answer, 200, Dump(Json::array({MetadataObject(metadata)})), kJsonType);
        });
}

void ExtractionRoutes::Unpacked(const Request &req, Upload &upload, bool all, Response &res) {
    const std::optional<Format> format = Negotiate(req, kArchiveOffers, res);
    if (!format) return;
    const uint64_t maxBytes = CountHeader(req, "unpackMaxBytes").value_or(kDefaultUnpackMaxBytes);
    const std::string stem = upload.name.empty() ? "document" : std::filesystem::path(upload.name).stem().string();
    WithDocument(upload, true, res, [&](output::ReadFile &read, std::chrono::milliseconds readTime, Response &answer) {
        std::vector<std::pair<std::string, std::string_view>> files;
        for (const Embedded &picture : EmbeddedOf(read.document)) {
            // A picture that could not be read is among the warnings.
            if (picture.data->empty()) continue;
            if (picture.data->size() > maxBytes) {
                answer.set_header("X-Ppt95-Failure", "unpack-limit");
                Answer(answer, 422,
                       picture.name + " is larger than unpackMaxBytes (" + std::to_string(maxBytes) + " bytes)\n",
                       kTextType);
                return;
            }
            files.emplace_back(WithExtension(picture.name, picture.type),
                               std::string_view(reinterpret_cast<const char *>(picture.data->data()), picture.data->size()));
        }
        // "No content" only when the deck holds no pictures: lost ones are
        // answered with what is left, however little, and the warnings.
        if (!all && files.empty() && read.document.pictures.empty() && read.result.warnings.unreadablePictures == 0) {
            answer.status = 204;
            return;
        }
        std::string text;
        std::string metadata;
        if (all) {
            const Metadata head = HeadMetadata(req, read, upload);
            text = PresentationContent(read.document, head).bodyText;
            metadata = MetadataCsv(AnswerMetadata(head, read, readTime), CsvStyle::Excel);
            files.emplace_back("__TEXT__", text);
            files.emplace_back("__METADATA__", metadata);
        }
        if (*format == Format::Tar) {
            answer.set_header("Content-Disposition", AttachmentDisposition(stem + ".tar"));
            Answer(answer, 200, TarArchive(files), kTarType);
            return;
        }
        package::ZipWriter zip;
        for (const auto &[fileName, bytes] : files) zip.AddView(fileName, bytes);
        answer.set_header("Content-Disposition", AttachmentDisposition(stem + ".zip"));
        Answer(answer, 200, zip.Finish(), kZipType);
    });
}

// By content, else by the extension of the name the client gave.
void ExtractionRoutes::Detect(const Request &, Upload &upload, Response &res) {
    const identify::Identification identification = identify::IdentifyBytes(upload.body);
    std::string type = MediaTypeOf(
        identification, std::string_view(reinterpret_cast<const char *>(upload.body.data()), upload.body.size()));
    const std::string extension = Lower(std::filesystem::path(upload.name).extension().string());
    if (type == kUnknownMediaType && !extension.empty()) {
        for (const ParserInfo &info : MediaTypes()) {
            if (std::find(info.extensions.begin(), info.extensions.end(), extension) != info.extensions.end()) type = info.type;
        }
    }
    Answer(res, 200, type, kTextType);
}

void ExtractionRoutes::Greeting(const Request &, const Parts &, Response &res) {
    Answer(res, 200, "This is " + services_.version + ", serving PowerPoint 95 presentations. Please PUT\n", kTextType);
}

void ExtractionRoutes::ParserList(const Request &req, bool details, Response &res) {
    const std::optional<Format> format = Negotiate(req, kListOffers, res);
    if (!format) return;
    const std::vector<std::string> types = ParsedTypes();
    switch (*format) {
        case Format::JsonDocument: {
            Json child = {{"name", kPresentationParserName}, {"composite", false}, {"decorated", false}};
            if (details) child["supportedTypes"] = types;
            Answer(res, 200, Dump({{"name", kParserName}, {"composite", true}, {"children", Json::array({child})},
                                   {"decorated", false}}),
                   kJsonType);
            break;
        }
        case Format::Html: {
            std::string body = "<h3>" + std::string(kParserName) + " (Composite Parser)</h3><ul><li>" +
                               kPresentationParserName;
            if (details) {
                body += "<ul>";
                for (const std::string &type : types) body += "<li>" + type + "</li>";
                body += "</ul>";
            }
            Answer(res, 200, HtmlPage("Parsers available", body + "</li></ul>"), kHtmlType);
            break;
        }
        default: {
            std::string text = std::string(kParserName) + " (Composite Parser):\n    " + kPresentationParserName + "\n";
            if (details) {
                for (const std::string &type : types) text += "        " + type + "\n";
            }
            Answer(res, 200, text, kTextType);
        }
    }
}

void ExtractionRoutes::Detectors(const Request &req, const Parts &, Response &res) {
    const std::optional<Format> format = Negotiate(req, kListOffers, res);
    if (!format) return;
    switch (*format) {
        case Format::JsonDocument: Answer(res, 200, Dump({{"name", kDetectorName}, {"composite", false}}), kJsonType); break;
        case Format::Html:
            Answer(res, 200, HtmlPage("Detectors available", std::string("<ul><li>") + kDetectorName + "</li></ul>"),
                   kHtmlType);
            break;
        default: Answer(res, 200, std::string(kDetectorName) + "\n", kTextType);
    }
}

// A string as it is, anything else as JSON.
std::string ValueText(const Json &value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

Json MediaTypeJson(const ParserInfo &info) {
    Json object = {{"alias", info.aliases}};
    if (info.supertype != nullptr) object["supertype"] = info.supertype;
    if (info.parser != nullptr) object["parser"] = info.parser;
    return object;
}

void ExtractionRoutes::MimeTypeList(const Request &req, const Parts &, Response &res) {
    const std::optional<Format> format = Negotiate(req, kListOffers, res);
    if (!format) return;
    Json json = Json::object();
    std::string html;
    std::string text;
    for (const ParserInfo &info : MediaTypes()) {
        json[info.type] = MediaTypeJson(info);
        html += std::string("<h3>") + info.type + "</h3>";
        text += std::string(info.type) + "\n";
        for (const char *alias : info.aliases) {
            html += std::string("alias: ") + alias + "<br/>";
            text += std::string("  alias:     ") + alias + "\n";
        }
        if (info.supertype != nullptr) {
            html += std::string("supertype: ") + info.supertype + "<br/>";
            text += std::string("  supertype: ") + info.supertype + "\n";
        }
        if (info.parser != nullptr) {
            html += std::string("parser: ") + info.parser + "<br/>";
            text += std::string("  parser:    ") + info.parser + "\n";
        }
    }
    switch (*format) {
        case Format::JsonDocument: Answer(res, 200, Dump(json), kJsonType); break;
        case Format::Html: Answer(res, 200, HtmlPage("Media types", html), kHtmlType); break;
        default: Answer(res, 200, text, kTextType);
    }
}

void ExtractionRoutes::MimeType(const Request &req, const Parts &parts, Response &res) {
    const std::string type = Lower(parts.at(0) + "/" + parts.at(1));
    const auto &types = MediaTypes();
    const auto found = std::find_if(types.begin(), types.end(), [&type](const ParserInfo &info) {
        return info.type == type ||
               std::find(info.aliases.begin(), info.aliases.end(), std::string_view(type)) != info.aliases.end();
    });
    if (found == types.end()) {
        Answer(res, 404, "no media type " + CleanText(type, kMaxQuotedBytes) + " is known here\n", kTextType);
        return;
    }
    const std::optional<Format> format = Negotiate(req, kListOffers, res);
    if (!format) return;
    Json json = {{"type", found->type}};
    json.update(MediaTypeJson(*found));
    if (!found->extensions.empty()) {
        json["defaultExtension"] = found->extensions.front();
        json["extensions"] = found->extensions;
    }
    switch (*format) {
        case Format::JsonDocument: Answer(res, 200, Dump(json), kJsonType); break;
        case Format::Html: {
            std::string body;
            for (const auto &[key, value] : json.items()) body += "<p>" + key + ": " + ValueText(value) + "</p>";
            Answer(res, 200, HtmlPage(found->type, body), kHtmlType);
            break;
        }
        default: {
            std::string text;
            for (const auto &[key, value] : json.items()) text += key + ": " + ValueText(value) + "\n";
            Answer(res, 200, text, kTextType);
        }
    }
}

// The routes, each a path template: "{name}" stands for a part of one
// segment (at least a character, no '/'). More particular paths come before
// those whose part would take them.
struct BodyRoute {
    const char *method;
    const char *path;
    bool form;  // multipart/form-data, one document in it
    ExtractionRoutes::BodyHandler handler;
};
constexpr BodyRoute kBodyRoutes[] = {
    {"PUT", "/tika", false, &ExtractionRoutes::Content},
    {"POST", "/tika/form", true, &ExtractionRoutes::Content},
    {"PUT", "/tika/main", false, &ExtractionRoutes::MainText},
    {"POST", "/tika/form/main", true, &ExtractionRoutes::MainText},
    {"POST", "/tika/form/{handler}", true, &ExtractionRoutes::ContentJson},
    {"POST", "/tika/form{handler}", true, &ExtractionRoutes::ContentJson},
    {"PUT", "/tika/{handler}", false, &ExtractionRoutes::ContentJson},
    {"PUT", "/meta", false, &ExtractionRoutes::Meta},
    {"POST", "/meta/form", true, &ExtractionRoutes::Meta},
    {"PUT", "/meta/{field}", false, &ExtractionRoutes::MetaField},
    {"POST", "/rmeta/form", true, &ExtractionRoutes::Recursive},
    {"POST", "/rmeta/form/{handler}", true, &ExtractionRoutes::Recursive},
    {"PUT", "/rmeta", false, &ExtractionRoutes::Recursive},
    {"PUT", "/rmeta/{handler}", false, &ExtractionRoutes::Recursive},
    {"PUT", "/unpack", false, &ExtractionRoutes::Unpack},
    {"PUT", "/unpack/all", false, &ExtractionRoutes::UnpackAll},
    {"PUT", "/detect/stream", false, &ExtractionRoutes::Detect},
};

struct GetRoute {
    const char *path;
    ExtractionRoutes::GetHandler handler;
};
constexpr GetRoute kGetRoutes[] = {
    {"/tika", &ExtractionRoutes::Greeting},
    {"/parsers", &ExtractionRoutes::Parsers},
    {"/parsers/details", &ExtractionRoutes::ParserDetails},
    {"/detectors", &ExtractionRoutes::Detectors},
    {"/mime-types", &ExtractionRoutes::MimeTypeList},
    {"/mime-types/{type}/{subtype}", &ExtractionRoutes::MimeType},
};

// Whether `path` (with or without a '/' at its end, as clients write it)
// fits the template, and the parts its placeholders stand for. Step by
// step, without backtracking, so that a path of any length costs its length.
bool MatchPath(std::string_view pattern, std::string_view path, Parts &parts) {
    parts.clear();
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    size_t at = 0;
    for (size_t index = 0; index < pattern.size();) {
        if (pattern[index] != '{') {
            if (at >= path.size() || path[at] != pattern[index]) return false;
            ++at;
            ++index;
            continue;
        }
        const size_t end = std::min(path.find('/', at), path.size());
        if (end == at) return false;
        parts.emplace_back(path.substr(at, end - at));
        at = end;
        index = pattern.find('}', index) + 1;
    }
    return at == path.size();
}

// A handler name of the few the interface knows counts under its own
// label; any other under the template's.
std::string LabelOf(const char *pattern, const Parts &parts) {
    constexpr std::string_view kHandler = "{handler}";
    std::string label = pattern;
    const size_t placeholder = label.find(kHandler);
    if (placeholder == std::string::npos || parts.empty()) return label;
    const bool known = std::any_of(std::begin(kHandlerNames), std::end(kHandlerNames),
                                   [&parts](const HandlerName &entry) { return entry.name == parts.front(); });
    if (known) label.replace(placeholder, kHandler.size(), parts.front());
    return label;
}

}  // namespace

std::string ExtractionRouteLabel(const std::string &path) {
    Parts parts;
    for (const BodyRoute &route : kBodyRoutes) {
        if (MatchPath(route.path, path, parts)) return LabelOf(route.path, parts);
    }
    for (const GetRoute &route : kGetRoutes) {
        if (MatchPath(route.path, path, parts)) return route.path;
    }
    return {};
}

int ExtractionBodyStatus(const std::string &method, const std::string &path) {
    Parts parts;
    bool known = false;
    for (const BodyRoute &route : kBodyRoutes) {
        if (!MatchPath(route.path, path, parts)) continue;
        if (method == route.method) return 0;
        known = true;
    }
    for (const GetRoute &route : kGetRoutes) known = known || MatchPath(route.path, path, parts);
    return known ? 405 : -1;
}

ExtractionRouter MakeExtractionRouter(ExtractionServices services) {
    const auto routes = std::make_shared<ExtractionRoutes>(std::move(services));
    return [routes](const Request &req, Response &res) {
        Parts parts;
        if (req.method == "GET" || req.method == "HEAD") {
            for (const GetRoute &route : kGetRoutes) {
                if (!MatchPath(route.path, req.path, parts)) continue;
                routes->services().guarded([&](const Request &request, Response &response) {
                    ((*routes).*route.handler)(request, parts, response);
                })(req, res);
                return true;
            }
            return false;
        }
        for (const BodyRoute &route : kBodyRoutes) {
            if (route.method != req.method || !MatchPath(route.path, req.path, parts)) continue;
            routes->services().bodied([&](const Request &request, Body &body, Response &response) {
                Upload upload;
                if (route.form) {
                    if (!UploadOfForm(request, body, upload, response)) return;
                    Body().swap(body);
                } else {
                    upload.body = std::move(body);
                    upload.name = UploadNameOf(request);
                }
                upload.parts = std::move(parts);
                if (const std::optional<uint64_t> millis = CountHeader(request, "X-Tika-Timeout-Millis"))
                    upload.timeout = static_cast<double>(*millis) / 1000;
                ((*routes).*route.handler)(request, upload, response);
            })(req, res);
            return true;
        }
        return false;
    };
}

}  // namespace ppt95::server
