// The document's properties as the package's property parts: the core
// properties (title, author, dates, ...), the application's (template,
// company, counts) and the user-defined ones with their types.
#pragma once

#include <string>

#include "host/model/document.h"

namespace ppt95::pptx {

std::string CorePropertiesXml(const model::Document &document);
std::string ExtendedPropertiesXml(const model::Document &document);
// Empty when the document has no user-defined property.
std::string CustomPropertiesXml(const model::Document &document);

}  // namespace ppt95::pptx
