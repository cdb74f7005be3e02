// JSON values shared by the output formats (internal to host/output).
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "host/identify.h"
#include "host/model/document.h"

namespace ppt95::output {

using Json = nlohmann::ordered_json;

// Compact, one line; bytes that are not UTF-8 become U+FFFD instead of failing.
std::string DumpLine(const Json &value);

Json IdentificationJson(const identify::Identification &identification);
const char *ByteOrderName(model::ByteOrder order);  // "little-endian", "big-endian"

}  // namespace ppt95::output
