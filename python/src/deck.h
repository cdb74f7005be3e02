// The extension's side of a presentation: where it comes from, and opening
// and reading it through the command's opener and reader with Python's
// interpreter lock released, so that threads reading different files run in
// parallel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/deadline.h"
#include "host/opener.h"
#include "host/output/file_result.h"

namespace ppt95::python {

// What the caller opened: a file on disk, or the bytes of a whole file.
struct Source {
    std::string name;                                   // names the file in every message
    std::optional<std::filesystem::path> path;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
};

Source SourceFromPath(const std::filesystem::path &path);
Source SourceFromBytes(std::vector<uint8_t> bytes, std::string name);

// Both release the interpreter lock for as long as they run. The opened file
// is read by one load at a time (the package's presentation holds a lock).
std::shared_ptr<host::OpenedFile> OpenSource(const Source &source);
output::ReadFile ReadSource(const Source &source, const host::OpenedFile &opened, const std::vector<int> &slides,
                            bool pictureData, const host::Deadline &deadline = {});

}  // namespace ppt95::python
