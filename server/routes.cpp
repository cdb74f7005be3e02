#include "server/routes.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "host/deadline.h"
#include "host/model/load.h"
#include "host/opener.h"
#include "host/routine_guard.h"
#include "host/output/file_result.h"
#include "host/output/info_report.h"
#include "host/output/text_formats.h"
#include "package/zip_writer.h"
#include "convert/targets.h"
#include "server/conversion_routes.h"
#include "server/drawing_workers.h"
#include "server/form.h"
#include "server/listener.h"
#include "server/names.h"
#include "server/tika_routes.h"

namespace ppt95::server {
namespace {

using httplib::Request;
using httplib::Response;
using Clock = std::chrono::steady_clock;

constexpr size_t kMinQueuedRequests = 64;
constexpr size_t kQueuedPerWorker = 4;
constexpr int kRetryAfterSeconds = 1;
constexpr const char *kTextType = "text/plain; charset=UTF-8";
constexpr const char *kJsonType = "application/json; charset=UTF-8";
constexpr const char *kZipType = "application/zip";
constexpr const char *kDefaultStem = "document";
constexpr const char *kHealthRoute = "/health";
// What an answer quotes back of a request, at most.
constexpr size_t kMaxQuotedBytes = 200;
// The warning lines an answer carries in headers, at most, and their length;
// X-Ppt95-Warnings counts them all.
constexpr size_t kMostWarningHeaders = 100;
constexpr size_t kMaxWarningBytes = 1000;

// The routes by which the metrics count; any other path counts as "other".
// The extraction routes count by their own labels (tika_routes.h).
constexpr const char *kRoutes[] = {"/version", kFormRoute, kOlderFormRoute, "/convert", "/health", "/ping", "/metrics"};

// The routes that take a body, by method: a body sent anywhere else is
// refused before it is read.
struct BodyRoute {
    std::string_view method;
    std::string_view path;
};
// The extraction routes' are theirs (tika_routes.h).
constexpr BodyRoute kBodyRoutes[] = {
    {"POST", "/convert"},
    {"POST", kFormRoute},
    {"POST", kOlderFormRoute},
};
// The methods whose requests the HTTP library would read a body of.
constexpr std::string_view kBodyMethods[] = {"POST", "PUT", "PATCH", "DELETE", "PRI"};

thread_local Clock::time_point requestStart;
thread_local size_t requestBytes = 0;  // of a body read through a content reader
// How long the document this thread last read took: the extraction routes report it.
thread_local Clock::duration documentReadTime{};

std::string RouteOf(const std::string &path) {
    if (std::string label = ExtractionRouteLabel(path); !label.empty()) return label;
    for (const char *route : kRoutes) {
        if (path == route) return route;
    }
    return "other";
}

// The body is taken by value so that a caller can move a large answer in rather than copy it.
void Answer(Response &res, int status, std::string body, const char *type) {
    res.status = status;
    res.body = std::move(body);
    res.set_header("Content-Type", type);
}

void Malformed(Response &res, const std::string &why) { Answer(res, 400, why + "\n", kTextType); }

void OutOfMemory(Response &res) {
    res.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
    Answer(res, 503, std::string("the server ") + host::kOutOfMemoryReason + " for this request\n", kTextType);
}

void AnswerBusy(Response &res) {
    res.set_header("Retry-After", std::to_string(kRetryAfterSeconds));
    Answer(res, 503, "every worker is busy and the queue is full; try again shortly\n", kTextType);
}

void RefuseTooLarge(Response &res, size_t maxBody) {
    // Part of the body may still be unread. On a connection kept open, those bytes would be taken
    // for the start of the next request.
    res.set_header("Connection", "close");
    Answer(res, 413, "the request is larger than this server's limit of " + std::to_string(maxBody) + " bytes\n", kTextType);
}

// Whether a request of `method` to `path` is one a route reads a body of:
// 0 when it is, else the status that refuses it (404 or 405).
int BodyRouteStatus(const std::string &method, const std::string &path) {
    if (std::find(std::begin(kBodyMethods), std::end(kBodyMethods), method) == std::end(kBodyMethods)) return 0;
    if (const int status = ExtractionBodyStatus(method, path); status >= 0) return status;
    bool known = false;
    for (const BodyRoute &route : kBodyRoutes) {
        if (route.path != path) continue;
        if (route.method == method) return 0;
        known = true;
    }
    return known || RouteOf(path) != "other" ? 405 : 404;
}

// A document's failure as the failure table answers it, named in a header
// for clients and for the metrics.
void Fail(Response &res, host::Failure failure, const std::string &text) {
    res.set_header("X-Ppt95-Failure", host::FailureName(failure));
    Answer(res, host::FactsOf(failure).httpStatus, text + "\n", kTextType);
}

// Memory running out is the server's state, not the document's: whenever it
// is met, the client is asked to try again (a memory limit reached is the
// document's, and fails as the table says).
bool RanOutOfMemory(const std::string &reason) { return reason.rfind(host::kOutOfMemoryReason, 0) == 0; }

// What the reading met, on every answer about the document: the count, and
// the lines as the command prints them.
// An answer about several documents (the form's) counts all of theirs.
void AnnounceWarnings(Response &res, const std::vector<std::string> &lines) {
    if (lines.empty()) return;
    uint64_t earlier = 0;
    const std::string given = res.get_header_value("X-Ppt95-Warnings");
    std::from_chars(given.data(), given.data() + given.size(), earlier);
    res.headers.erase("X-Ppt95-Warnings");
    res.set_header("X-Ppt95-Warnings", std::to_string(earlier + lines.size()));
    for (size_t index = res.get_header_value_count("X-Ppt95-Warning"), line = 0;
         index < kMostWarningHeaders && line < lines.size(); ++index, ++line) {
        res.set_header("X-Ppt95-Warning", CleanText(lines[line], kMaxWarningBytes));
    }
}

std::string StemOf(const std::string &name) {
    // Only the last extension goes: "q3.final.ppt" gives "q3.final".
    const std::string stem = std::filesystem::path(name).stem().string();
    return stem.empty() ? kDefaultStem : stem;
}

// The file name of a PUT body, from Content-Disposition when the client sends one.
std::string UploadName(const Request &req) {
    const std::string name = SafeName(DispositionFileName(HeaderParameters(req.get_header_value("Content-Disposition"))));
    return name.empty() ? std::string(kDefaultStem) + ".ppt" : name;
}

// A finished file held in memory; the name is the one the client sees, in the header or as an
// archive entry.
struct OutputFile {
    std::string name;
    std::string bytes;
};

const char *MediaTypeOfFile(const std::string &name) {
    struct Type {
        const char *extension;
        const char *type;
    };
    static constexpr Type kTypes[] = {
        {".pdf", "application/pdf"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".html", "text/html; charset=UTF-8"},
        {".pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
        {".odp", "application/vnd.oasis.opendocument.presentation"},
        {".zip", kZipType},
    };
    const std::string extension = std::filesystem::path(name).extension().string();
    for (const Type &type : kTypes) {
        if (extension == type.extension) return type.type;
    }
    // Reached for an extension that is not in the table; the comparison is exact, including case.
    return "application/octet-stream";
}

// Already compressed formats are stored as they are.
package::Compression CompressionFor(const std::string &name) {
    const std::string extension = std::filesystem::path(name).extension().string();
    for (const char *packed : {".pdf", ".png", ".pptx", ".odp", ".jpg", ".gif"}) {
        if (extension == packed) return package::Compression::Stored;
    }
    // Text formats such as .svg and .html end here, as does an extension the list does not know.
    return package::Compression::Deflated;
}

void AnswerFile(Response &res, OutputFile file) {
    res.set_header("Content-Disposition", AttachmentDisposition(file.name));
    Answer(res, 200, std::move(file.bytes), MediaTypeOfFile(file.name));
}

void AnswerZip(Response &res, std::vector<OutputFile> files, const std::string &name) {
    package::ZipWriter zip;
    // The by-value parameter keeps the bytes alive until the function returns, so they are still
    // there when Finish runs.
    for (const OutputFile &file : files) zip.AddView(file.name, file.bytes, CompressionFor(file.name));
    AnswerFile(res, {name, zip.Finish()});
}

// One file as it is, several as a ZIP.
void AnswerFiles(Response &res, std::vector<OutputFile> files, const std::string &stem) {
    if (files.size() == 1) {
        AnswerFile(res, std::move(files.front()));
    } else {
        AnswerZip(res, std::move(files), stem + ".zip");
    }
}

}  // namespace

class RouteTable::Routes {
public:
    Routes(const ServeOptions &options, WorkGate &gate, Metrics &metrics, DrawingWorkers *drawing)
        : options_(options), gate_(gate), metrics_(metrics), drawing_(drawing) {}

