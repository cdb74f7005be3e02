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
        .Text(request.folder)
        .Text(request.stem)
        .Text(std::to_string(request.deadline.seconds()))
        .Text(left ? std::to_string(*left) : std::string());
    return writer.bytes();
}

std::string EncodeResult(const render::ConvertResult &result) {
    std::vector<std::string> files;
    for (const std::filesystem::path &file : result.files) files.push_back(file.string());
    return MessageWriter().Number(result.outOfTime ? 1 : 0).Text(result.error).Texts(files).bytes();
}

bool DecodeResult(const std::string &bytes, render::ConvertResult &result) {
    MessageReader reader(bytes);
    uint64_t outOfTime = 0;
    std::vector<std::string> files;
    if (!reader.Number(outOfTime) || !reader.Text(result.error) || !reader.Texts(files) || !reader.AtEnd()) return false;
    result.outOfTime = outOfTime != 0;
    result.files.assign(files.begin(), files.end());
    return true;
}

render::ConvertResult DrawRead(const output::ReadFile &read, const DrawRequest &request) {
    render::ConvertOptions options;
    options.target = request.target;
    options.deadline = request.deadline;
    options.deckSlides = read.result.listedSlides.value_or(static_cast<int>(read.document.slides.size()));
    return render::Convert(read.document, request.folder, request.stem, options);
}

// In the worker: the upload read again and drawn.
std::string DrawTask(const std::string &bytes) {
    MessageReader reader(bytes);
    DrawRequest request;
    std::string body, budget, left;
    uint64_t target = 0;
    render::ConvertResult result;
    if (!reader.Text(request.name) || !reader.Text(body) || !reader.Text(request.slides) || !reader.Number(target) ||
        !reader.Text(request.folder) || !reader.Text(request.stem) || !reader.Text(budget) || !reader.Text(left) ||
        !reader.AtEnd()) {
        result.error = "internal error: a drawing request could not be read";
        return EncodeResult(result);
    }
    try {
        request.target = render::Target(target);
        request.deadline = left.empty() ? host::Deadline() : host::Deadline::Remaining(std::stod(budget), std::stod(left));
        Body upload(body.begin(), body.end());
        body = std::string();
        const output::ReadFile read = ReadUpload(request.name, std::move(upload), request.slides, true, request.deadline);
        if (read.result.failed()) {
            result.error = read.result.reason;
            result.outOfTime = read.result.failure == output::Failure::TimedOut;
            return EncodeResult(result);
        }
        result = DrawRead(read, request);
    } catch (const std::bad_alloc &) {
        result.error = host::kOutOfMemoryReason;
    } catch (const std::exception &error) {
        result.error = std::string("internal error: ") + error.what();
    }
    return EncodeResult(result);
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

render::ConvertResult DrawingWorkers::Draw(const DrawRequest &request) {
    const output::WorkerProcesses::Answer answer = processes_.Run(EncodeRequest(request));
    render::ConvertResult result;
    if (answer.bytes && DecodeResult(*answer.bytes, result)) return result;
    result.files.clear();
    result.error = "internal error: " + (answer.bytes ? std::string("a drawing worker's answer could not be read") : answer.ended);
    return result;
}

}  // namespace ppt95::server
