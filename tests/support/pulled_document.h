// A whole document pulled out of the filter by the project's session loop,
// with the session gone again: how the run ended and every call the host saw.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"

namespace ppt95::testing {

struct PulledDocument {
    host::RunResult result;
    std::vector<host::Call> calls;

    std::vector<std::string> Lines() const { return host::LinesOf(calls); }
    std::string Trace() const { return host::TraceOf(calls); }
};

inline constexpr int kUnlimitedReadCalls = host::FilterSession::kMaxReadsPerSection;

// Runs `file` to its end and closes the document before the calls are taken;
// `maxReadCalls` is the reads allowed for each section.
inline PulledDocument PullFile(HostFile *file, int maxReadCalls = kUnlimitedReadCalls) {
    host::RecordingHost recorder;
    PulledDocument pulled;
    {
        host::FilterSession session(recorder);
        pulled.result = session.Run(file, maxReadCalls);
    }
    pulled.calls = recorder.calls();
    return pulled;
}

// A bare document stream, which the host file is itself.
inline PulledDocument PullStream(host::Bytes stream, int maxReadCalls = kUnlimitedReadCalls) {
    auto file = host::MemoryFile::Stream(std::move(stream));
    return PullFile(file->file(), maxReadCalls);
}

// A container of named streams, the document stream among them.
inline PulledDocument PullStreams(const host::StreamSet &streams, int maxReadCalls = kUnlimitedReadCalls) {
    auto file = host::MemoryFile::Container(streams);
    return PullFile(file->file(), maxReadCalls);
}

}  // namespace ppt95::testing
