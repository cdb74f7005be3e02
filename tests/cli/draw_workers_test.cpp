// The processes convert -j draws in: outcomes come back whole, and a worker
// that dies fails its own file only.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "cli/draw_workers.h"

namespace ppt95::cli {
namespace {

Outcome Drawn(const std::string &path) {
    Outcome outcome;
    outcome.result.path = path;
    outcome.result.status = output::Status::DoneWithWarnings;
    outcome.result.outputs = {path + ".pdf"};
    outcome.out = std::string("bytes\0with a NUL", 16);
    outcome.notes = {"not drawn: ole (2)"};
    return outcome;
}

TEST(DrawWorkers, AnOutcomeCrossesThePipeWhole) {
    Outcome outcome = Drawn("deck.ppt");
    outcome.result.Fail(output::Failure::TimedOut, "took too long");
    Outcome back;
    ASSERT_TRUE(DecodeOutcome(EncodeOutcome(outcome), back));
    EXPECT_EQ(back.result.path, "deck.ppt");
    EXPECT_EQ(back.result.status, output::Status::Failed);
    EXPECT_EQ(back.result.failure, output::Failure::TimedOut);
    EXPECT_EQ(back.result.reason, "took too long");
    EXPECT_EQ(back.result.outputs, outcome.result.outputs);
    EXPECT_EQ(back.out, outcome.out);
    EXPECT_EQ(back.notes, outcome.notes);
    EXPECT_EQ(ReportLineOf(back), output::ReportLine(outcome.result));
    EXPECT_EQ(WarningLinesOf(back), output::WarningLines(outcome.result));
}

TEST(DrawWorkers, ATruncatedOrPaddedOutcomeIsRefused) {
    const std::string bytes = EncodeOutcome(Drawn("deck.ppt"));
    Outcome back;
    for (size_t cut : {size_t(0), size_t(7), bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(DecodeOutcome(bytes.substr(0, cut), back)) << cut;
    EXPECT_FALSE(DecodeOutcome(bytes + "x", back));
}

TEST(DrawWorkers, AWorkerThatDiesFailsItsFileAndTheNextFileIsDrawn) {
    const std::vector<std::string> paths = {"first.ppt", "crashes.ppt", "third.ppt"};
    DrawWorkers workers(1, [](size_t index, const std::string &path) {
        if (index == 1) std::abort();
        return Drawn(path);
    }, paths);
    EXPECT_EQ(workers.Run(0, paths[0]).result.outputs, std::vector<std::string>{"first.ppt.pdf"});
    const Outcome crashed = workers.Run(1, paths[1]);
    EXPECT_TRUE(crashed.result.failed());
    EXPECT_NE(crashed.result.reason.find("signal " + std::to_string(SIGABRT)), std::string::npos) << crashed.result.reason;
    EXPECT_EQ(workers.Run(2, paths[2]).result.status, output::Status::DoneWithWarnings);
}

TEST(DrawWorkers, AnExceptionInAWorkerFailsItsFile) {
    const std::vector<std::string> paths = {"throws.ppt"};
    DrawWorkers workers(1, [](size_t, const std::string &) -> Outcome { throw std::runtime_error("no more"); }, paths);
    const Outcome outcome = workers.Run(0, paths[0]);
    EXPECT_TRUE(outcome.result.failed());
    EXPECT_NE(outcome.result.reason.find("no more"), std::string::npos) << outcome.result.reason;
}

}  // namespace
}  // namespace ppt95::cli
