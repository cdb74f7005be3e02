// libFuzzer target: any byte string as both property-set streams, read by the
// exported property-set routines into a recording host.
#include <cstddef>
#include <cstdint>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "ppt95/filter.h"

#include "io/buffered_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    constexpr uint32_t kDefaultCharSet = 0x00030100;
    auto file = ppt95::host::MemoryFile::Stream(ppt95::host::Bytes(data, data + size));
    ppt95::host::RecordingHost host;
    FilterInstance *instance = VwAllocProc();
    host.Install(instance);
    uint32_t charSet = kDefaultCharSet;
    BufferedReader *reader = ppt95::CreateReader(file->file());
    SUMHandleSummaryInformation(reader, &charSet, instance);
    SUMHandleDocumentSummaryInformation(reader, &charSet, instance);
    ppt95::DestroyReader(reader);
    VwFreeProc(instance);
    return 0;
}
