// Identification must stay cheap enough to run over every file of an archive
// before anything is read: a few milliseconds for the real presentation.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "host/identify.h"

namespace {

const std::string kRealPath = std::string(PPT95_SHARED_DATA_DIR) + "/PPT95.ppt";

void BM_IdentifyRealPresentation(benchmark::State &state) {
    int slides = 0;
    for (auto _ : state) {
        const ppt95::identify::Identification id = ppt95::identify::Identify(kRealPath);
        slides = id.slides.value_or(-1);
        benchmark::DoNotOptimize(slides);
    }
    state.counters["slides"] = slides;
}
BENCHMARK(BM_IdentifyRealPresentation)->Unit(benchmark::kMicrosecond);

// The same from bytes already in memory (includes the copy the compound reader takes).
void BM_IdentifyRealPresentationBytes(benchmark::State &state) {
    std::ifstream in(kRealPath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    for (auto _ : state) benchmark::DoNotOptimize(ppt95::identify::IdentifyBytes(bytes).kind);
}
BENCHMARK(BM_IdentifyRealPresentationBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
