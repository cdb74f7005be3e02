// Hosts that let the filter run on: one that answers every break with "go
// on", and one that installs no break routine at all. Every read still comes
// back, the document still ends, and the host sees what a host that stops at
// the ends of slides sees, apart from where the reads return.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/byte_order.h"
#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"
#include "tests/support/real_presentation.h"

namespace ppt95::host {
namespace {

// Far longer than any of these documents takes, even under the sanitizers:
// only a read that never returns gets there.
constexpr std::chrono::seconds kHangLimit{60};

// Ends the test program when a call of the filter does not come back: with no
// break routine to answer, nothing else can stop an endless loop.
class HangGuard {
public:
    explicit HangGuard(std::string what) : what_(std::move(what)), thread_([this] { Watch(); }) {}
    ~HangGuard() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_one();
        thread_.join();
    }
    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (woken_.wait_for(lock, kHangLimit, [this] { return done_; })) return;
        std::fprintf(stderr, "%s did not return\n", what_.c_str());
        std::_Exit(EXIT_FAILURE);
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;
};

// ---- The documents ---------------------------------------------------------------

StreamSet RealStreams(writer::ByteOrder order) {
    auto opened = CompoundFile::OpenPath(testing::kRealPresentationPath);
    EXPECT_NE(opened.file, nullptr) << opened.message;
    StreamSet streams;
    if (opened.file == nullptr) return streams;
    for (const std::string &name : opened.file->StreamNames()) streams[name] = testing::RealPresentationStream(name);
    Bytes &document = streams[writer::kDocumentStreamName];
    if (order == writer::ByteOrder::kBig) document = writer::ConvertByteOrder(document, writer::ByteOrder::kLittle);
    return streams;
}

StreamSet Written(const writer::DocumentPlan &plan) { return writer::BuildStreamSet(plan, writer::ByteOrder::kLittle); }

writer::DocumentPlan OneSlide() {
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.slides.resize(1);
    return plan;
}

writer::DocumentPlan MasterOnly() {
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.slideListValue = 0;
    return plan;
}

// The slides end where the document does, so the last slide's read meets the
// document's end rather than a master.
writer::DocumentPlan SlidesLast() {
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.order = {writer::DocumentPart::kEnvironment, writer::DocumentPart::kMasterList,
                  writer::DocumentPart::kSlideList};
    return plan;
}

struct DocumentCase {
    const char *name;
    std::function<StreamSet()> streams;
};

const DocumentCase kDocuments[] = {
    {"RealLittleEndian", [] { return RealStreams(writer::ByteOrder::kLittle); }},
    {"RealBigEndian", [] { return RealStreams(writer::ByteOrder::kBig); }},
    {"MasterOnly", [] { return Written(MasterOnly()); }},
    {"OneSlide", [] { return Written(OneSlide()); }},
    {"Sample", [] { return Written(writer::SampleDocument()); }},
    {"SlidesLast", [] { return Written(SlidesLast()); }},
};

// ---- The hosts ----------------------------------------------------------------------

// What a run left: how it ended and every call, with the break answers set
// aside (they differ between the hosts by design).
struct HostRun {
    RunResult result;
    std::vector<std::string> lines;
    bool breakRepeated = false;
};

std::vector<std::string> LinesWithoutAnswers(std::vector<Call> calls) {
    for (Call &call : calls) {
        if (call.id == OutBreak) call.answer = 0;
    }
    return LinesOf(calls);
}

std::vector<std::string> LinesWithoutBreaks(const std::vector<Call> &calls) {
    std::vector<std::string> lines;
    for (const Call &call : calls) {
        if (call.id != OutBreak) lines.push_back(call.Line());
    }
    return lines;
}

// The project's host as it is: breaks 2 and 3 are answered "stop".
HostRun StopAtSlideEnds(const StreamSet &streams) {
    RecordingHost host;
    HostRun run;
    {
        auto file = MemoryFile::Container(streams);
        FilterSession session(host);
        HangGuard guard("a read of the stopping host");
        run.result = session.Run(file->file());
    }
    run.lines = LinesWithoutAnswers(host.calls());
    return run;
}

// Answers every break 0. The same stop code sent again right after itself
// means the filter is going round in place; it is then answered 1, so that
// the run ends and the test can say what happened.
struct GoOnHost {
    RecordingHost recorder;
    bool breakRepeated = false;
};

int32_t AnswerGoOn(uint32_t code, uint32_t zero, UserWord user1, UserWord user2) {
    auto &host = *reinterpret_cast<GoOnHost *>(user2);
    RecordingHost &recorder = *reinterpret_cast<RecordingHost *>(user1);
    const std::vector<Call> &calls = recorder.calls();
    const bool repeated = (code == VwBreakSlidesOver || code == VwBreakNextSlide) && !calls.empty() &&
                          calls.back().id == OutBreak && calls.back().args[0] == code;
    host.breakRepeated = host.breakRepeated || repeated;
    const int32_t answer = repeated ? 1 : recorder.AnswerBreak(code);
    recorder.Record(OutBreak, {code, zero}).answer = static_cast<uint32_t>(answer);
    return answer;
}

HostRun AlwaysGoOn(const StreamSet &streams) {
    GoOnHost host;
    host.recorder.SetStopAnswer(0);
    HostRun run;
    {
        auto file = MemoryFile::Container(streams);
        FilterSession session(host.recorder);
        FilterInstance *instance = session.instance();
        VwSetSoRtn(OutBreak, reinterpret_cast<VwRoutine>(&AnswerGoOn), instance);
        VwSetUser(reinterpret_cast<UserWord>(&host.recorder), reinterpret_cast<UserWord>(&host), instance);
        HangGuard guard("a read of the host that answers every break 0");
        run.result = session.Run(file->file());
    }
    run.lines = LinesWithoutAnswers(host.recorder.calls());
    run.breakRepeated = host.breakRepeated;
    return run;
}

// No break routine: the host cannot tell where a read stopped, so it reads
// once per section, as many sections as the stopping host took.
HostRun NoBreakRoutine(const StreamSet &streams, int sections) {
    RecordingHost host;
    HostRun run;
    {
        auto file = MemoryFile::Container(streams);
        FilterSession session(host);
        VwSetSoRtn(OutBreak, nullptr, session.instance());
        HangGuard guard("a read of the host without a break routine");
        run.result.openStatus = session.Open(file->file());
        while (run.result.sections < sections && session.Section() == VwStatusOk) {
            ++run.result.sections;
            ++run.result.readCalls;
            if (session.Read() == VwStatusEndOfDocument) {
                run.result.endOfData = true;
                break;
            }
        }
        // A host that reads on after the end still gets each call back.
        const std::vector<Call> calls = host.calls();
        for (int extra = 0; extra < 2; ++extra) session.Read();
        run.lines = LinesWithoutBreaks(calls);
    }
    return run;
}

void PrintTo(const DocumentCase &param, std::ostream *out) { *out << param.name; }

class BreakAnswers : public ::testing::TestWithParam<DocumentCase> {};

std::string DocumentName(const ::testing::TestParamInfo<DocumentCase> &document) { return document.param.name; }

INSTANTIATE_TEST_SUITE_P(Documents, BreakAnswers, ::testing::ValuesIn(kDocuments), DocumentName);

TEST_P(BreakAnswers, HostThatAlwaysGoesOnSeesTheCallsOfAHostThatStops) {
    const StreamSet streams = GetParam().streams();
    const HostRun stopping = StopAtSlideEnds(streams);
    ASSERT_EQ(stopping.result.openStatus, VwStatusOk);
    ASSERT_TRUE(stopping.result.slidesOver || stopping.result.endOfData);
    ASSERT_GT(stopping.result.sections, 0);

    const HostRun goingOn = AlwaysGoOn(streams);
    EXPECT_FALSE(goingOn.breakRepeated) << "a read sent the same break again instead of returning";
    EXPECT_FALSE(goingOn.result.callLimitReached);
    EXPECT_EQ(goingOn.result.sections, stopping.result.sections);
    EXPECT_EQ(goingOn.result.readCalls, stopping.result.readCalls);
    EXPECT_EQ(goingOn.result.slidesOver, stopping.result.slidesOver);
    EXPECT_EQ(goingOn.result.endOfData, stopping.result.endOfData);
    EXPECT_EQ(goingOn.lines, stopping.lines);
}

TEST_P(BreakAnswers, HostWithoutBreakRoutineSeesTheCallsOfAHostThatStops) {
    const StreamSet streams = GetParam().streams();
    const HostRun stopping = StopAtSlideEnds(streams);
    ASSERT_EQ(stopping.result.openStatus, VwStatusOk);
    // The stopping host answers every object break 0, so each section is
    // one read, as it is for a host that cannot answer at all.
    ASSERT_EQ(stopping.result.readCalls, stopping.result.sections);

    const HostRun silent = NoBreakRoutine(streams, stopping.result.sections);
    EXPECT_EQ(silent.result.sections, stopping.result.sections);
    EXPECT_EQ(silent.result.endOfData, stopping.result.endOfData);
    std::vector<std::string> expected;
    for (const std::string &line : stopping.lines) {
        if (line.rfind("OutBreak ", 0) != 0) expected.push_back(line);
    }
    EXPECT_EQ(silent.lines, expected);
}

}  // namespace
}  // namespace ppt95::host
