// convert -j's files drawn each in a worker process of its own
// (host/output/worker_processes.h): the drawing libraries' font caches are
// shared by every thread of a process, and a worker that dies fails only its
// own file.
#pragma once

#include <string>
#include <vector>

#include "cli/batch.h"
#include "host/output/worker_processes.h"

namespace ppt95::cli {

class DrawWorkers {
public:
    // Forks `count` workers, each running `work` on the files it is given by
    // index into `paths`. Call before any other thread of the run starts.
    DrawWorkers(size_t count, const FileWork &work, const std::vector<std::string> &paths);

    // The file worked on by an idle worker; safe to call from many threads.
    Outcome Run(size_t index, const std::string &path);

private:
    output::WorkerProcesses processes_;
};

// Outcomes through a pipe: what the printer of the batch needs, the report
// and warning lines made in the worker.
std::string EncodeOutcome(const Outcome &outcome);
bool DecodeOutcome(const std::string &bytes, Outcome &outcome);

}  // namespace ppt95::cli
