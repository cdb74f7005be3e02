// How many masters a presentation holds. The filter draws a slide's master
// without saying which one it is, so the count comes from the document
// stream's own records.
#pragma once

#include <cstdint>
#include <vector>

#include "host/model/document.h"

namespace ppt95::model {

// The masters (slide master, title master) in the document stream's master
// list; 0 when the stream has no master list that can be found.
int CountMasters(const std::vector<uint8_t> &documentStream, ByteOrder order);

}  // namespace ppt95::model
