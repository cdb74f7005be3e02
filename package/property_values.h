// The document's properties as a package's metadata writes them.
#pragma once

#include <optional>
#include <string>

#include "host/model/document.h"

namespace ppt95::package {

// A count (words, notes, ...) that a 32-bit field holds.
std::optional<int64_t> CountOf(const model::Property *property);

}  // namespace ppt95::package
