// libFuzzer target: any byte string as a document stream, pulled through the
// whole filter by the project's host. Build with -DPPT95_FUZZ=ON and clang.
#include <cstddef>
#include <cstdint>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"

namespace {
constexpr int kMaxReadCalls = 10000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto file = ppt95::host::MemoryFile::Stream(ppt95::host::Bytes(data, data + size));
    ppt95::host::RecordingHost host;
    ppt95::host::FilterSession session(host);
    session.Run(file->file(), kMaxReadCalls);
    return 0;
}
