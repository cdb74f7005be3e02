#include "server/drawing_workers.h"

#include <exception>
#include <set>

#include "host/opener.h"
#include "host/routine_guard.h"
#include "host/model/load.h"

namespace ppt95::server {
namespace {

using output::MessageReader;
using output::MessageWriter;

std::string EncodeRequest(const DrawRequest &request) {
    const std::optional<double> left = request.deadline.Left();
    MessageWriter writer;
    writer.Text(request.name)
        .Text(std::string(request.body->begin(), request.body->end()))
        .Text(request.slides)
        .Number(uint64_t(request.target))
        .Text(request.stem)
        .Text(std::to_string(request.deadline.seconds()))
        .Text(left ? std::to_string(*left) : std::string());
    return writer.bytes();
}

std::string EncodeResult(const Drawn &drawn) {
    std::vector<std::string> names, contents;
    for (const sink::MemoryFile &file : drawn.files) {
        names.push_back(file.name);
        contents.push_back(file.bytes);
    }
    return MessageWriter()
        .Number(uint64_t(drawn.result.failure))
        .Text(drawn.result.reason)
        .Texts(names)
        .Texts(contents)
        .bytes();
}

bool DecodeResult(const std::string &bytes, Drawn &drawn) {
    MessageReader reader(bytes);
    uint64_t failure = 0;
    std::vector<std::string> names, contents;
    if (!reader.Number(failure) || failure > uint64_t(host::Failure::Internal) || !reader.Text(drawn.result.reason) ||
        !reader.Texts(names) || !reader.Texts(contents) || !reader.AtEnd() || names.size() != contents.size())
        return false;
    drawn.result.failure = host::Failure(failure);
    for (size_t index = 0; index < names.size(); ++index) {
        drawn.result.files.emplace_back(names[index]);
        drawn.files.push_back({std::move(names[index]), std::move(contents[index])});
    }
    return true;
}

Drawn Failed(host::Failure failure, std::string reason) {
    Drawn drawn;
    drawn.result.failure = failure;
    drawn.result.reason = std::move(reason);
    return drawn;
}

// In the worker: the upload read again and drawn.
std::string DrawTask(const std::string &bytes) {
    MessageReader reader(bytes);
    DrawRequest request;
    std::string body, budget, left;
    uint64_t target = 0;
    if (!reader.Text(request.name) || !reader.Text(body) || !reader.Text(request.slides) || !reader.Number(target) ||
        !reader.Text(request.stem) || !reader.Text(budget) || !reader.Text(left) || !reader.AtEnd() ||
        target >= convert::kTargets.size())
        return EncodeResult(Failed(host::Failure::Internal, "internal error: a drawing request could not be read"));
    try {
        request.target = convert::Target(target);
        request.deadline = left.empty() ? host::Deadline() : host::Deadline::Remaining(std::stod(budget), std::stod(left));
        Body upload(body.begin(), body.end());
        body = std::string();
        const output::ReadFile read = ReadUpload(request.name, std::move(upload), request.slides, true, request.deadline);
        if (read.result.failed()) return EncodeResult(Failed(read.result.failure, read.result.reason));
        return EncodeResult(DrawRead(read, request));
    } catch (const std::bad_alloc &) {
        return EncodeResult(Failed(host::Failure::ReadFailed, host::kOutOfMemoryReason));
    } catch (const std::exception &error) {
        return EncodeResult(Failed(host::Failure::Internal, std::string("internal error: ") + error.what()));
    }
}

}  // namespace

std::vector<int> EachOnce(const std::vector<int> &slides) {
    std::vector<int> once;
    std::set<int> seen;
    for (int slide : slides) {
        if (seen.insert(slide).second) once.push_back(slide);
    }
    return once;
}

output::ReadFile ReadUpload(const std::string &name, Body body, const std::string &slides, bool pictures,
                            const host::Deadline &deadline) {
    const host::OpenedFile opened = host::OpenBytes(std::move(body));
    std::vector<int> selected;
    if (!slides.empty()) {
        std::string error;
        selected = EachOnce(
            model::ParseSlideList(slides, error, opened.identification.slides.value_or(model::kMaxSlideNumber)));
    }
    return output::ReadOpened(name, opened, selected, pictures, deadline);
}

// The workers end with the server only: a signal to its process group stops
// the server, which finishes the requests it has begun with them.
DrawingWorkers::DrawingWorkers(size_t count)
    : processes_(count, DrawTask, output::WorkerProcesses::Signals::EndWithTheProgram) {}

Drawn DrawRead(const output::ReadFile &read, const DrawRequest &request) {
    convert::Options options;
    options.target = request.target;
    options.deadline = request.deadline;
    options.deckSlides = read.result.listedSlides.value_or(static_cast<int>(read.document.slides.size()));
    Drawn drawn;
    sink::MemorySink memory;
    drawn.result = convert::Convert(read.document, memory, request.stem, options);
    drawn.files = std::move(memory.files());
    return drawn;
}

Drawn DrawingWorkers::Draw(const DrawRequest &request) {
    const output::WorkerProcesses::Answer answer = processes_.Run(EncodeRequest(request));
    Drawn drawn;
    if (answer.bytes && DecodeResult(*answer.bytes, drawn)) return drawn;
    return Failed(host::Failure::Internal,
                  "internal error: " + (answer.bytes ? std::string("a drawing worker's answer could not be read") : answer.ended));
}

}  // namespace ppt95::server
