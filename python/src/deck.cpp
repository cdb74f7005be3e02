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

identify::Identification IdentifySource(const Source &source) {
    py::gil_scoped_release released;
    if (source.path) return identify::Identify(*source.path);
    return identify::IdentifyBytes(*source.bytes);
}

model::LoadResult LoadSource(const Source &source, const model::LoadOptions &options) {
    py::gil_scoped_release released;
    if (source.path) return model::Load(*source.path, options);
    return model::LoadBytes(*source.bytes, options);
}

}  // namespace ppt95::python
