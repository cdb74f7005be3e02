// Whole documents through the filter: the real presentation and the
// project's sample deck, pulled out section by section by the recording host.
#include <benchmark/benchmark.h>

#include <string>

#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"

namespace {

// Each iteration makes a new memory file, host and session, so their set-up and tear-down are
// timed with the pass. The stream itself is prepared by the caller and stays outside the timing.
void PullDocument(benchmark::State &state, const ppt95::host::Bytes &stream) {
    size_t calls = 0;
    for (auto _ : state) {
        auto file = ppt95::host::MemoryFile::Stream(stream);
        ppt95::host::RecordingHost host;
        ppt95::host::FilterSession session(host);
        session.Run(file->file());
        // Overwritten on each pass, not summed: the counter shows the calls of one pass, however
        // many iterations run.
        calls = host.calls().size();
    }
    state.counters["calls"] = static_cast<double>(calls);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_RealPresentation(benchmark::State &state) {
    // Static, because the benchmark library may call this function several times while it settles
    // on an iteration count; the file is read once.
    static const ppt95::host::Bytes stream =
        ppt95::host::ReadCompoundStream(std::string(PPT95_SHARED_DATA_DIR) + "/PPT95.ppt", "PowerPoint Document");
    PullDocument(state, stream);
}
BENCHMARK(BM_RealPresentation)->Unit(benchmark::kMillisecond);

void BM_SampleDocument(benchmark::State &state) {
    static const ppt95::host::Bytes stream =
        ppt95::writer::BuildDocumentStream(ppt95::writer::SampleDocument(), ppt95::writer::ByteOrder::kBig);
    PullDocument(state, stream);
}
BENCHMARK(BM_SampleDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
