// The document's properties as the package's property parts: the core
// properties (title, author, dates, ...), the application's (template,
// company, counts) and the user-defined ones with their types.
#pragma once

#include <string>

#include "host/model/document.h"

namespace ppt95::pptx {

std::string CorePropertiesXml(const model::Document &document);
std::string ExtendedPropertiesXml(const model::Document &document);
// With the partial copy's note (host/output/partial_copy.h) when the reading
// lost anything; empty when the document has no user-defined property and
// lost nothing.
std::string CustomPropertiesXml(const model::Document &document);

}  // namespace ppt95::pptx
