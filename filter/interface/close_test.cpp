// VwStreamClose, VwStreamTell and VwStreamSeek over an instance whose document
// state is built by hand: a reader over an in-memory file and a few tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "host/memory_file.h"
#include "interface/close.h"
#include "interface/instance.h"
#include "io/buffered_reader.h"
#include "ppt95/filter.h"

namespace ppt95 {
namespace {

using host::Bytes;
using host::MemoryFile;

// The instance is a block from GlobalAlloc, so it has to go back through VwFreeProc and not
// delete. That call frees the instance block alone; tables and a reader still hanging from it must
// be released by VwStreamClose before the pointer goes out of scope.
struct InstanceDeleter {
    void operator()(FilterInstance *instance) const { VwFreeProc(instance); }
};
using InstancePtr = std::unique_ptr<FilterInstance, InstanceDeleter>;

constexpr size_t kStreamLength = 5000;

// 13 is odd, so the byte values repeat only after 256 positions. A read that lands up to 255 bytes
// off therefore gives a different value: position 3000 holds 93 and position 3001 holds 106.
Bytes Numbered(size_t length) {
    Bytes bytes(length);
    for (size_t index = 0; index < length; ++index) bytes[index] = static_cast<uint8_t>(index * 13 + 5);
    return bytes;
}

Handle BlockOf(size_t bytes) { return platform::GlobalAlloc(platform::kMovable | platform::kZeroInit, bytes); }

// A table of `entries` handles, each a block of its own or null.
Handle HandleTable(size_t entries, size_t nullEntry) {
    Handle table = BlockOf(entries * sizeof(Handle));
    platform::Locked<Handle> slots(table);
    // A `nullEntry` at or beyond `entries` leaves no gap. HandleTable(3, 1) gives block, null,
    // block, so the release has to step over an empty entry to reach the last one.
    for (size_t index = 0; index < entries; ++index) slots[index] = index == nullEntry ? nullptr : BlockOf(8);
    return table;
}

// Gives a block to each handle field that ReleaseDocument frees. The old values are overwritten
// without being freed, so call it only while these fields are null.
void FillTables(DocumentState &doc) {
    doc.FirstMasterColours = BlockOf(sizeof(ColourTable));
    doc.SecondMasterColours = BlockOf(sizeof(ColourTable));
    doc.FirstMasterStyle = BlockOf(sizeof(StyleAtom));
    doc.SecondMasterStyle = BlockOf(sizeof(StyleAtom));
    doc.FontTable = HandleTable(3, 1);
    doc.FontCount = 3;
    doc.PictureTable = BlockOf(2 * sizeof(PictureEntry));
    doc.RulerTable = BlockOf(64);
    doc.TabStopTable = HandleTable(2, 0);
    doc.TabStopListCount = 2;
    doc.PolyPoints = BlockOf(4 * sizeof(Point32));
}

// FreeBlock stores the result of GlobalFree in the field, so a null here means that the call was
// made and returned null. FontCount and TabStopListCount are not checked, because the release does
// not reset them.
void ExpectReleased(const DocumentState &doc) {
    EXPECT_EQ(doc.FirstMasterColours, nullptr);
    EXPECT_EQ(doc.SecondMasterColours, nullptr);
    EXPECT_EQ(doc.FirstMasterStyle, nullptr);
    EXPECT_EQ(doc.SecondMasterStyle, nullptr);
    EXPECT_EQ(doc.FontTable, nullptr);
    EXPECT_EQ(doc.PictureTable, nullptr);
    EXPECT_EQ(doc.RulerTable, nullptr);
    EXPECT_EQ(doc.TabStopTable, nullptr);
    EXPECT_EQ(doc.PolyPoints, nullptr);
    EXPECT_EQ(doc.DocumentReader, nullptr);
}

class StreamClose : public testing::Test {
protected:
    // The document stream opened by name from a container, as the filter does.
    HostFile *OpenChild() {
        StreamSpec request{};
        request.parent = container_->file();
        std::strcpy(request.name, "PowerPoint Document");
        HostFile *child = nullptr;
        // An ASSERT macro cannot be used in a function that returns a value, so a failed open is
        // only recorded here and the caller may receive null.
        EXPECT_EQ(container_->file()->open(&child, HostOpenByName, &request, HostOpenFlags), 0);
        return child;
    }

