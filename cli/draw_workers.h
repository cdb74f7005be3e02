// Drawing many files at once, each worker a process of its own. The drawing
// libraries keep their font caches for the whole process and are not safe to
// draw with on several threads at full speed (render/glyph_lock.h); processes
// forked before the batch starts share nothing, and a worker that dies takes
// only its own file with it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cli/batch.h"

namespace ppt95::cli {

class DrawWorkers {
public:
    // Forks `count` workers, each running `work` on the files it is given by
    // index into `paths`. Call before any other thread of the run starts.
    DrawWorkers(size_t count, FileWork work, const std::vector<std::string> &paths);
    ~DrawWorkers();
    DrawWorkers(const DrawWorkers &) = delete;
    DrawWorkers &operator=(const DrawWorkers &) = delete;

    // The file worked on by an idle worker; safe to call from many threads.
    Outcome Run(size_t index, const std::string &path);

    struct Worker;

private:
    std::unique_ptr<Worker> Take();
    void Give(std::unique_ptr<Worker> worker);
    void Forget(const Worker &worker);
    std::unique_ptr<Worker> Start();

    FileWork work_;
    const std::vector<std::string> &paths_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> idle_;
    std::vector<int> parentEnds_;  // of every worker's pipes, closed in each new worker
};

// Outcomes through a pipe: what the printer of the batch needs, the report
// and warning lines made in the worker.
std::string EncodeOutcome(const Outcome &outcome);
bool DecodeOutcome(const std::string &bytes, Outcome &outcome);

}  // namespace ppt95::cli
