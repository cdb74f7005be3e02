// Byte-read throughput of the buffered reader over an in-memory host file.
#include <benchmark/benchmark.h>

#include "host/memory_file.h"
#include "io/buffered_reader.h"

namespace {

constexpr size_t kStreamBytes = 4 << 20;

// The sum cannot overflow: 4,194,304 bytes of 0x5A (90) add up to 377,487,360. The loop ends at
// the first negative value, the reader's sign that no byte is left.
void BM_ReadByte(benchmark::State &state) {
    auto file = ppt95::host::MemoryFile::Stream(ppt95::host::Bytes(kStreamBytes, 0x5A));
    for (auto _ : state) {
        BufferedReader *reader = ppt95::CreateReader(file->file());
        uint32_t sum = 0;
        for (int byte = ppt95::ReadByte(*reader); byte >= 0; byte = ppt95::ReadByte(*reader)) sum += byte;
        // Makes the sum count as used, so that the compiler cannot drop the additions.
        benchmark::DoNotOptimize(sum);
        ppt95::DestroyReader(reader);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStreamBytes);
}
BENCHMARK(BM_ReadByte);

void BM_ReadDwordLittleEndian(benchmark::State &state) {
    auto file = ppt95::host::MemoryFile::Stream(ppt95::host::Bytes(kStreamBytes, 0x5A));
    for (auto _ : state) {
        BufferedReader *reader = ppt95::CreateReader(file->file());
        uint32_t sum = 0;
        // The number of reads is fixed beforehand, 4,194,304 / 4 = 1,048,576. The sum wraps
        // around, which is well defined for an unsigned type.
        for (size_t index = 0; index < kStreamBytes / 4; ++index) sum += ppt95::ReadDwordLittleEndian(reader);
        benchmark::DoNotOptimize(sum);
        ppt95::DestroyReader(reader);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStreamBytes);
}
BENCHMARK(BM_ReadDwordLittleEndian);

}  // namespace

BENCHMARK_MAIN();