    InstancePtr instance_{VwAllocProc()};
    std::unique_ptr<MemoryFile> stream_ = MemoryFile::Stream(Numbered(kStreamLength));
    std::unique_ptr<MemoryFile> container_ = MemoryFile::Container({{"PowerPoint Document", Numbered(100)}});
};

// OwnsDocumentStream is still 0 from the zero-filled instance. The reader is destroyed, but the
// stream stays open for the host that supplied it.
TEST_F(StreamClose, LeavesAHostFileItDidNotOpen) {
    DocumentState &doc = instance_->doc;
    doc.DocumentReader = CreateReader(stream_->file());
    FillTables(doc);
    VwStreamClose(stream_->file(), instance_.get());
    EXPECT_EQ(stream_->counts().closes, 0);
    ExpectReleased(doc);
}

TEST_F(StreamClose, ClosesTheStreamItOpenedOnce) {
    HostFile *child = OpenChild();
    ASSERT_NE(child, nullptr);
    DocumentState &doc = instance_->doc;
    doc.DocumentReader = CreateReader(child);
    doc.DocumentStreamFile = child;
    doc.OwnsDocumentStream = 1;
    FillTables(doc);
    VwStreamClose(container_->file(), instance_.get());
    EXPECT_EQ(container_->counts().closes, 1);
    EXPECT_EQ(container_->counts().openStreams, 0);
    ExpectReleased(doc);
    // The first close cleared the reader, the stream pointer and the ownership flag, so the second
    // one finds nothing to close and the count stays at 1.
    VwStreamClose(container_->file(), instance_.get());
    EXPECT_EQ(container_->counts().closes, 1);
}

// With no reader to hand its file back, the stream to close can only come from DocumentStreamFile.
TEST_F(StreamClose, ClosesAnOpenedStreamThatGotNoReader) {
    HostFile *child = OpenChild();
    DocumentState &doc = instance_->doc;
    doc.DocumentStreamFile = child;
    doc.OwnsDocumentStream = 1;
    VwStreamClose(container_->file(), instance_.get());
    EXPECT_EQ(container_->counts().closes, 1);
    EXPECT_EQ(container_->counts().openStreams, 0);
}

// The file argument is ignored, so null will do. All handles are null here, which also covers
// releasing fields that were never filled.
TEST_F(StreamClose, OnAFreshInstanceDoesNothing) {
    VwStreamClose(nullptr, instance_.get());
    ExpectReleased(instance_->doc);
}

// ---- Saving and restoring the reader position ---------------------------------

class StreamPosition : public testing::Test {
protected:
    void SetUp() override { instance_->doc.DocumentReader = CreateReader(stream_->file()); }
    // Needed because VwFreeProc would not destroy the reader. The ownership flag is never set in
    // this fixture, so the host stream is not closed by it.
    void TearDown() override { VwStreamClose(stream_->file(), instance_.get()); }
    BufferedReader &reader() { return *instance_->doc.DocumentReader; }

    InstancePtr instance_{VwAllocProc()};
    // Must be declared before stream_, which is initialised from it; members are built in order of
    // declaration.
    Bytes bytes_ = Numbered(kStreamLength);
    std::unique_ptr<MemoryFile> stream_ = MemoryFile::Stream(bytes_);
};

TEST_F(StreamPosition, SeekReturnsToTheToldPosition) {
    ASSERT_EQ(ReaderSeek(reader(), 3000, kSeekAbsolute), kSeekOk);
    ReadByte(reader());
    EXPECT_EQ(VwStreamTell(nullptr, instance_.get()), 0);
    EXPECT_EQ(+instance_->resume.SavedPosition, 3001u);  // "+" copies the packed field out
    // Moves the reader away, to position 11 after the read, so that the seek below has to bring it
    // back to 3001.
    ReaderSeek(reader(), 10, kSeekAbsolute);
    ReadByte(reader());
    EXPECT_EQ(VwStreamSeek(nullptr, instance_.get()), 0);
    EXPECT_EQ(ReaderTell(reader()), 3001u);
    EXPECT_EQ(ReadByte(reader()), bytes_[3001]);
}

TEST_F(StreamPosition, SavedPositionTravelsWithTheResumeState) {
    ReaderSeek(reader(), 4321, kSeekAbsolute);
    VwStreamTell(nullptr, instance_.get());
    uint8_t saved[VwResumeStateSize];
    VwGetData(saved, instance_.get());
    // The second tell overwrites SavedPosition with 5. Only the copy taken before it still holds
    // 4321, so the final read proves that VwSetData restored the field.
    ReaderSeek(reader(), 5, kSeekAbsolute);
    VwStreamTell(nullptr, instance_.get());
    VwSetData(saved, instance_.get());
    EXPECT_EQ(VwStreamSeek(nullptr, instance_.get()), 0);
    EXPECT_EQ(ReadByte(reader()), bytes_[4321]);
}

TEST_F(StreamPosition, RefusedSeekReportsFailure) {
    instance_->resume.SavedPosition = 4000;  // outside the window, so the host is asked
    stream_->SetFailSeeks(true);
    EXPECT_EQ(VwStreamSeek(nullptr, instance_.get()), 0xFFFF);
}

// A tell without a reader still reports success but must not overwrite the saved 77, while a seek
// has nothing to move and fails.
TEST(StreamPositionWithoutReader, TellKeepsAndSeekFails) {
    InstancePtr instance(VwAllocProc());
    instance->resume.SavedPosition = 77;
    EXPECT_EQ(VwStreamTell(nullptr, instance.get()), 0);
    EXPECT_EQ(+instance->resume.SavedPosition, 77u);
    EXPECT_EQ(VwStreamSeek(nullptr, instance.get()), 0xFFFF);
}

}  // namespace
}  // namespace ppt95
