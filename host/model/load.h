// Loading a presentation into the document model: the filter's pass over
// the slides asked for, and the failures a person can act on. The caller
// identifies the file first (host/identify.h) and loads only what reads as
// PowerPoint 95. One Loader per file; loaders share nothing, so files load in parallel.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/model/document.h"

namespace ppt95::model {

// Why a file could not be read, from the outside in.
enum class Failure {
    None,
    Missing,              // no such file
    Unreadable,           // it exists but cannot be read
    NotCompoundFile,
    NoPresentationStream, // a compound file without "PowerPoint Document"
    LaterPowerPoint,      // PowerPoint 97 or later
    OlderPowerPoint,      // before PowerPoint 95
    Encrypted,
    CannotOpen,           // the filter could not open the document
    ReadFailed,           // reading stopped part way (memory ran out, or the memory limit was reached)
};

// What one document's model may hold of text, points and slide items unless
// told otherwise: far more than any real deck, far less than a hostile file
// repeating its master on every slide could ask for.
inline constexpr size_t kDefaultMemoryLimit = size_t{1} << 30;
// The environment variable that lowers or raises it for every load (a size in bytes).
inline constexpr const char *kMemoryLimitVariable = "PPT95_MEMORY_LIMIT";

struct LoadOptions {
    std::vector<int> slides;    // 1-based slide numbers in the order wanted; empty: every slide
    bool pictureData = true;    // read the pictures' bytes
    std::string storage;        // the storage that holds "PowerPoint Document" ("" the root; see identify.h)
    std::optional<size_t> memoryLimit;  // bytes; empty: kMemoryLimitVariable, else kDefaultMemoryLimit
};

struct LoadResult {
    Failure failure = Failure::None;
    std::string reason;         // one line for a person, without the file name
    Document document;          // complete when failure is None
};

LoadResult Load(const std::filesystem::path &file, const LoadOptions &options = {});
// The same over the bytes of a whole compound file.
LoadResult LoadBytes(const std::vector<uint8_t> &bytes, const LoadOptions &options = {});

// "5,2-3" -> {5, 2, 3}; an empty list on a malformed text, with `error` set.
std::vector<int> ParseSlideList(const std::string &text, std::string &error);

}  // namespace ppt95::model
