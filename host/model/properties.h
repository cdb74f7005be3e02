// Document properties that the filter's calls do not carry (the template,
// the application, the times and the stored counts), read from the two
// property-set streams through libgsf and added beside the filter's own.
#pragma once

#include <vector>

#include "host/memory_file.h"
#include "host/model/document.h"

namespace ppt95::model {

// Adds to `properties` every such property of the summary and document
// summary streams in `streams` whose name is not there yet. False when a set
// is damaged (libgsf refused it, or failed a check on its bytes): what could
// be read of it is still added.
bool AddStoredProperties(const host::StreamSet &streams, std::vector<Property> &properties);

}  // namespace ppt95::model
