#include "host/compound_salvage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "host/writer/compound_writer.h"
#include "tests/support/damaged_directories.h"

namespace ppt95::host {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using testing::Bytes;

FileReader ReaderOf(const Bytes &file) {
    return [&file](uint64_t offset, size_t count, Bytes &out) {
        if (offset > file.size() || count > file.size() - offset) return false;
        out.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                   file.begin() + static_cast<std::ptrdiff_t>(offset + count));
        return true;
    };
}

// Appended, not prepended: GCC 12 at -O3 misreads the prepending operator.
std::string SmallName(int index) {
    std::string name = "s";
    name += std::to_string(index);
    return name;
}

// One long stream and many small ones, as a writer lays them out.
Bytes ManyStreams(int small) {
    writer::StreamSet streams;
    streams["long"] = Bytes(100000, 0x4C);
    for (int index = 0; index < small; ++index) streams[SmallName(index)] = Bytes(5000, 0x53);
    return writer::CompoundFileBytes(streams);
}

// Entries whose chains all run into one long stream give no more than twice
// the file, however many there are.
TEST(SalvagedDirectory, CrossingChainsHoldTwiceTheFileAtMost) {
    constexpr int kSmall = 40;
    Bytes file = ManyStreams(kSmall);
    const uint32_t longEntry = testing::DirectoryIndexOf(file, "long").value();
    const size_t at = testing::DirectoryEntryAt(file, longEntry).value();
    for (int index = 0; index < kSmall; ++index) {
        const std::string name = SmallName(index);
        const size_t entry = testing::DirectoryEntryAt(file, testing::DirectoryIndexOf(file, name).value()).value();
        std::copy(file.begin() + static_cast<std::ptrdiff_t>(at) + 116, file.begin() + static_cast<std::ptrdiff_t>(at) + 124,
                  file.begin() + static_cast<std::ptrdiff_t>(entry) + 116);
    }
    const std::optional<SalvagedDirectory> directory = SalvageDirectory(ReaderOf(file), file.size(), true);
    ASSERT_TRUE(directory.has_value());
    const size_t held = std::accumulate(directory->entries.begin(), directory->entries.end(), size_t{0},
                                        [](size_t sum, const SalvagedEntry &entry) { return sum + entry.bytes.size(); });
    EXPECT_LE(held, 2 * file.size());
    EXPECT_GE(held, 2 * file.size() - 100000);
    EXPECT_THAT(directory->damage, Contains(HasSubstr("hold more than the file twice over")));
}

TEST(SalvagedDirectory, AnUndamagedFileNeedsNoOwnReading) {
    const Bytes file = ManyStreams(3);
    const std::optional<SalvagedDirectory> survey = SalvageDirectory(ReaderOf(file), file.size(), false);
    ASSERT_TRUE(survey.has_value());
    EXPECT_FALSE(survey->needed());
    EXPECT_EQ(survey->entries.front().children.size(), 4u);
    for (const SalvagedEntry &entry : survey->entries) EXPECT_TRUE(entry.bytes.empty());
}

// A directory whose chain loops back gives the entries before the loop.
TEST(SalvagedDirectory, ALoopingDirectoryChainKeepsWhatCameBefore) {
    Bytes file = ManyStreams(3);
    const uint32_t directorySector = testing::Le32At(file, 48);
    const size_t table = (size_t{testing::Le32At(file, 76)} + 1) * 512;
    testing::PutLe32(file, table + 4 * directorySector, directorySector);
    const std::optional<SalvagedDirectory> directory = SalvageDirectory(ReaderOf(file), file.size(), true);
    ASSERT_TRUE(directory.has_value());
    EXPECT_THAT(directory->damage, Contains(HasSubstr("directory's sector chain loops")));
    EXPECT_EQ(directory->entries.front().children.size(), 3u);  // the fourth stream's entry is in no sector read
}

// A directory of two sectors whose table entry between them reads free
// (the table's sector overwritten) goes on in the next sector that holds
// entries: every stream is found, and the loss is named. A free mark after
// the last directory sector reads on no further than sectors of entries.
TEST(SalvagedDirectory, ALostDirectoryLinkGoesOnInTheNextSectorOfEntries) {
    Bytes file = ManyStreams(5);  // six entries and the root: two directory sectors
    const uint32_t first = testing::Le32At(file, 48);
    const size_t table = (size_t{testing::Le32At(file, 76)} + 1) * 512;
    const uint32_t second = testing::Le32At(file, table + 4 * first);
    ASSERT_LT(second, 0xFFFFFFFAu);
    testing::PutLe32(file, table + 4 * first, 0xFFFFFFFFu);
    testing::PutLe32(file, table + 4 * second, 0xFFFFFFFFu);
    const std::optional<SalvagedDirectory> directory = SalvageDirectory(ReaderOf(file), file.size(), true);
    ASSERT_TRUE(directory.has_value());
    EXPECT_THAT(directory->damage, Contains(HasSubstr("directory's sector chain is lost after sector " + std::to_string(first))));
    ASSERT_EQ(directory->entries.front().children.size(), 6u);
    for (const SalvagedEntry &entry : directory->entries) {
        if (entry.storage) continue;
        EXPECT_EQ(entry.bytes.size(), entry.name == "long" ? 100000u : 5000u) << entry.name;
    }
}

// A property set first and the document stream after it, the file cut
// before its directory: the document stream is found by its first record,
// in either byte order.
TEST(SalvagedStream, WithoutTheDirectoryTheDocumentStreamIsFoundByItsStart) {
    const Bytes roots[] = {{3, 0, 0, 0, 0xFF, 0xFF, 0, 0}, {0, 0, 0, 3, 0, 0, 0xFF, 0xFF}};
    for (const Bytes &root : roots) {
        Bytes document = root;
        document.resize(20000, 0x44);
        writer::StreamSet streams;
        streams["\005SummaryInformation"] = Bytes(5000, 0x53);
        streams["PowerPoint Document"] = document;
        const Bytes whole = writer::CompoundFileBytes(streams);
        const Bytes file = testing::CutAt(whole, (size_t{testing::Le32At(whole, 48)} + 1) * 512);
        const std::optional<SalvagedStream> stream = SalvageStream(ReaderOf(file), file.size(), "PowerPoint Document");
        ASSERT_TRUE(stream.has_value());
        EXPECT_TRUE(stream->directoryLost);
        ASSERT_GE(stream->bytes.size(), document.size());
        EXPECT_TRUE(std::equal(document.begin(), document.end(), stream->bytes.begin()));
    }
}

TEST(SalvagedDirectory, NothingWithoutAHeader) {
    const Bytes file = testing::CutAt(ManyStreams(1), 300);
    EXPECT_FALSE(SalvageDirectory(ReaderOf(file), file.size(), true).has_value());
    EXPECT_FALSE(SalvageStream(ReaderOf(file), file.size(), "long").has_value());
}

}  // namespace
}  // namespace ppt95::host
