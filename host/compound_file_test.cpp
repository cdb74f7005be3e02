/*
 * Opens compound files through the same HostFile operations the filter uses and checks the
 * statuses, byte counts and open-stream counts that come back. The input is a real presentation on
 * disk, files built by the writer helpers, or plain bytes that must be refused. Streams are held
 * in Child handles that close them on reset or at scope exit, so each open-stream count depends on
 * which handles are still alive at that point.
 */
#include "host/compound_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "host/writer/compound_writer.h"
#include "host/writer/odd_files.h"
#include "tests/support/host_file_calls.h"
#include "tests/support/real_presentation.h"

namespace ppt95::host {
namespace {

const std::string kRealFile = std::string(testing::kRealPresentationPath);
// Length in bytes of the "PowerPoint Document" stream in that exact presentation. The seek tests
// derive their expected positions from it, so it has to change together with the file.
constexpr uint32_t kRealDocumentSize = 1238231;

using Child = HostFileHandle;

// Opens a stream the way the filter does: through the container's open
// operation with a StreamSpec naming it.
Child OpenByName(HostFile *container, const std::string &name, int32_t *status = nullptr) {
    // The raw pointer goes straight into the owning handle, so the stream is closed even when a
    // failed ASSERT leaves the test early. A failed open gives an empty handle, which tests as
    // false.
    return Child(testing::OpenStreamByName(container, name, status));
}

using testing::ReadAll;

std::string TempPath(const std::string &name) {
    // The process id keeps test processes running side by side from sharing a file. Within one
    // process the same name gives the same path, so each test needs a name of its own.
    return (std::filesystem::temp_directory_path() / ("ppt95-compound-" + std::to_string(getpid()) + "-" + name)).string();
}

TEST(CompoundFile, RealPresentationStreamsByName) {
    auto opened = CompoundFile::OpenPath(kRealFile);
    ASSERT_TRUE(opened.file) << opened.message;
    HostFile *container = opened.file->file();
    EXPECT_EQ(container->query(container, HostQueryIsDocumentStream, 0), 0);

    Child document = OpenByName(container, "PowerPoint Document");
    ASSERT_TRUE(document);
    EXPECT_NE(document->query(document.get(), HostQueryIsDocumentStream, 0), 0);
    EXPECT_EQ(opened.file->openStreams(), 1);
    uint8_t head[4] = {};
    uint32_t count = 0;
    ASSERT_EQ(document->read(document.get(), head, sizeof(head), &count), 0);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(head[0], 3);
    EXPECT_EQ(head[1] | head[2] | head[3], 0);
    // Seek returns only a status, so the stream's length is learned by seeking to the end and then
    // asking tell for the position.
    ASSERT_EQ(document->seek(document.get(), HostSeekFromEnd, 0), 0);
    uint32_t position = 0;
    ASSERT_EQ(document->tell(document.get(), &position), 0);
    EXPECT_EQ(position, kRealDocumentSize);

    Child summary = OpenByName(container, "\005SummaryInformation");
    ASSERT_TRUE(summary);
    const std::vector<uint8_t> property = ReadAll(summary.get());
    ASSERT_GE(property.size(), 2u);
    EXPECT_EQ(property[0], 0xFE);  // property sets begin with the byte-order mark FFFE
    EXPECT_EQ(property[1], 0xFF);
    EXPECT_EQ(opened.file->openStreams(), 2);
    // Both handles are dropped by hand because they would otherwise live until the test returns,
    // after the count below is checked.
    summary.reset();
    document.reset();
    EXPECT_EQ(opened.file->openStreams(), 0);
}

TEST(CompoundFile, SeekModesAndReadsPastTheEnd) {
    auto opened = CompoundFile::OpenPath(kRealFile);
    ASSERT_TRUE(opened.file);
    Child document = OpenByName(opened.file->file(), "PowerPoint Document");
    ASSERT_TRUE(document);
    HostFile *f = document.get();
    uint32_t position = 0;
    uint8_t byte = 0;
    uint32_t count = 0;

    ASSERT_EQ(f->seek(f, HostSeekFromStart, 16), 0);
    ASSERT_EQ(f->read(f, &byte, 1, &count), 0);
    EXPECT_EQ(byte, 0xE8);  // the document container (1000 = 0x3E8) starts at 16
    // The offset parameter is unsigned but carries a signed distance: -1 is passed as 0xFFFFFFFF.
    // The one-byte read moved the position from 16 to 17, and this step brings it back to 16.
    ASSERT_EQ(f->seek(f, HostSeekRelative, static_cast<uint32_t>(-1)), 0);
    ASSERT_EQ(f->tell(f, &position), 0);
    EXPECT_EQ(position, 16u);
    ASSERT_EQ(f->seek(f, HostSeekFromEnd, static_cast<uint32_t>(-8)), 0);
    ASSERT_EQ(f->tell(f, &position), 0);
    EXPECT_EQ(position, kRealDocumentSize - 8);

    uint8_t buffer[64];
    // Only 8 of the 64 bytes asked for remain, and the read still succeeds. Callers must look at
    // the count: the end of the stream shows as status 0 with count 0, not as a failure.
    ASSERT_EQ(f->read(f, buffer, sizeof(buffer), &count), 0);
    EXPECT_EQ(count, 8u);  // a short read at the end
    ASSERT_EQ(f->read(f, buffer, sizeof(buffer), &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(f->seek(f, HostSeekFromStart + 7, 0), 0);
    // The reads above ended at 1238231, so going back 1238232 would land one byte before the
    // start, which must be refused.
    EXPECT_NE(f->seek(f, HostSeekRelative, static_cast<uint32_t>(-int64_t{kRealDocumentSize} - 1)), 0);
}

TEST(CompoundFile, MissingStreamFailsAndLeavesNothingOpen) {
    auto opened = CompoundFile::OpenPath(kRealFile);
    ASSERT_TRUE(opened.file);
    int32_t status = 0;
    Child none = OpenByName(opened.file->file(), "No Such Stream", &status);
    EXPECT_FALSE(none);
    EXPECT_EQ(status, kCompoundNoSuchStream);
    EXPECT_EQ(opened.file->lastOpenError(), CompoundError::kNoSuchStream);
    EXPECT_EQ(opened.file->openStreams(), 0);
    // A stream has no streams of its own.
    Child document = OpenByName(opened.file->file(), "PowerPoint Document");
    ASSERT_TRUE(document);
    // The name does exist in the file, so the status shows that the refusal comes from asking a
    // stream, not from a failed lookup.
    Child nested = OpenByName(document.get(), "PowerPoint Document", &status);
    EXPECT_FALSE(nested);
    EXPECT_EQ(status, kCompoundNotContainer);
}

TEST(CompoundFile, FilesThatAreNotCompoundFilesFailCleanly) {
    const std::string plain = TempPath("plain.bin");
    {
        // The inner scope closes the file, which flushes its 1024 bytes to disk before OpenPath
        // reads them.
        std::ofstream out(plain, std::ios::binary);
        out << std::string(1024, 'x');
    }
    // The opens run while this array is initialised, so the plain file must already be written.
    // Empty input counts as "not a compound file", while a missing path counts as unreadable.
    const struct {
        const char *name;
        CompoundFile::OpenResult result;
        CompoundError expected;
    } cases[] = {
        {"plain file", CompoundFile::OpenPath(plain), CompoundError::kNotCompoundFile},
        {"missing file", CompoundFile::OpenPath(TempPath("does-not-exist")), CompoundError::kCannotRead},
        {"plain bytes", CompoundFile::OpenBytes(std::vector<uint8_t>(600, 3)), CompoundError::kNotCompoundFile},
        {"no bytes", CompoundFile::OpenBytes({}), CompoundError::kNotCompoundFile},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.result.file) << c.name;
        EXPECT_EQ(c.result.error, c.expected) << c.name;
        EXPECT_FALSE(c.result.message.empty()) << c.name;
    }
    std::filesystem::remove(plain);
}

TEST(CompoundFile, WrittenFileRoundTripsOnDiskAndInMemory) {
    std::vector<uint8_t> large(70000);
    // i * 7 alone repeats every 256 bytes. Adding i / 256 makes neighbouring blocks differ (bytes
    // 0, 256 and 512 hold 0, 1 and 2), so sectors returned in the wrong order fail the comparison.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7 + i / 256);
    const writer::StreamSet streams = {
        {"PowerPoint Document", large},
        {"\005SummaryInformation", {0xFE, 0xFF, 0, 0}},
        {"Small", {1, 2, 3}},
        {"Empty", {}},
    };
    const std::string path = TempPath("roundtrip.ppt");
    writer::SaveCompoundFile(path, streams);
    auto fromDisk = CompoundFile::OpenPath(path);
    auto fromMemory = CompoundFile::OpenBytes(writer::CompoundFileBytes(streams));
    // The results are visited by pointer because each owns its CompoundFile through a unique_ptr
    // and cannot be copied.
    for (auto *opened : {&fromDisk, &fromMemory}) {
        ASSERT_TRUE(opened->file) << opened->message;
        for (const auto &[name, bytes] : streams) {
            Child stream = OpenByName(opened->file->file(), name);
            ASSERT_TRUE(stream) << name;
            EXPECT_EQ(ReadAll(stream.get(), 1000), bytes) << name;
        }
        EXPECT_EQ(opened->file->openStreams(), 0);
    }
    EXPECT_EQ(ReadCompoundStream(path, "Small"), (std::vector<uint8_t>{1, 2, 3}));
    std::filesystem::remove(path);
}

TEST(CompoundFile, StreamOutlivesItsContainer) {
    auto opened = CompoundFile::OpenPath(kRealFile);
    ASSERT_TRUE(opened.file);
    Child document = OpenByName(opened.file->file(), "PowerPoint Document");
    ASSERT_TRUE(document);
    // The container goes first while its stream stays open, so the stream itself must keep alive
    // whatever it reads from.
    opened.file.reset();
    uint8_t byte = 0;
    uint32_t count = 0;
    ASSERT_EQ(document->read(document.get(), &byte, 1, &count), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(byte, 3);
}

TEST(CompoundFile, StoragesAreListedAndOpenLikeTheRoot) {
    auto opened = CompoundFile::OpenBytes(writer::DualStorageFile());
    ASSERT_TRUE(opened.file) << opened.message;
    // Starts false so that the test fails both when the storage is not listed and when it is
    // listed as a stream.
    bool storageListed = false;
    for (const CompoundFile::Entry &entry : opened.file->Children()) {
        if (entry.name == writer::kDualStorageName) storageListed = entry.storage;
        if (entry.name == "PowerPoint Document") {
            EXPECT_FALSE(entry.storage);
        }
    }
    EXPECT_TRUE(storageListed);

    auto storage = opened.file->OpenStorage(writer::kDualStorageName);
    ASSERT_TRUE(storage.file) << storage.message;
    Child document = OpenByName(storage.file->file(), "PowerPoint Document");
    ASSERT_TRUE(document) << "the filter opens the storage's stream by name";
    EXPECT_EQ(storage.file->openStreams(), 1);
    storage.file.reset();
    opened.file.reset();
    uint8_t first = 0;
    uint32_t count = 0;
    EXPECT_EQ(document->read(document.get(), &first, 1, &count), 0) << "an open stream outlives its storage";
    EXPECT_EQ(count, 1u);
}

TEST(CompoundFile, OpenStorageRefusesStreamsAndMissingNames) {
    auto opened = CompoundFile::OpenBytes(writer::DualStorageFile());
    ASSERT_TRUE(opened.file);
    // This name exists at the root, but as a stream, and gets the same error as a name that is
    // absent.
    EXPECT_EQ(opened.file->OpenStorage("PowerPoint Document").error, CompoundError::kNoSuchStream);
    EXPECT_EQ(opened.file->OpenStorage("Nothing").error, CompoundError::kNoSuchStream);
    EXPECT_EQ(opened.file->OpenStream(writer::kDualStorageName), nullptr) << "a storage is no stream";
}

}  // namespace
}  // namespace ppt95::host
