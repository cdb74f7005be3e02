// libFuzzer target: any byte string as a whole file, loaded and written in
// memory as a PPTX and as an ODP package, the writers that take every part of
// the model (shapes, text, pictures, properties) as it comes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/model/load.h"
#include "odp/odp_writer.h"
#include "pptx/pptx_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const ppt95::model::LoadResult loaded = ppt95::model::LoadBytes(std::vector<uint8_t>(data, data + size));
    if (loaded.failure != ppt95::model::Failure::None) return 0;
    ppt95::pptx::PresentationPackage(loaded.document);
    ppt95::odp::PresentationPackage(loaded.document);
    return 0;
}
