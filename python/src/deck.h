// The extension's side of a presentation: where it comes from, and loading
// and identifying it with Python's interpreter lock released, so that
// threads reading different files run in parallel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/identify.h"
#include "host/model/load.h"

namespace ppt95::python {

// What the caller opened: a file on disk, or the bytes of a whole file.
struct Source {
    std::string name;                                   // names the file in every message
    std::optional<std::filesystem::path> path;
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // shared by the loads of one presentation
};

Source SourceFromPath(const std::filesystem::path &path);
Source SourceFromBytes(std::vector<uint8_t> bytes, std::string name);

// Both release the interpreter lock for as long as they run.
identify::Identification IdentifySource(const Source &source);
model::LoadResult LoadSource(const Source &source, const model::LoadOptions &options);

}  // namespace ppt95::python
