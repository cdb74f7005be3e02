#include "server/service.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

#include "host/output/signal_thread.h"
#include "host/output/worker_processes.h"
#include "server/connection_pool.h"
#include "server/drawing_workers.h"
#include "server/listener.h"
#include "server/metrics.h"
#include "server/routes.h"
#include "server/work_gate.h"

namespace ppt95::server {
namespace {

// Connections held at once, idle ones included, and those waiting for a
// thread: well past what one machine's workers keep busy, bounded all the same.
constexpr size_t kConnectionThreads = 512;
constexpr size_t kPendingConnections = 1024;
constexpr size_t kMaxArenas = 64;
constexpr size_t kArenasPerWorker = 2;

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

// The first SIGTERM or SIGINT drains the listener; a second one ends the
// process at once, after removing what it was writing.
void StopOnSignal(Listener &listener) {
    output::TakeSignals(StopSignals(), [&listener, stopping = false](int number) mutable {
        if (stopping) {
            output::RemoveTemporariesInUse();
            ::_exit(output::kExitBySignal + number);
        }
        stopping = true;
        std::fprintf(stderr, "ppt95 serve: stopping: finishing the requests accepted\n");
        listener.Drain();
    });
}

// Each connection holds a descriptor: the soft limit (often 1,024) is raised
// to the hard one, so that the connections the pool holds and queues fit.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int Serve(const ServeOptions &options) {
    const sigset_t signals = StopSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client that goes away mid-answer is a failed write, not the end.
    ::signal(SIGPIPE, SIG_IGN);

    const size_t workers = options.workers != 0 ? options.workers : std::max(1u, std::thread::hardware_concurrency());
    // Allocator arenas in proportion to the workers, not one per connection
    // thread: documents are read on at most `workers` threads at once (the
    // others only receive bodies), and more arenas would only keep memory a
    // burst left behind; fewer make the threads wait on each other's locks.
    ::mallopt(M_ARENA_MAX, static_cast<int>(std::min<size_t>(kArenasPerWorker * workers, kMaxArenas)));
    RaiseDescriptorLimit();
    // Forked before the server's own threads start.
    DrawingWorkers drawing(workers);
    std::unique_ptr<WorkGate> gate;
    try {
        gate = std::make_unique<WorkGate>(workers, QueuedRequestsFor(workers));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ppt95 serve: cannot start %zu workers: %s\n", workers, error.what());
        return 1;
    }
    Metrics metrics;
    ConnectionPool pool(kConnectionThreads, kPendingConnections);
    ConnectionLimits limits;
    limits.maxBody = options.maxBody;
    Listener listener(pool, limits);
    RouteTable routes(options, *gate, metrics, &drawing);
    routes.AddTo(listener);

    int port = options.port;
    if (port == 0) {
        port = listener.bind_to_any_port(options.host);
    } else if (!listener.bind_to_port(options.host, port)) {
        port = -1;
    }
    if (port < 0) {
        std::fprintf(stderr, "ppt95 serve: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    listener.WidenBacklog();
    std::fprintf(stderr, "ppt95 serve: listening on %s:%d with %zu workers\n", options.host.c_str(), port, workers);
    std::fflush(stderr);

    StopOnSignal(listener);
    if (!listener.Run()) {
        // The listening socket failed: stop as if asked.
        std::fprintf(stderr, "ppt95 serve: the listening socket failed; stopping\n");
        listener.Drain();
    }
    pool.Shutdown();
    std::fprintf(stderr, "ppt95 serve: stopped\n");
    return 0;
}

}  // namespace ppt95::server
