// libFuzzer target: any byte string as a whole file, opened, identified and
// loaded into the document model as the commands do it: compound file,
// storages, property sets, the filter's pass over every slide and the pictures.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/model/load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ppt95::model::LoadBytes(std::vector<uint8_t>(data, data + size));
    return 0;
}
