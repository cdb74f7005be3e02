// The document's properties as the package's meta.xml: title, subject,
// author, keywords, comments, dates, revision, template, the counts, and the
// company and user-defined properties with their types, and the partial
// copy's note (host/output/partial_copy.h) when the reading lost anything.
#pragma once

#include <string>

#include "host/model/document.h"

namespace ppt95::odp {

std::string MetaXml(const model::Document &document);

}  // namespace ppt95::odp
