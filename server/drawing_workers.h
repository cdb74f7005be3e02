// The documents the routes draw, drawn in worker processes of their own
// (host/output/worker_processes.h): the drawing libraries' font caches are
// shared by every thread of a process and can only be drawn with from one
// thread at a time (render/glyph_lock.h), and a worker that dies fails only
// its own request. Each worker reads the upload again (a small part of
// drawing it) rather than be handed the model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/deadline.h"
#include "host/output/file_result.h"
#include "host/output/worker_processes.h"
#include "convert/conversion.h"
#include "host/sink/sink.h"

namespace ppt95::server {

using Body = std::vector<uint8_t>;

// An upload read as every route reads it: its slides (each once), its
// pictures' data when asked for.
output::ReadFile ReadUpload(const std::string &name, Body body, const std::string &slides, bool pictures,
                            const host::Deadline &deadline);
// A slide list names each slide once: a list that repeats itself would draw
// the same slides without end within the rules.
std::vector<int> EachOnce(const std::vector<int> &slides);

struct DrawRequest {
    std::string name;             // the upload's
    const Body *body = nullptr;
    std::string slides;           // as asked
    convert::Target target = convert::Target::Pdf;
    std::string stem;             // of the files' names
    host::Deadline deadline;
};

// A conversion held in memory: the files never touch the disk.
struct Drawn {
    convert::Result result;
    std::vector<sink::MemoryFile> files;
};

// The upload read and converted in this process.
Drawn DrawRead(const output::ReadFile &read, const DrawRequest &request);

class DrawingWorkers {
public:
    // `count` workers, forked now: before the server starts its threads.
    explicit DrawingWorkers(size_t count);

    // The files drawn, or why not.
    Drawn Draw(const DrawRequest &request);

private:
    output::WorkerProcesses processes_;
};

}  // namespace ppt95::server