    void Add(Listener &server);

private:
    using Handler = std::function<void(const Request &, Response &)>;
    // What a handler does with a document that reads.
    using DocumentWork = std::function<void(output::ReadFile &, const host::Deadline &, Response &)>;

    // Every handler runs through this: counted in flight, and whatever it
    // throws answered as the server's own failure, never the end of the process.
    Handler Guarded(Handler handler);
    // The body read whole, whatever the Content-Type says, by the listener
    // (which holds it to the limit), never by the HTTP library.
    using Body = std::vector<uint8_t>;
    using BodyHandler = std::function<void(const Request &, Body &, Response &)>;
    httplib::Server::HandlerWithContentReader Bodied(BodyHandler handler);
    Handler ReadingBody(BodyHandler handler);  // the same, for a request routed here
    httplib::Server::HandlerResponse Admit(const Request &req, Response &res) const;
    bool Authorized(const Request &req, Response &res) const;  // answers 401 when not
    void Log(const Request &req, const Response &res);

    // Reads `body` on a worker under the document's budget and runs `work`
    // on it there; on failure answers 400, 415, 422 or 503 instead. False then.
    // `failed`, when given, answers a document that does not read in place
    // of its failure's status (never memory run out).
    using FailureWork = ExtractionServices::FailureWork;
    // `timeout`, when given, shortens the document's budget of --timeout seconds.
    bool WithDocument(const std::string &name, Body body, const std::string &slides, bool pictures, Response &res,
                      const DocumentWork &work, const FailureWork &failed = {}, std::optional<double> timeout = {});
    bool ReadAndWork(const std::string &name, Body body, const std::string &slides, bool pictures, Response &res,
                     const DocumentWork &work, const FailureWork &failed, std::optional<double> timeout);
    ExtractionServices Extraction();
    // The document's slides drawn as `target`, read back from a scratch
    // folder; drawn by a drawing worker from the upload (`body` as read with
    // `slides`) where the server has them.
    struct Upload {
        const Body &body;
        const std::string &slides;
    };
    bool Draw(const output::ReadFile &read, const Upload &upload, convert::Target target, const host::Deadline &deadline,
              const std::string &stem, std::vector<OutputFile> &files, Response &res) const;

