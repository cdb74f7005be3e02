// The document's properties as a package's metadata writes them.
#pragma once

#include <optional>
#include <string>

#include "host/model/document.h"

namespace ppt95::package {

// The value as text: strings as they are, numbers in decimal, times in ISO 8601.
std::string TextOf(const model::Property::Value &value);

// A standard property by the model's name, or null.
const model::Property *Standard(const model::Document &document, const char *name);

// A count (words, notes, ...) that a 32-bit field holds.
std::optional<int64_t> CountOf(const model::Property *property);

}  // namespace ppt95::package
