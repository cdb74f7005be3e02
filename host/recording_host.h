// A host that records every output routine call of the filter: the routine,
// its arguments and a copy of each record passed by address, rendered as one
// deterministic line of text per call (the project's trace format).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/routine_guard.h"
#include "host/session.h"
#include "ppt95/filter.h"

namespace ppt95::host {

struct Call {
    int id = 0;                   // output routine id (OutChar, OutBreak, ...)
    std::vector<uint32_t> args;   // own integer arguments, in order (pointers left out)
    std::vector<uint8_t> record;  // copy of the record passed by address, if any
    std::string text;             // OutFontName's name
    uint32_t answer = 0;          // what the host returned or wrote back (OutBreak, OutPattern, OutGradient)

    // Signed 32-bit word at `offset` bytes into the record (0 when outside it).
    int32_t Word(size_t offset) const;
    uint16_t Half(size_t offset) const;
    // The call as one line of the trace.
    std::string Line() const;
};

const char *RoutineName(int id);

// The trace of `calls`: one line a call, as a list or each ended by a newline.
std::vector<std::string> LinesOf(const std::vector<Call> &calls);
std::string TraceOf(const std::vector<Call> &calls);

class RecordingHost : public SessionHost {
public:
    RecordingHost() = default;
    RecordingHost(const RecordingHost &) = delete;
    RecordingHost &operator=(const RecordingHost &) = delete;

    // VwLocalUp, a recorder for each of the 27 routines, VwSetUser(this, 0).
    void Install(FilterInstance *instance) override;

    const std::vector<Call> &calls() const noexcept { return calls_; }
    std::vector<std::string> Lines() const { return LinesOf(calls_); }
    std::string Trace() const { return TraceOf(calls_); }
    void Clear() noexcept { calls_.clear(); }

    // Break answers: scripted answers are used first, one per OutBreak call;
    // afterwards codes 2 and 3 are answered `stopAnswer`, all others 0.
    void ScriptBreakAnswers(std::vector<int32_t> answers);
    void SetStopAnswer(int32_t answer) noexcept { stopAnswer_ = answer; }
    // The code of the last OutBreak call, kNoBreak when none came since ForgetBreak.
    uint32_t lastBreak() const noexcept override { return lastBreakCode_; }
    void ForgetBreak() noexcept override { lastBreakCode_ = kNoBreak; }
    // A recorder that failed (memory ran out) stops the filter; the calls
    // recorded until then stay.
    bool failed() const noexcept override { return failure_.failed(); }
    const RoutineFailure &failure() const noexcept { return failure_; }
    RoutineFailure &failure() noexcept { return failure_; }

    // Identifiers handed out by OutPattern and OutGradient, counting up.
    void SetFirstIdentifiers(uint32_t pattern, uint32_t gradient) noexcept {
        nextPattern_ = pattern;
        nextGradient_ = gradient;
    }

    // Recorders (public for the C callbacks).
    Call &Record(int id, std::vector<uint32_t> args);
    int32_t AnswerBreak(uint32_t code);
    uint32_t NextPatternIdentifier() noexcept { return nextPattern_++; }
    uint32_t NextGradientIdentifier() noexcept { return nextGradient_++; }

private:
    std::vector<Call> calls_;
    std::deque<int32_t> scriptedBreaks_;
    int32_t stopAnswer_ = VwBreakStop;
    uint32_t lastBreakCode_ = kNoBreak;
    uint32_t nextPattern_ = 1;
    uint32_t nextGradient_ = 1;
    RoutineFailure failure_;
};

}  // namespace ppt95::host