    void Convert(const Request &req, Body &body, Response &res);
    void ConvertForm(const Request &req, const Body &body, Response &res, FormRoute route);

    const ServeOptions &options_;
    WorkGate &gate_;
    Metrics &metrics_;
    DrawingWorkers *drawing_;  // none: drawn on the request's worker thread
};

RouteTable::Routes::Handler RouteTable::Routes::Guarded(Handler handler) {
    return [this, handler = std::move(handler)](const Request &req, Response &res) {
        Metrics::InFlight inFlight(metrics_);
        try {
            handler(req, res);
        } catch (const std::bad_alloc &) {
            OutOfMemory(res);
        } catch (const std::exception &error) {
            Fail(res, host::Failure::Internal, std::string(host::FailureMessage(host::Failure::Internal)) + ": " + error.what());
        } catch (...) {
            Fail(res, host::Failure::Internal, host::FailureMessage(host::Failure::Internal));
        }
    };
}

httplib::Server::HandlerWithContentReader RouteTable::Routes::Bodied(BodyHandler handler) {
    return [read = ReadingBody(std::move(handler))](const Request &req, Response &res, const httplib::ContentReader &) {
        read(req, res);
    };
}

RouteTable::Routes::Handler RouteTable::Routes::ReadingBody(BodyHandler handler) {
    return [this, handler = std::move(handler), maxBody = options_.maxBody](const Request &req, Response &res) {
        // Read as the bytes the opener takes, so that they are never copied.
        Body body;
        try {
            // Room for the body the client announces (the listener has held it to the limit).
            const std::string declared = req.get_header_value("Content-Length");
            uint64_t announced = 0;
            std::from_chars(declared.data(), declared.data() + declared.size(), announced);
            body.reserve(static_cast<size_t>(std::min<uint64_t>(announced, maxBody)));
            switch (Listener::ReadBody([&body](std::string_view piece) {
                body.insert(body.end(), piece.begin(), piece.end());
                return true;
            })) {
                case BodyRead::Done: break;
                case BodyRead::TooLarge: RefuseTooLarge(res, maxBody); return;
                case BodyRead::Malformed:
                    res.set_header("Connection", "close");
                    Malformed(res, "the chunked body is malformed");
                    return;
                case BodyRead::Failed:
                    res.set_header("Connection", "close");
                    Answer(res, 408, "the body did not arrive in time\n", kTextType);
                    return;
            }
        } catch (const std::bad_alloc &) {
            res.set_header("Connection", "close");
            OutOfMemory(res);
            return;
        }
        requestBytes = body.size();
        Guarded([&handler, &body](const Request &request, Response &response) { handler(request, body, response); })(
            req, res);
    };
}

httplib::Server::HandlerResponse RouteTable::Routes::Admit(const Request &req, Response &res) const {
    requestStart = Clock::now();
    // The conversion server's clients correlate by it: echoed on any route, made for its own.
    if (req.has_header(kTraceHeader) || req.path == kFormRoute || req.path == kOlderFormRoute || req.path == kHealthRoute)
        res.set_header(kTraceHeader, TraceOf(req.get_header_value(kTraceHeader)));
    // A balancer's probe often cannot send headers, and the answer tells nothing.
    const bool open = req.path == kHealthRoute && (req.method == "GET" || req.method == "HEAD");
    if (!open && !options_.token.empty() && !Authorized(req, res)) return httplib::Server::HandlerResponse::Handled;
    // A body sent where no route reads one is refused before it is read.
    if (const int status = BodyRouteStatus(req.method, req.path); status != 0) {
        Answer(res, status, status == 404 ? "no such route: " + CleanText(req.path, kMaxQuotedBytes) + "\n"
                                          : req.method + " is not a method of " + req.path + "\n", kTextType);
        return httplib::Server::HandlerResponse::Handled;
    }
    const std::string coding = req.get_header_value("Content-Encoding");
    if (!coding.empty() && coding != "identity") {
        Answer(res, 415, "send the body without Content-Encoding\n", kTextType);
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

bool RouteTable::Routes::Authorized(const Request &req, Response &res) const {
    // The whole header value is compared, scheme included, so the word "Bearer" must match in case
    // too.
    const std::string expected = "Bearer " + options_.token;
    const std::string given = req.get_header_value("Authorization");
    // The comparison takes as long whatever the prefix in common.
    unsigned difference = given.size() == expected.size() ? 0 : 1;
    for (size_t index = 0; index < expected.size(); ++index) {
        // Unequal bytes leave at least one bit set in `difference`. A value that is too short is
        // padded with zeros; one that is too long matches throughout the loop and is caught by the
        // 1 set above.
        difference |= static_cast<unsigned char>(expected[index]) ^
                      static_cast<unsigned char>(index < given.size() ? given[index] : 0);
    }
    if (difference == 0) return true;
    res.set_header("WWW-Authenticate", "Bearer realm=\"ppt95\"");
    // An upload may still be on its way, and its bytes must not be read as a new request.
    res.set_header("Connection", "close");
    Answer(res, 401, "this server needs Authorization: Bearer TOKEN\n", kTextType);
    return false;
}

void RouteTable::Routes::Log(const Request &req, const Response &res) try {
    const double seconds = requestStart == Clock::time_point{}
                               ? 0
                               : std::chrono::duration<double>(Clock::now() - requestStart).count();
    requestStart = {};
    const size_t received = requestBytes != 0 ? requestBytes : req.body.size();
    requestBytes = 0;
    metrics_.Request(RouteOf(req.path), res.status, received, res.body.size(), seconds);
} catch (...) {
    // A request not counted is not the end of the server.
}

bool RouteTable::Routes::WithDocument(const std::string &name, Body body, const std::string &slides, bool pictures,
                                      Response &res, const DocumentWork &work, const FailureWork &failed,
                                      std::optional<double> timeout) {
    if (body.empty()) {
        Malformed(res, "the request holds no document");
        return false;
    }
    std::string error;
    if (!slides.empty() && model::ParseSlideList(slides, error).empty()) {
        Malformed(res, "slides=" + CleanText(slides, kMaxQuotedBytes) + ": " +
                           (error.empty() ? "no slide in the list" : CleanText(error, kMaxQuotedBytes)));
        return false;
    }
    bool answered = false;
    if (!gate_.Run([&] { answered = ReadAndWork(name, std::move(body), slides, pictures, res, work, failed, timeout); })) {
        metrics_.Refused();
        AnswerBusy(res);
        return false;
    }
    return answered;
}

bool RouteTable::Routes::ReadAndWork(const std::string &name, Body body, const std::string &slides, bool pictures,
                                     Response &res, const DocumentWork &work, const FailureWork &failed,
                                     std::optional<double> timeout) {
    const bool shorter = timeout && *timeout > 0 && (!(options_.timeout > 0) || *timeout < options_.timeout);
    const host::Deadline deadline = host::Deadline::In(shorter ? *timeout : options_.timeout);
    const Clock::time_point started = Clock::now();
    output::ReadFile read = ReadUpload(name, std::move(body), slides, pictures, deadline);
    documentReadTime = Clock::now() - started;
    if (read.result.failed()) {
        metrics_.Document(output::NameOf(read.result.status), output::FailureName(read.result.failure));
        if (RanOutOfMemory(read.result.reason)) {
            res.set_header("X-Ppt95-Failure", output::FailureName(read.result.failure));
            OutOfMemory(res);
        } else if (failed) {
            failed(read, res);
            return res.status == 200;
        } else {
            Fail(res, read.result.failure, name + ": " + read.result.reason);
        }
        return false;
    }
    work(read, deadline, res);
    // A key absent from what did read (/meta/{field}) is no failure of the document.
    const bool answered = res.status == 200 || res.status == 204 || (res.status == 404 && !res.has_header("X-Ppt95-Failure"));
    if (answered) AnnounceWarnings(res, output::WarningLines(read.result));
    // Every failing answer of the work names its failure; one that does not is ours.
    const std::string failure = res.has_header("X-Ppt95-Failure") ? res.get_header_value("X-Ppt95-Failure")
                                                                  : output::FailureName(host::Failure::Internal);
    metrics_.Document(answered ? output::NameOf(read.result.status) : output::NameOf(output::Status::Failed),
                      answered ? "" : failure);
    return answered;
}

bool RouteTable::Routes::Draw(const output::ReadFile &read, const Upload &upload, convert::Target target,
                              const host::Deadline &deadline,
                  const std::string &stem, std::vector<OutputFile> &files, Response &res) const {
    // Slides asked for that the deck does not have leave nothing to draw:
    // that is the request's fault, not the server's.
    if (read.document.slides.empty()) {
        Fail(res, host::Failure::NoSuchSlides,
             read.result.path + ": " + host::FailureMessage(host::Failure::NoSuchSlides));
        return false;
    }
    const DrawRequest request{read.result.path, &upload.body, upload.slides, target, kDefaultStem, deadline};
    Drawn drawn = drawing_ ? drawing_->Draw(request) : DrawRead(read, request);
    const convert::Result &converted = drawn.result;
    if (converted.failed()) {
        if (RanOutOfMemory(converted.reason)) {
            res.set_header("X-Ppt95-Failure", host::FailureName(converted.failure));
            OutOfMemory(res);
        } else {
            Fail(res, converted.failure, read.result.path + ": " + converted.reason);
        }
        return false;
    }
    const size_t defaultStemLength = std::char_traits<char>::length(kDefaultStem);
    for (sink::MemoryFile &file : drawn.files) files.push_back({stem + file.name.substr(defaultStemLength), std::move(file.bytes)});
    return true;
}

void RouteTable::Routes::Convert(const Request &req, Body &body, Response &res) {
    const std::string to = req.has_param("to") ? req.get_param_value("to") : "pdf";
    const std::optional<convert::Target> target = convert::TargetNamed(to);
    if (!target) {
        Malformed(res, "to=" + CleanText(to, kMaxQuotedBytes) + ": give " + convert::TargetNames());
        return;
    }
    const std::string name = UploadName(req);
    const std::string slides = req.get_param_value("slides");
    // Kept for the drawing worker, which reads the upload again.
    const Body upload = drawing_ ? body : Body();
    WithDocument(name, std::move(body), slides, true, res,
                 [&](output::ReadFile &read, const host::Deadline &deadline, Response &answer) {
                     std::vector<OutputFile> files;
                     if (Draw(read, {upload, slides}, *target, deadline, StemOf(name), files, answer))
                         AnswerFiles(answer, std::move(files), StemOf(name));
                 });
}

// The conversion server's form: each of its files drawn as a PDF (or
// PDF/A-2b) of the slides asked for, answered as the form asks.
void RouteTable::Routes::ConvertForm(const Request &req, const Body &body, Response &res, FormRoute route) {
    std::vector<FormPart> parts;
    ConversionForm form;
    std::string reason;
    if (!ParseForm(req.get_header_value("Content-Type"),
                   std::string_view(reinterpret_cast<const char *>(body.data()), body.size()), FormLimits{}, parts,
                   reason) ||
        !ReadConversionForm(route, parts, req.headers, form, reason)) {
        Malformed(res, reason);
        return;
    }
    const convert::Target target = form.archival ? convert::Target::Pdfa : convert::Target::Pdf;
    std::vector<DrawnPdf> pdfs;
    for (const ConversionForm::Document &document : form.documents) {
        const Body upload(document.content.begin(), document.content.end());
        const bool drawn = WithDocument(document.name, upload, form.slides, true, res,
                                        [&](output::ReadFile &read, const host::Deadline &deadline, Response &answer) {
                                            std::vector<OutputFile> files;
                                            if (!Draw(read, {upload, form.slides}, target, deadline,
                                                      StemOf(document.name), files, answer))
                                                return;
                                            pdfs.push_back({document.name, std::move(files.at(0).bytes)});
                                            answer.status = 200;
                                        });
        if (!drawn) return;
    }
    // Made one on a worker too: merging takes the memory of every PDF.
    ConversionAnswer answer;
    if (!gate_.Run([&] { answer = AnswerConversion(form, std::move(pdfs)); })) {
        metrics_.Refused();
        AnswerBusy(res);
        return;
    }
    if (!answer.failure.empty()) {
        Fail(res, host::Failure::CannotWrite, "the PDFs cannot be made one: " + answer.failure);
        return;
    }
    AnswerFile(res, {answer.name, std::move(answer.bytes)});
}

ExtractionServices RouteTable::Routes::Extraction() {
    ExtractionServices services;
    services.bodied = [this](ExtractionServices::BodyHandler handler) { return ReadingBody(std::move(handler)); };
    services.guarded = [this](Handler handler) { return Guarded(std::move(handler)); };
    services.withDocument = [this](const std::string &name, Body body, bool pictures, std::optional<double> timeout,
                                   Response &res, const ExtractionServices::Work &work, const FailureWork &failed) {
        WithDocument(
            name, std::move(body), {}, pictures, res,
            [&work](output::ReadFile &read, const host::Deadline &, Response &answer) {
                work(read, std::chrono::duration_cast<std::chrono::milliseconds>(documentReadTime), answer);
            },
            failed, timeout);
    };
    services.version = "ppt95 " + options_.version;
    return services;
}

void RouteTable::Routes::Add(Listener &server) {
    // The extraction routes are routed here, before the library would.
    server.set_pre_routing_handler([this, extraction = MakeExtractionRouter(Extraction())](const Request &req,
                                                                                       Response &res) {
        if (Admit(req, res) == httplib::Server::HandlerResponse::Handled) return httplib::Server::HandlerResponse::Handled;
        return extraction(req, res) ? httplib::Server::HandlerResponse::Handled
                                    : httplib::Server::HandlerResponse::Unhandled;
    });
    server.OnAnswer([this](const Request &req, const Response &res) { Log(req, res); });
    server.OnBodyRoute(BodyRouteStatus);
    server.OnRefusal([this](const std::string &path, int status) {
        try {
            metrics_.Request(RouteOf(path), status, 0, 0, 0);
        } catch (...) {
        }
    });
    // The library's own refusals (an unknown route or method, a request
    // line it cannot parse) say what they are.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const Request &req, Response &res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        switch (res.status) {
            case 404:
            case 405:
                if (RouteOf(req.path) == "other") {
                    Answer(res, 404, "no such route: " + CleanText(req.path, kMaxQuotedBytes) + "\n", kTextType);
                } else {
                    Answer(res, 405, req.method + " is not a method of " + req.path + "\n", kTextType);
                }
                break;
            default: Answer(res, res.status, "the request is malformed\n", kTextType);
        }
        return httplib::Server::HandlerResponse::Handled;
    }));
    // What escapes the handlers' own guard: the library's routing.
    server.set_exception_handler([](const Request &, Response &res, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc &) {
            OutOfMemory(res);
        } catch (...) {
            Fail(res, host::Failure::Internal, host::FailureMessage(host::Failure::Internal));
        }
    });

    server.Post("/convert", Bodied([this](const Request &req, Body &body, Response &res) { Convert(req, body, res); }));
    server.Post(kFormRoute, Bodied([this](const Request &req, Body &body, Response &res) {
                    ConvertForm(req, body, res, FormRoute::Current);
                }));
    server.Post(kOlderFormRoute, Bodied([this](const Request &req, Body &body, Response &res) {
                    ConvertForm(req, body, res, FormRoute::Older);
                    if (res.status >= 400) Answer(res, res.status, OlderErrorBody(res.body), kJsonType);
                }));

    const std::string version = "ppt95 " + options_.version;
    server.Get("/version",
               Guarded([version](const Request &, Response &res) { Answer(res, 200, version + "\n", kTextType); }));
    server.Get(kHealthRoute, Guarded([](const Request &, Response &res) { Answer(res, 200, HealthBody(), kJsonType); }));
    server.Get("/ping", Guarded([](const Request &, Response &res) { res.status = 200; }));
    server.Get("/metrics", Guarded([this](const Request &, Response &res) {
        Answer(res, 200, metrics_.Text(gate_), "text/plain; version=0.0.4; charset=utf-8");
    }));
}

// The floor holds up to 16 workers, where 4 per worker also makes 64; 32 workers give 128.
size_t QueuedRequestsFor(size_t workers) { return std::max(kMinQueuedRequests, kQueuedPerWorker * workers); }

RouteTable::RouteTable(const ServeOptions &options, WorkGate &gate, Metrics &metrics, DrawingWorkers *drawing)
    : routes_(std::make_unique<Routes>(options, gate, metrics, drawing)) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Routes type to
// delete it.
RouteTable::~RouteTable() = default;

void RouteTable::AddTo(Listener &server) { routes_->Add(server); }

}  // namespace ppt95::server
