#include "deck.h"

#include <pybind11/pybind11.h>

#include <array>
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

namespace {

struct FailureEntry {
    model::Failure failure;
    const char *name;
};

constexpr std::array kFailureNames{
    FailureEntry{model::Failure::None, "none"},
    FailureEntry{model::Failure::Missing, "missing"},
    FailureEntry{model::Failure::Unreadable, "unreadable"},
    FailureEntry{model::Failure::NotCompoundFile, "not-compound-file"},
    FailureEntry{model::Failure::NoPresentationStream, "no-presentation-stream"},
    FailureEntry{model::Failure::LaterPowerPoint, "later-powerpoint"},
    FailureEntry{model::Failure::OlderPowerPoint, "older-powerpoint"},
    FailureEntry{model::Failure::Encrypted, "encrypted"},
    FailureEntry{model::Failure::CannotOpen, "cannot-open"},
};

}  // namespace

const char *FailureName(model::Failure failure) {
    for (const FailureEntry &entry : kFailureNames) {
        if (entry.failure == failure) return entry.name;
    }
    return "cannot-open";
}

}  // namespace ppt95::python
