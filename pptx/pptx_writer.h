// The document model as an Office Open XML presentation (.pptx): one
// package per document, every slide with its objects as editable shapes
// and text, the pictures as the document stores them, the properties.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/model/document.h"

namespace ppt95::pptx {

struct PackageResult {
    std::string bytes;                   // the whole package; empty when it could not be made
    std::map<std::string, int> leftOut;  // what the package does not hold, by kind, with counts
    std::string error;                   // one line, empty on success
};

// The package of the document's slides (those the model holds, in its order).
PackageResult PresentationPackage(const model::Document &document);

struct WriteResult {
    std::map<std::string, int> leftOut;
    std::string error;  // empty when `file` was written whole
};

// Writes the package to `file` under a temporary name, renamed when complete.
WriteResult WritePresentation(const model::Document &document, const std::filesystem::path &file);

}  // namespace ppt95::pptx
