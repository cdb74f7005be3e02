// JSON values shared by the output formats (internal to host/output).
// Every document and every report line follows one convention: keys in
// camelCase, the file under "file", counts under "...Count" where the plain
// name holds a list, and "schemaVersion" first (schema/ppt95.schema.json).
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "host/identify.h"
#include "host/model/document.h"

namespace ppt95::output {

using Json = nlohmann::ordered_json;

// The version of the JSON shape; it rises with any change to a key
// (2: info's masterCount, beside the deprecated masters).
inline constexpr int kSchemaVersion = 2;
inline constexpr const char *kSchemaVersionKey = "schemaVersion";

// An object that starts with the schema version.
Json VersionedObject();

// Compact, one line; bytes that are not UTF-8 become U+FFFD instead of failing.
std::string DumpLine(const Json &value);

// Names of files as JSON keep the bytes of names that are not UTF-8 (old
// archives in Windows-1252): `key` stays text, with U+FFFD where bytes are
// not UTF-8, and only then `key` + "Bytes", after it, holds the name's bytes
// in base64, so that a consumer can map the record back to its file.
Json WithNameBytes(Json object, const std::string &key, const std::string &name);
// For a list of names under `key`: when any is not UTF-8, `key` + "Bytes"
// holds every name's bytes in base64, in the same order.
Json WithNamesBytes(Json object, const std::string &key, const std::vector<std::string> &names);

// The identification's facts, without the file: {"kind", "name", "pronom",
// "byteOrder", "slideCount", "codePage", "storage", "detail"}, those that
// do not apply left out.
Json IdentificationJson(const identify::Identification &identification);
const char *ByteOrderName(model::ByteOrder order);  // "little-endian", "big-endian"

// The JSON key of a standard property: "last author" is "lastAuthor", and
// the counts the file stores end in "Count" ("slides" is "slideCount"),
// since the plain plural is a list everywhere else.
std::string PropertyKey(const std::string &name);

}  // namespace ppt95::output
