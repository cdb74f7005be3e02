#include "deck.h"

#include <pybind11/pybind11.h>

#include <utility>

namespace ppt95::python {

namespace py = pybind11;

Source SourceFromPath(const std::filesystem::path &path) {
    Source source;
    source.name = path.string();
    source.path = path;
    return source;
}

Source SourceFromBytes(std::vector<uint8_t> bytes, std::string name) {
    Source source;
    source.name = std::move(name);
    source.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    return source;
}

std::shared_ptr<host::OpenedFile> OpenSource(const Source &source) {
    // The caller must hold the lock; it is taken back on return or exception.
    py::gil_scoped_release released;
    if (source.path) return std::make_shared<host::OpenedFile>(host::Open(*source.path));
    // Without a path the bytes must be set, as SourceFromBytes does.
    return std::make_shared<host::OpenedFile>(host::OpenBytes(*source.bytes));
}

output::ReadFile ReadSource(const Source &source, const host::OpenedFile &opened, const std::vector<int> &slides,
                            bool pictureData, const host::Deadline &deadline) {
    py::gil_scoped_release released;
    // Slides are asked for one by one: one that is not there is the caller's IndexError, not a failed file.
    return output::ReadOpened(source.name, opened, slides, pictureData, deadline, output::EmptySelection::Allowed);
}

}  // namespace ppt95::python
