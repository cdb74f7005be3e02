// libFuzzer target: any byte string as a whole file, identified and loaded
// into the document model as the commands do it: compound file, storages,
// property sets, the filter's pass over every slide and the pictures.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/identify.h"
#include "host/model/load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const ppt95::identify::Identification identification = ppt95::identify::IdentifyBytes(bytes);
    ppt95::model::LoadOptions options;
    options.storage = identification.storage;
    ppt95::model::LoadBytes(bytes, options);
    return 0;
}
