// The info command's report on a presentation: its properties, slides,
// words, fonts, masters and pictures.
#pragma once

#include <string>

#include "host/model/document.h"

namespace ppt95::output {

// For a person: one fact a line, properties and pictures listed below.
std::string InfoText(const model::Document &document, const std::string &file);

// One line of JSON: {"schemaVersion", "file", "format", "byteOrder",
// "title", "slideCount", "words", "masterCount", "masters" (deprecated), "fonts", "properties": {KEY:
// {"type", "value"}}, "userProperties": [{"name", "type", "value"}],
// "pictures": [...]}, and "damage" when slides are lost. Standard
// properties are keyed in camelCase ("lastAuthor"); dates are ISO 8601 text
// of type "date".
std::string InfoJson(const model::Document &document, const std::string &file);

// The kind the file gives a picture, else the one its bytes show.
model::PictureKind PictureKindShown(const model::Picture &picture);

// "picture-3.wmf": the name extract gives the document's picture at `index`.
std::string PictureFileName(const model::Document &document, size_t index);

}  // namespace ppt95::output
