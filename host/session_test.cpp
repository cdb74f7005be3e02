// The session loop over whole documents: the project's sample presentation in
// both byte orders, as a container and as a bare document stream, and the
// real presentation.
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"
#include "tests/support/byte_orders.h"
#include "tests/support/real_presentation.h"

namespace ppt95::host {
namespace {

int CountOf(const RecordingHost &host, int id) {
    return static_cast<int>(std::count_if(host.calls().begin(), host.calls().end(),
                                          [id](const Call &call) { return call.id == id; }));
}

void ExpectWholeRun(const RunResult &result, const RecordingHost &host, int sections) {
    EXPECT_EQ(result.openStatus, VwStatusOk);
    EXPECT_EQ(result.sections, sections);
    EXPECT_FALSE(result.callLimitReached);
    EXPECT_TRUE(result.endOfData || result.slidesOver);
    EXPECT_EQ(CountOf(host, OutSectionType), result.sections);
}

class SampleSession : public ::testing::TestWithParam<writer::ByteOrder> {};

TEST_P(SampleSession, ContainerGivesEverySlideAndGetsEveryStreamBack) {
    auto container = MemoryFile::Container(writer::BuildStreamSet(writer::SampleDocument(), GetParam()));
    RecordingHost host;
    {
        FilterSession session(host);
        ExpectWholeRun(session.Run(container->file()), host, writer::kSampleSlideCount);
    }
    const HostCallCounts &counts = container->counts();
    EXPECT_GE(counts.opens, 1);
    EXPECT_EQ(counts.openedNames.at(0), "PowerPoint Document");
    EXPECT_EQ(counts.openStreams, 0) << "a stream the filter opened was never closed";
}

TEST_P(SampleSession, BareDocumentStreamGivesTheSameSlides) {
    auto stream = MemoryFile::Stream(writer::BuildDocumentStream(writer::SampleDocument(), GetParam()));
    RecordingHost host;
    FilterSession session(host);
    ExpectWholeRun(session.Run(stream->file()), host, writer::kSampleSlideCount);
    session.Close();
    EXPECT_EQ(stream->counts().closes, 0) << "the host's own file was closed";
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SampleSession, testing::kBothByteOrders, testing::ByteOrderName);

TEST(Session, ContainerWithoutDocumentStreamCannotOpen) {
    auto container = MemoryFile::Container({{"Current User", {0, 0, 0, 0}}});
    RecordingHost host;
    FilterSession session(host);
    const RunResult result = session.Run(container->file());
    EXPECT_EQ(result.openStatus, VwStatusCannotOpen);
    EXPECT_EQ(result.sections, 0);
    EXPECT_TRUE(host.calls().empty());
}

TEST(Session, RealPresentationRunsToItsEnd) {
    auto opened = CompoundFile::OpenPath(testing::kRealPresentationPath);
    ASSERT_NE(opened.file, nullptr) << opened.message;
    RecordingHost host;
    FilterSession session(host);
    const RunResult result = session.Run(opened.file->file());
    EXPECT_EQ(result.openStatus, VwStatusOk);
    EXPECT_GE(result.sections, 1);
    EXPECT_FALSE(result.callLimitReached);
    EXPECT_TRUE(result.endOfData || result.slidesOver);
    EXPECT_EQ(CountOf(host, OutSectionType), result.sections);
}

}  // namespace
}  // namespace ppt95::host
