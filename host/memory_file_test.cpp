// The in-memory host file: a single document stream, or a container whose
// streams are opened by name; scripted failures, short reads and call counts.
#include "host/memory_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"
#include "tests/support/host_file_calls.h"

namespace ppt95::host {
namespace {

constexpr int32_t kOk = 0;

// Returns null when the open fails, which the tests below use to check for refused names.
HostFile *OpenByName(MemoryFile &container, const char *name) {
    return testing::OpenStreamByName(container.file(), name);
}

using testing::ReadAll;

TEST(MemoryStream, IsTheDocumentStreamItself) {
    auto stream = MemoryFile::Stream({1, 2, 3});
    HostFile *file = stream->file();
    EXPECT_NE(file->query(file, HostQueryIsDocumentStream, 0), 0);
    EXPECT_EQ(ReadAll(file, 64), (Bytes{1, 2, 3}));
    EXPECT_EQ(stream->counts().queries, 1);
    EXPECT_EQ(stream->counts().reads, 2);  // the second read finds the end
}

TEST(MemoryStream, ShortReadsDeliverAtMostTheLimit) {
    auto stream = MemoryFile::Stream({1, 2, 3, 4, 5, 6, 7});
    // Every read now delivers at most 3 bytes, however large the buffer is.
    stream->SetMaxReadSize(3);
    HostFile *file = stream->file();
    uint8_t buffer[2048];
    uint32_t count = 0;
    EXPECT_EQ(file->read(file, buffer, sizeof(buffer), &count), kOk);
    EXPECT_EQ(count, 3u);
    // Carries on from position 3: one read gives 4, 5, 6, the next gives 7, and short reads lose
    // or repeat nothing.
    EXPECT_EQ(ReadAll(file, sizeof(buffer)), (Bytes{4, 5, 6, 7}));
}

TEST(MemoryStream, SeeksFromStartCurrentAndEnd) {
    auto stream = MemoryFile::Stream({10, 11, 12, 13, 14, 15});
    HostFile *file = stream->file();
    uint32_t position = 99;
    // Negative offsets travel as unsigned values, so -2 arrives as 0xFFFFFFFE. From the end of 6
    // bytes it has to land on 6 - 2 = 4.
    EXPECT_EQ(file->seek(file, HostSeekFromEnd, static_cast<uint32_t>(-2)), kOk);
    EXPECT_EQ(file->tell(file, &position), kOk);
    EXPECT_EQ(position, 4u);
    // Relative to position 4, so the target is 4 - 3 = 1.
    EXPECT_EQ(file->seek(file, HostSeekRelative, static_cast<uint32_t>(-3)), kOk);
    EXPECT_EQ(stream->position(), 1u);
    EXPECT_EQ(file->seek(file, HostSeekFromStart, 5), kOk);
    EXPECT_EQ(ReadAll(file, 64), Bytes{15});
    // Before the start is refused and the position stays.
    EXPECT_NE(file->seek(file, HostSeekFromEnd, static_cast<uint32_t>(-7)), kOk);
    // ReadAll took the last byte and left the position at 6. The refused target would have been 6
    // - 7 = -1.
    EXPECT_EQ(stream->position(), 6u);
    // The refused seek is counted as well, because the counter goes up before the target is
    // checked.
    EXPECT_EQ(stream->counts().seeks, 4);
    // The position() accessor bypasses the host call, so only the explicit tell is counted.
    EXPECT_EQ(stream->counts().tells, 1);
}

TEST(MemoryStream, ScriptedFailures) {
    auto stream = MemoryFile::Stream({1, 2, 3});
    HostFile *file = stream->file();
    stream->SetFailReads(true);
    stream->SetFailSeeks(true);
    uint8_t buffer[8];
    // Starts at a value no read here could deliver, which shows that a failing read sets the count
    // to 0 and does not leave it alone.
    uint32_t count = 77;
    EXPECT_NE(file->read(file, buffer, sizeof(buffer), &count), kOk);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(file->seek(file, HostSeekFromStart, 1), kOk);
    // Overrides the answer of 1 that Stream gave, so the same file now denies being the document
    // stream.
    stream->SetQueryAnswer(0);
    EXPECT_EQ(file->query(file, HostQueryIsDocumentStream, 0), 0);
}

TEST(MemoryContainer, OpensChildrenByName) {
    auto container = MemoryFile::Container({{"PowerPoint Document", {1, 2}}, {"\005SummaryInformation", {9}}});
    HostFile *file = container->file();
    EXPECT_EQ(file->query(file, HostQueryIsDocumentStream, 0), 0);
    HostFile *document = OpenByName(*container, "PowerPoint Document");
    HostFile *summary = OpenByName(*container, "\005SummaryInformation");
    ASSERT_NE(document, nullptr);
    ASSERT_NE(summary, nullptr);
    // Children share the container's counters, so their opens, reads and closes can all be checked
    // on the container.
    EXPECT_EQ(container->counts().openStreams, 2);
    EXPECT_EQ(ReadAll(document, 64), (Bytes{1, 2}));
    EXPECT_EQ(ReadAll(summary, 64), Bytes{9});
    // Each child frees itself in close, so neither pointer may be used after these two calls; the
    // counters outlive them in the container.
    document->close(document);
    summary->close(summary);
    EXPECT_EQ(container->counts().opens, 2);
    EXPECT_EQ(container->counts().closes, 2);
    EXPECT_EQ(container->counts().openStreams, 0);
    EXPECT_EQ(container->counts().openedNames,
              (std::vector<std::string>{"PowerPoint Document", "\005SummaryInformation"}));
}

TEST(MemoryContainer, MissingNameFailsAndIsCounted) {
    auto container = MemoryFile::Container({{"PowerPoint Document", {1}}});
    EXPECT_EQ(OpenByName(*container, "\005DocumentSummaryInformation"), nullptr);
    EXPECT_EQ(OpenByName(*container, "PowerPoint"), nullptr);  // names match whole
    // Both failed attempts count as opens, but no child was created, so openStreams stays at 0.
    EXPECT_EQ(container->counts().opens, 2);
    EXPECT_EQ(container->counts().openStreams, 0);
}

TEST(MemoryContainer, ScriptedOpenFailureAndShortReadsReachChildren) {
    auto container = MemoryFile::Container({{"PowerPoint Document", {1, 2, 3, 4}}});
    container->SetFailOpens(true);
    EXPECT_EQ(OpenByName(*container, "PowerPoint Document"), nullptr);
    // The failure switch is looked at on each open, so the same container works again once it is
    // cleared.
    container->SetFailOpens(false);
    // Set on the container only; the child opened next obeys it because the two share one limit.
    container->SetMaxReadSize(1);
    HostFile *child = OpenByName(*container, "PowerPoint Document");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ReadAll(child, 64), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(container->counts().reads, 5);  // one byte a read, then the end
    child->close(child);
}

// Memory running out in a callback the filter calls from its noexcept code
// is that call's failure: the stream cannot be opened, and the process goes on.
TEST(MemoryContainer, AnAllocationFailureInOpenIsAFailedOpen) {
    auto container = MemoryFile::Container(writer::BuildStreamSet(writer::SampleDocument(), writer::ByteOrder::kLittle));
    container->SetFailAllocations(true);
    EXPECT_EQ(OpenByName(*container, "PowerPoint Document"), nullptr);
    EXPECT_EQ(container->counts().openStreams, 0);
    RecordingHost host;
    FilterSession session(host);
    EXPECT_EQ(session.Open(container->file()), VwStatusCannotOpen);
    session.Close();
    container->SetFailAllocations(false);
    RecordingHost again;
    FilterSession reopened(again);
    EXPECT_EQ(reopened.Open(container->file()), VwStatusOk);
    reopened.Close();
    EXPECT_EQ(container->counts().openStreams, 0);
}

TEST(MemoryContainer, OpenWithoutParentFails) {
    auto container = MemoryFile::Container({{"PowerPoint Document", {1}}});
    // Value initialisation leaves the parent null, and Open refuses that before it looks at any
    // container.
    StreamSpec request{};
    // The name is one the container does hold, so only the missing parent can cause the failure.
    std::strcpy(request.name, "PowerPoint Document");
    HostFile *child = nullptr;
    EXPECT_NE(container->file()->open(&child, HostOpenByName, &request, HostOpenFlags), kOk);
    EXPECT_EQ(child, nullptr);
}

}  // namespace
}  // namespace ppt95::host
