// The session loop over whole documents: the project's sample presentation in
// both byte orders, as a container and as a bare document stream, and the
// real presentation.
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "host/compound_file.h"
#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/routine_guard.h"
#include "host/writer/odd_files.h"
#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"
#include "tests/support/byte_orders.h"
#include "tests/support/real_presentation.h"

namespace ppt95::host {
namespace {

// Counts in the host's trace, which belongs to the host and so can still be read after the session
// is gone.
int CountOf(const RecordingHost &host, int id) {
    return static_cast<int>(std::count_if(host.calls().begin(), host.calls().end(),
                                          [id](const Call &call) { return call.id == id; }));
}

// A whole run ends by break code 2 or by the end of the data, not by the read limit or a host
// failure. The last check ties the loop's own count to the trace: one OutSectionType call for each
// section begun.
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
        // The inner block ends the session before the counts are read, since the destructor makes
        // the close that must bring openStreams back to zero.
        FilterSession session(host);
        ExpectWholeRun(session.Run(container->file()), host, writer::kSampleSlideCount);
    }
    const HostCallCounts &counts = container->counts();
    EXPECT_GE(counts.opens, 1);
    // The check above does not stop the test on failure; at(0) then throws on an empty list
    // instead of reading past it.
    EXPECT_EQ(counts.openedNames.at(0), "PowerPoint Document");
    EXPECT_EQ(counts.openStreams, 0) << "a stream the filter opened was never closed";
}

TEST_P(SampleSession, BareDocumentStreamGivesTheSameSlides) {
    auto stream = MemoryFile::Stream(writer::BuildDocumentStream(writer::SampleDocument(), GetParam()));
    RecordingHost host;
    FilterSession session(host);
    ExpectWholeRun(session.Run(stream->file()), host, writer::kSampleSlideCount);
    // Closed by hand because the count is read while the session still lives. The destructor's own
    // Close then finds open_ false and does nothing.
    session.Close();
    EXPECT_EQ(stream->counts().closes, 0) << "the host's own file was closed";
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, SampleSession, testing::kBothByteOrders, testing::ByteOrderName);

TEST(Session, ContainerWithoutDocumentStreamCannotOpen) {
    auto container = MemoryFile::Container({{"Current User", {0, 0, 0, 0}}});
    RecordingHost host;
    FilterSession session(host);
    // Run returns right after the failed open and starts no section, so the trace must stay empty.
    // The session still counts as open, and its destructor makes the close call.
    const RunResult result = session.Run(container->file());
    EXPECT_EQ(result.openStatus, VwStatusCannotOpen);
    EXPECT_EQ(result.sections, 0);
    EXPECT_TRUE(host.calls().empty());
}

TEST(Session, RealPresentationRunsToItsEnd) {
    auto opened = CompoundFile::OpenPath(testing::kRealPresentationPath);
    // An ASSERT, because opened.file is dereferenced below.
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


// How a document ends: break code 2 after the last slide, or data that stops
// inside a slide, which leaves that slide damaged.
struct EndCase {
    // Becomes part of the gtest name, so it must be unique in kEnds and hold only letters, digits
    // and underscores.
    const char *name;
    // A function rather than finished bytes, so the file is built when the test runs and not
    // during static initialisation.
    std::function<writer::Bytes()> file;
    SectionEnd end;
    // Sections begun, the damaged one included: data that stops inside slide 3 gives 3.
    int sections;
};

const EndCase kEnds[] = {
    {"SlidesOver", [] { return writer::SoundPowerPoint95File(); }, SectionEnd::LastSlide, writer::kOddFileSlideCount},
    {"DataEndsInsideASlide", &writer::DamagedSlideFile, SectionEnd::Damaged, writer::kDamagedSlideNumber},
};

class DocumentEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(DocumentEnd, IsTheLastSectionsEnd) {
    auto opened = CompoundFile::OpenBytes(GetParam().file());
    ASSERT_NE(opened.file, nullptr) << opened.message;
    RecordingHost host;
    FilterSession session(host);
    const RunResult result = session.Run(opened.file->file());
    EXPECT_EQ(result.end, GetParam().end);
    EXPECT_EQ(result.sections, GetParam().sections);
    // The number equals the count because both ends come from a section that began. After three
    // full sections, a fourth that did not begin would leave the number at 4 and the count at 3.
    EXPECT_EQ(session.sectionNumber(), GetParam().sections);
    EXPECT_EQ(result.endOfData, GetParam().end == SectionEnd::Damaged);
    EXPECT_FALSE(result.callLimitReached);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentEnd, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndCase> &param) { return std::string(param.param.name); });

// A character routine that runs out of memory at its third call, behind the
// same wall as the recorder's own routines.
struct FailingCharacters {
    // Static, as the routine has no object to keep it in. The value outlives a test, so the test
    // sets it to 0 before it runs.
    static inline int calls = 0;
    static int32_t Char(uint32_t code, UserWord u1, UserWord u2) {
        // The count rises before the throw, and the throw comes before Record. Three calls
        // therefore leave calls at 3 and two OutChar entries in the trace.
        if (++calls == 3) throw std::bad_alloc();
        reinterpret_cast<RecordingHost *>(u1)->Record(OutChar, {code});
        (void)u2;
        return 0;
    }
    // Gives the guard the recorder's own failure slot, so that the session sees the failure
    // through the host. Like Char, it relies on the first user word holding the recorder's
    // address.
    static RoutineFailure &FailureOf(UserWord u1) { return reinterpret_cast<RecordingHost *>(u1)->failure(); }
};

TEST(Session, AHostRoutineThatThrowsStopsTheDocumentThere) {
    auto container = MemoryFile::Container(writer::BuildStreamSet(writer::SampleDocument(), writer::ByteOrder::kLittle));
    RecordingHost host;
    RunResult result;
    size_t recorded = 0;
    {
        FilterSession session(host);
        FailingCharacters::calls = 0;
        // Must follow the constructor, which installs the recorder's routines, and come before
        // Run, so that the first character already reaches this one.
        VwSetSoRtn(OutChar, Guarded<&FailingCharacters::Char, &FailingCharacters::FailureOf>(), session.instance());
        result = session.Run(container->file());
        recorded = host.calls().size();
        // The pull must return at its first check, before any filter call, which is why the trace
        // keeps the length taken above.
        EXPECT_EQ(session.PullSection().end, SectionEnd::HostFailed) << "a failed host was pulled on";
        EXPECT_EQ(host.calls().size(), recorded);
    }
    EXPECT_TRUE(result.hostFailed);
    EXPECT_EQ(result.end, SectionEnd::HostFailed);
    EXPECT_EQ(DescribeFailure(host.failure()), "ran out of memory");
    EXPECT_EQ(FailingCharacters::calls, 3) << "the failed routine was called again";
    // Stops the test on an empty trace, where back() would be undefined.
    ASSERT_FALSE(host.calls().empty());
    EXPECT_EQ(CountOf(host, OutChar), 2);
    // Nothing after the failure was recorded: the trace ends with the character before it.
    EXPECT_EQ(host.calls().back().id, OutChar);
    EXPECT_EQ(container->counts().openStreams, 0) << "the document was not closed";
}

}  // namespace
}  // namespace ppt95::host
