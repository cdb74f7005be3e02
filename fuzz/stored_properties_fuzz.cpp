// libFuzzer target: any byte string as both property-set streams, read
// through libgsf into the properties the filter leaves out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/model/properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const ppt95::host::Bytes bytes(data, data + size);
    const ppt95::host::StreamSet streams = {{"\005SummaryInformation", bytes}, {"\005DocumentSummaryInformation", bytes}};
    std::vector<ppt95::model::Property> properties;
    ppt95::model::AddStoredProperties(streams, properties);
    return 0;
}
