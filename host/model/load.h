// Loading a presentation into the document model: the filter's pass over
// the slides asked for, from a file the opener (host/opener.h) opened and
// found to be PowerPoint 95. Loads share nothing, so files load in parallel.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/deadline.h"
#include "host/model/document.h"
#include "host/opener.h"

namespace ppt95::model {

// The one failure type of reading a file (host/opener.h).
using Failure = host::Failure;

// What one document's model may hold of text, points and slide items unless
// told otherwise: far more than any real deck, far less than a hostile file
// repeating its master on every slide could ask for.
inline constexpr size_t kDefaultMemoryLimit = size_t{1} << 30;
// The environment variable that lowers or raises it for every load (a size in bytes).
inline constexpr const char *kMemoryLimitVariable = "PPT95_MEMORY_LIMIT";

struct LoadOptions {
    std::vector<int> slides;    // 1-based slide numbers in the order wanted; empty: every slide
    bool pictureData = true;    // read the pictures' bytes
    std::string storage;        // overrides the storage the opener found to hold "PowerPoint Document"
    std::optional<size_t> memoryLimit;  // bytes; empty: kMemoryLimitVariable, else kDefaultMemoryLimit
    host::Deadline deadline;    // past it the load fails as TimedOut; none by default
};

struct LoadResult {
    Failure failure = Failure::None;
    std::string reason;         // one line for a person, without the file name
    Document document;          // complete when failure is None
};

// Reads a file the opener found readable; any other fails as the opener said.
LoadResult Load(const host::OpenedFile &opened, const LoadOptions &options = {});
// Opens and reads a file, or the bytes of a whole file.
LoadResult Load(const std::filesystem::path &file, const LoadOptions &options = {});
LoadResult LoadBytes(const std::vector<uint8_t> &bytes, const LoadOptions &options = {});

// The highest slide number there can be: sections are counted in 16 bits.
inline constexpr int kMaxSlideNumber = 65535;

// "5,2-3" -> {5, 2, 3}; "-3" -> {1, 2, 3}; "40-" runs to `lastSlide`, the
// deck's last slide. An empty list on a malformed text, with `error` set.
std::vector<int> ParseSlideList(const std::string &text, std::string &error, int lastSlide = kMaxSlideNumber);

}  // namespace ppt95::model
