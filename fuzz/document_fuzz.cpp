// libFuzzer target: any byte string as a document stream, pulled through the
// whole filter by the project's host. Build with -DPPT95_FUZZ=ON and clang.
//
// The first byte chooses how the host answers its breaks, so that hosts that
// never stop are tried too; the document stream follows it:
//   bits 0-1  the answer to breaks 2 and 3 once the script is used up
//   bits 2-4  the length of the answer script that follows (0 to 7 bytes)
// Each script byte picks an answer (bits 0-1) for one break; the script is
// repeated over the first breaks of the run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"

namespace {

constexpr int kMaxReadCalls = 10000;
constexpr size_t kScriptedBreaks = 512;
constexpr uint8_t kAnswerBits = 0x3;
constexpr unsigned kScriptLengthShift = 2;
constexpr uint8_t kScriptLengthBits = 0x7;

// Stop, go on, go on with a nonzero high half, stop with every bit set.
constexpr int32_t kAnswers[] = {1, 0, 0x10000, -1};

int32_t Answer(uint8_t choice) { return kAnswers[choice & kAnswerBits]; }

struct BreakPlan {
    int32_t stopAnswer = 1;
    std::vector<int32_t> script;
};

// Reads the plan from the front of the input and leaves `data` on the stream.
BreakPlan TakeBreakPlan(const uint8_t *&data, size_t &size) {
    BreakPlan plan;
    if (size == 0) return plan;
    const uint8_t control = *data++;
    --size;
    plan.stopAnswer = Answer(control);
    size_t length = (control >> kScriptLengthShift) & kScriptLengthBits;
    if (length > size) length = size;
    if (length == 0) return plan;
    for (size_t index = 0; index < kScriptedBreaks; ++index) plan.script.push_back(Answer(data[index % length]));
    data += length;
    size -= length;
    return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const BreakPlan plan = TakeBreakPlan(data, size);
    auto file = ppt95::host::MemoryFile::Stream(ppt95::host::Bytes(data, data + size));
    ppt95::host::RecordingHost host;
    host.SetStopAnswer(plan.stopAnswer);
    host.ScriptBreakAnswers(plan.script);
    ppt95::host::FilterSession session(host);
    session.Run(file->file(), kMaxReadCalls);
    return 0;
}
