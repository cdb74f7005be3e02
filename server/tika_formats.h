// What text-extraction clients expect of a document: its metadata under the
// Dublin Core and office names they already map ("dc:title", "meta:page-count",
// "dcterms:created", ...), its text as XHTML with a div per slide, and the
// media type of any bytes by their content.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/identify.h"
#include "host/model/document.h"

namespace ppt95::server {

inline constexpr const char *kPowerPointMediaType = "application/vnd.ms-powerpoint";

// Keys and values in order; a key may come more than once.
using Metadata = std::vector<std::pair<std::string, std::string>>;

// The document's properties under those names (user-defined ones as
// "custom:NAME"), its slide count and its media type; every value as text.
Metadata MetadataOf(const model::Document &document);

// One object: a key's value a string, or an array of strings where the key repeats.
nlohmann::ordered_json MetadataJson(const Metadata &metadata);

// An XHTML document: the metadata as <meta> elements, the title, and a
// <div class="slide"> per slide holding its own paragraphs.
std::string Xhtml(const model::Document &document, const Metadata &metadata);

// The media type of bytes so identified: PowerPoint's of every binary
// PowerPoint, OOXML's, a few common kinds by signature, else
// "application/octet-stream".
std::string MediaTypeOf(const identify::Identification &identification, std::string_view bytes);

}  // namespace ppt95::server
