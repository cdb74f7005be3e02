// The text-extraction routes as that interface's server documents them:
// /tika (and its handler and form variants), /meta, /meta/{field}, /rmeta,
// /unpack, /unpack/all, /detect/stream and the lists of what is parsed and
// detected, each in the formats its Accept header asks for.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <httplib.h>

#include "host/output/file_result.h"
#include "server/drawing_workers.h"

namespace ppt95::server {

// What the route table lends the extraction routes.
struct ExtractionServices {
    using BodyHandler = std::function<void(const httplib::Request &, Body &, httplib::Response &)>;
    // What a route does with a document that reads, and how long reading it took.
    using Work = std::function<void(output::ReadFile &, std::chrono::milliseconds readTime, httplib::Response &)>;
    // How a route answers a document that does not read (the server's own
    // states, a busy server or memory run out, are answered for it).
    using FailureWork = std::function<void(const output::ReadFile &, httplib::Response &)>;

    // A handler of the body, read whole and held to the limit, guarded as below.
    std::function<httplib::Server::Handler(BodyHandler)> bodied;
    // A handler whatever it throws is answered for, never the end of the process.
    std::function<httplib::Server::Handler(httplib::Server::Handler)> guarded;
    // Reads the body on a worker under the document's budget (shortened to
    // `timeout` seconds when given) and runs `work` on it there, or
    // `failed`; the warnings go into the headers.
    std::function<void(const std::string &name, Body body, bool pictures, std::optional<double> timeout,
                       httplib::Response &, const Work &, const FailureWork &failed)>
        withDocument;
    std::string version;  // "ppt95 X.Y.Z"
};

// The metrics' label of an extraction route ("/meta/{field}" for any field);
// empty for any other path.
std::string ExtractionRouteLabel(const std::string &path);

// For a request that may carry a body: 0 when an extraction route reads it,
// 405 when the path is an extraction route's but not for that method, -1
// when it is no extraction route's.
int ExtractionBodyStatus(const std::string &method, const std::string &path);

// Answers a request when it is one of an extraction route's, and says so.
// The route table calls it before the HTTP library routes a request, whose
// matching would take a long path's length in stack.
using ExtractionRouter = std::function<bool(const httplib::Request &, httplib::Response &)>;
ExtractionRouter MakeExtractionRouter(ExtractionServices services);

}  // namespace ppt95::server
