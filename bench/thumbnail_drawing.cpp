// The thumbnail of the real presentation against its full PDF, in one
// process: reading and drawing, without the program's start, which a
// process of either pays alike (bench/grep_thumbnail_bench.sh times those).
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "host/output/file_result.h"
#include "convert/conversion.h"
#include "host/sink/sink.h"

namespace {

namespace fs = std::filesystem;

const std::string kPresentation = std::string(PPT95_SHARED_DATA_DIR) + "/PPT95.ppt";

fs::path Scratch() {
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("ppt95-thumbnail-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

void BM_ThumbnailOfTheFirstSlide(benchmark::State &state) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const ppt95::output::ReadFile read = ppt95::output::ReadPresentation(kPresentation, {1}, true);
        ppt95::sink::FolderSink sink(Scratch());
        const ppt95::convert::Result drawn = ppt95::convert::Thumbnail(read.document, sink, "thumbnail.png", side);
        if (drawn.failed()) state.SkipWithError(drawn.reason.c_str());
    }
}
BENCHMARK(BM_ThumbnailOfTheFirstSlide)->Arg(128)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_PdfOfEverySlide(benchmark::State &state) {
    for (auto _ : state) {
        const ppt95::output::ReadFile read = ppt95::output::ReadPresentation(kPresentation, {}, true);
        const ppt95::convert::Result drawn = ppt95::convert::ConvertToFolder(read.document, Scratch(), "deck", {});
        if (drawn.failed()) state.SkipWithError(drawn.reason.c_str());
    }
}
BENCHMARK(BM_PdfOfEverySlide)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Scratch(), ignored);
    return 0;
}
