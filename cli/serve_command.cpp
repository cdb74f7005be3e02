// ppt95 serve [--listen HOST:PORT] [--workers N] [--max-body SIZE] [--timeout S] [--token FILE]
#include <memory>
#include <string>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "server/serve_options.h"
#include "server/service.h"

namespace ppt95::cli {
namespace {

// The options as typed. The address and the body size stay text until ServeOptionsOf parses them,
// which lets it print its own message for a bad one.
struct ServeArguments {
    std::string listen = server::kDefaultListen;
    size_t workers = 0;
    std::string maxBody = server::kDefaultMaxBody;
    double timeout = server::kDefaultTimeout;
    std::string tokenFile;
};

constexpr const char *kServeHelp =
    "Serves presentations over HTTP to the clients of text-extraction and conversion servers, which then "
    "read PowerPoint 95 by changing one URL. Each request carries one document in its body, which stays in "
    "memory; no request names a file on the server. SIGTERM or SIGINT stops accepting, answers every request "
    "accepted, then exits with 0; a second signal ends it at once.";

constexpr const char *kStatusesHelp =
    "Statuses:\n"
    "  200  the answer\n"
    "  204  PUT /unpack of a presentation without pictures\n"
    "  400  a malformed request, with its reason (and framing a proxy could read otherwise, such as\n"
    "       Content-Length with Transfer-Encoding)\n"
    "  401  without \"Authorization: Bearer\" and the token of --token (GET /health needs none)\n"
    "  404  no such route; 405: the route takes another method (a body sent to either is not read)\n"
    "  413  a body over --max-body, announced or chunked\n"
    "  414  a request line over 8 KiB\n"
    "  415  what is not PowerPoint 95, or a body with a Content-Encoding\n"
    "  422  a presentation that cannot be read, that takes longer than --timeout, or that has none\n"
    "       of the slides asked for (X-Ppt95-Failure names the failure, as --report does)\n"
    "  431  a header line over 8 KiB, more than 100 header fields or a header section over 64 KiB\n"
    "  500  an output that cannot be written, or a fault of the server's own\n"
    "  501  a transfer coding other than chunked\n"
    "  503  with Retry-After: every worker busy and the queue full, no more connections fit, or a\n"
    "       request ran out of memory";

constexpr const char *kRoutesHelp =
    "Routes:\n"
    "  PUT /tika                  by Accept: the slides' text (text/plain), XHTML (text/html,\n"
    "                             text/xml: a <div class=\"slide\"> per slide) or JSON; also\n"
    "                             /tika/{text,html,xml,body,ignore} (JSON), /tika/main, POST /tika/form\n"
    "  PUT /meta, /meta/KEY       the metadata (\"dc:title\", \"meta:page-count\", ...) as CSV, or JSON\n"
    "                             for Accept: application/json; POST /meta/form\n"
    "  PUT /rmeta[/text]          [ {metadata..., \"X-TIKA:content\"}, an entry per picture ]\n"
    "  PUT /unpack[/all]          the pictures as ZIP, or tar for Accept: application/x-tar\n"
    "                             (204 when there are none); /all adds __TEXT__, __METADATA__\n"
    "  PUT /detect/stream         the media type, by content\n"
    "  GET /parsers, /detectors, /mime-types  what reads and names documents here\n"
    "  POST /forms/libreoffice/convert  multipart \"files\": the PDF, a ZIP of PDFs for several,\n"
    "                             one PDF with merge=true; fields nativePageRanges (slides),\n"
    "                             pdfa=PDF/A-2b or PDF/A-3b; Gotenberg-Output-Filename names it\n"
    "  POST /convert/office       the same files merged into one PDF; pageRanges, resultFilename\n"
    "  POST /convert?to=KIND&slides=LIST  the body drawn as KIND (as convert --to; a ZIP when\n"
    "                             there are several files, as png and svg give)\n"
    "  GET /tika, /version, /health (without the token), /ping, /metrics (Prometheus text)\n"
    "Example:\n"
    "  $ ppt95 serve --workers 4 &\n"
    "  $ curl -T deck.ppt http://127.0.0.1:9995/tika\n"
    "  $ curl -F files=@deck.ppt http://127.0.0.1:9995/forms/libreoffice/convert -o deck.pdf";

// The options read into what the server takes; false with the reason printed.
bool ServeOptionsOf(const ServeArguments &arguments, server::ServeOptions &options) {
    // Filled by whichever step below fails, and printed straight away. On a false return the
    // options may be half filled, so the caller must not use them.
    std::string error;
    // Splits the address into host and port and stores both in the options.
    if (!server::ParseListen(arguments.listen, options.host, options.port, error)) {
        std::fprintf(stderr, "ppt95 serve: --listen %s: %s\n", arguments.listen.c_str(), error.c_str());
        return false;
    }
    // The parser of sizes gives no reason, only a value or nothing, so the message with examples
    // is written here.
    const std::optional<size_t> maxBody = server::ParseByteSize(arguments.maxBody);
    if (!maxBody) {
        std::fprintf(stderr, "ppt95 serve: --max-body %s: give a size such as 256M, 64K or 1G\n",
                     arguments.maxBody.c_str());
        return false;
    }
    options.maxBody = *maxBody;
    // Passed on unchanged, 0 included, as is the timeout; what 0 means is left to the server.
    options.workers = arguments.workers;
    options.timeout = arguments.timeout;
    // The token file is read only when one was named. Otherwise the token keeps the value it was
    // created with.
    if (!arguments.tokenFile.empty() && !server::ReadToken(arguments.tokenFile, options.token, error)) {
        std::fprintf(stderr, "ppt95 serve: --token: %s\n", error.c_str());
        return false;
    }
    options.version = PPT95_VERSION;
    return true;
}

}  // namespace

void SetUpServeCommand(CLI::App &command, int &exitCode) {
    auto arguments = std::make_shared<ServeArguments>();
    command.add_option("--listen", arguments->listen,
                       std::string("Address and port to listen on (default ") + server::kDefaultListen +
                           "; 0.0.0.0:PORT: every address)")
        ->default_val(server::kDefaultListen)
        ->option_text("HOST:PORT");
    command.add_option("--workers", arguments->workers,
                       "Documents read or drawn at once (default 0: one per core)")
        ->default_val(0)
        ->option_text("N");
    command.add_option("--max-body", arguments->maxBody,
                       std::string("Largest request body, as 256M, 64K or 1G (default ") + server::kDefaultMaxBody + ")")
        ->default_val(server::kDefaultMaxBody)
        ->option_text("SIZE");
    command.add_option("--timeout", arguments->timeout,
                       "Seconds to read and draw one document before it fails with 422 (default " +
                           CLI::detail::to_string(server::kDefaultTimeout) + "; 0: no budget)")
        ->default_val(server::kDefaultTimeout)
        ->check(CLI::NonNegativeNumber)
        ->option_text("S");
    command.add_option("--token", arguments->tokenFile,
                       "Require \"Authorization: Bearer TOKEN\" on every request, TOKEN the first line of FILE")
        ->option_text("FILE");
    command.footer(HelpFooter(kServeHelp, std::string(kStatusesHelp) + "\n\n" + kRoutesHelp, kServeExitCodesHelp));
    command.callback([arguments, &exitCode] {
        server::ServeOptions options;
        if (!ServeOptionsOf(*arguments, options)) {
            exitCode = kExitUsage;
            return;
        }
        exitCode = server::Serve(options);
    });
}

}  // namespace ppt95::cli
