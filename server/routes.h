// The routes of the service, each a handler over the document model: the
// text-extraction interface (/tika, /rmeta, /meta, /detect/stream, /unpack),
// the conversion interface (/forms/libreoffice/convert, the older
// /convert/office and /ping; server/conversion_routes.h) and our own
// /convert, /health, /metrics and /version.
#pragma once

#include <memory>

#include <httplib.h>

#include "server/listener.h"
#include "server/metrics.h"
#include "server/serve_options.h"
#include "server/work_gate.h"

namespace ppt95::server {

class DrawingWorkers;

// Requests waiting for a worker before more are refused: enough for a
// balancer's burst, few enough that a refused client retries elsewhere soon.
size_t QueuedRequestsFor(size_t workers);

// The routes and what they share; it outlives the server it is added to.
class RouteTable {
public:
    // `drawing`: the processes the documents are drawn in; none draws them on
    // the request's worker thread.
    RouteTable(const ServeOptions &options, WorkGate &gate, Metrics &metrics, DrawingWorkers *drawing = nullptr);
    ~RouteTable();
    RouteTable(const RouteTable &) = delete;
    RouteTable &operator=(const RouteTable &) = delete;

    // Adds every route, the bearer-token check, the metrics of every answer
    // and the catch of anything a handler throws.
    void AddTo(Listener &server);

private:
    class Routes;
    std::unique_ptr<Routes> routes_;
};

}  // namespace ppt95::server
