// What text-extraction clients expect of a document: its metadata under the
// Dublin Core and office names they already map ("dc:title", "meta:page-count",
// "dcterms:created", ...) as JSON or CSV, its content as the XHTML and the
// text their parsers give for a presentation (a "slideShow" div of "slide"
// divs), and the media type of any bytes by their content.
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

// How CSV quotes: every field, lines ended by LF (the metadata route's), or
// only where needed, lines ended by CR LF (Excel's).
enum class CsvStyle { QuoteAll, Excel };

// A row per key: the key, then each of its values, in the order keys first come.
std::string MetadataCsv(const Metadata &metadata, CsvStyle style);

// The metadata as an XMP packet (RDF/XML): the keys of the namespaces it
// knows (Dublin Core, with Content-Type as dc:format; the office and
// OOXML ones), each value a property, a repeated key a list; the rest left out.
std::string MetadataXmp(const Metadata &metadata);

// The content of a document as an extraction parser writes it: an XHTML
// document whose head holds the metadata as <meta> elements and the title,
// and the text of that document, where a line feed follows every block
// element (p, div, li, ul, table, tr, br) and a tab comes before each li and td.
struct Content {
    std::string xhtml;     // the whole document
    std::string text;      // the whole document's text, the head's white space and title included
    std::string bodyText;  // the body's text alone
};

// The presentation's: a <div class="slideShow"> holding, for each slide, a
// <div class="slide"> whose <div class="slide-content"> holds its own
// paragraphs (bulleted runs of them as <ul> of <li>).
Content PresentationContent(const model::Document &document, const Metadata &metadata);

// A document with nothing in its body (a picture's).
Content EmptyContent(const Metadata &metadata);

// The media type of a picture of the document.
const char *PictureMediaType(model::PictureKind kind);

// The media type of bytes so identified: PowerPoint's of every binary
// PowerPoint, OOXML's, a few common kinds by signature, else
// "application/octet-stream".
std::string MediaTypeOf(const identify::Identification &identification, std::string_view bytes);

}  // namespace ppt95::server
