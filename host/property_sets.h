// The property sets of a compound file (its summary and document summary
// streams), read through libgsf: the host's one reader of them, for the code
// page identification reports and the properties the load adds.
#pragma once

#include <gsf/gsf.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host/handles.h"

namespace ppt95::host {

inline constexpr const char *kSummaryStream = "\005SummaryInformation";
inline constexpr const char *kDocumentSummaryStream = "\005DocumentSummaryInformation";
inline constexpr const char *kPropertySetStreams[] = {kSummaryStream, kDocumentSummaryStream};

struct PropertySet {
    GObjectHandle<GsfDocMetaData> meta;  // null when libgsf refused the set
    bool damaged = false;                // refused, or a check on its bytes failed while it was read
};

// The set in `bytes` (a property-set stream whole).
PropertySet ReadPropertySet(const std::vector<uint8_t> &bytes);

// The code page the set declares for its strings, when it declares one.
std::optional<int> CodePageOf(const PropertySet &set);

}  // namespace ppt95::host
