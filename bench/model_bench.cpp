// The document model's cost beside the filter's own: a load of the real
// presentation into the model against a bare pass of the filter over the
// same compound file with routines that do nothing. The target: the model
// load takes at most twice the bare pass (the "ratio" counter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/compound_file.h"
#include "host/model/load.h"
#include "ppt95/filter.h"

namespace {

const std::vector<uint8_t> &RealFile() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::string(PPT95_SHARED_DATA_DIR) + "/PPT95.ppt", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

struct BareHost {
    uint32_t lastBreak = 0;
};

int32_t BareBreak(uint32_t code, uint32_t, UserWord u1, UserWord) {
    if (code != VwBreakSlidesOver && code != VwBreakNextSlide) return VwBreakGoOn;
    reinterpret_cast<BareHost *>(u1)->lastBreak = code;
    return VwBreakStop;
}

// Opens the compound file and pulls every section out; every routine but the
// break is the filter's own no-op.
int BarePass(const std::vector<uint8_t> &file) {
    ppt95::host::CompoundFile::OpenResult opened = ppt95::host::CompoundFile::OpenBytes(file);
    if (!opened.file) return 0;
    HostFile *host = opened.file->file();
    BareHost state;
    FilterInstance *instance = VwAllocProc();
    uint32_t local = 0;
    VwLocalUp(0, &local, instance);
    VwSetSoRtn(OutBreak, reinterpret_cast<VwRoutine>(&BareBreak), instance);
    VwSetUser(reinterpret_cast<UserWord>(&state), 0, instance);
    OpenInfo info{};
    int sections = 0;
    if (VwStreamOpen(host, 0, 0, &info, instance) == VwStatusOk) {
        while (VwStreamSection(host, instance) == VwStatusOk) {
            ++sections;
            state.lastBreak = 0;
            if (VwStreamRead(host, instance) == VwStatusEndOfDocument || state.lastBreak != VwBreakNextSlide) break;
        }
    }
    VwStreamClose(host, instance);
    VwFreeProc(instance);
    return sections;
}

void BM_BareFilterPass(benchmark::State &state) {
    int sections = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sections = BarePass(RealFile()));
    state.counters["slides"] = sections;
}
BENCHMARK(BM_BareFilterPass)->Unit(benchmark::kMillisecond);

void BM_ModelLoad(benchmark::State &state) {
    size_t slides = 0;
    for (auto _ : state) {
        const ppt95::model::LoadResult result = ppt95::model::LoadBytes(RealFile());
        slides = result.document.slides.size();
        benchmark::DoNotOptimize(slides);
    }
    state.counters["slides"] = static_cast<double>(slides);
}
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond);

void BM_ModelLoadWithoutPictureData(benchmark::State &state) {
    ppt95::model::LoadOptions options;
    options.pictureData = false;
    for (auto _ : state) benchmark::DoNotOptimize(ppt95::model::LoadBytes(RealFile(), options).document.slides.size());
}
BENCHMARK(BM_ModelLoadWithoutPictureData)->Unit(benchmark::kMillisecond);

// Both in one loop, alternating, so that the ratio is taken under the same
// conditions.
void BM_ModelToFilterRatio(benchmark::State &state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration bare{}, model{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(BarePass(RealFile()));
        const Clock::time_point middle = Clock::now();
        benchmark::DoNotOptimize(ppt95::model::LoadBytes(RealFile()).document.slides.size());
        const Clock::time_point end = Clock::now();
        bare += middle - start;
        model += end - middle;
    }
    const double bareSeconds = std::chrono::duration<double>(bare).count();
    const double modelSeconds = std::chrono::duration<double>(model).count();
    state.counters["ratio"] = bareSeconds > 0 ? modelSeconds / bareSeconds : 0;
    state.counters["bare_ms"] = 1000 * bareSeconds / static_cast<double>(state.iterations());
    state.counters["model_ms"] = 1000 * modelSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ModelToFilterRatio)->Unit(benchmark::kMillisecond);

}  // namespace
