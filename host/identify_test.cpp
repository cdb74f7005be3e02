#include "host/identify.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "host/compound_file.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"
#include "host/writer/odd_files.h"
#include "tests/support/real_presentation.h"

namespace ppt95::identify {
namespace {

using ::testing::HasSubstr;
using writer::Bytes;

constexpr int kRealSlides = 42;
constexpr int kRealCodePage = 1252;

// The process id keeps test processes that run at the same time from overwriting each other's
// files. Within one process the name alone tells files apart, so two live TempFiles need different
// names.
std::string TempPath(const std::string &name) {
    return (std::filesystem::temp_directory_path() / ("ppt95-identify-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A file on disk that is removed again.
struct TempFile {
    // The stream is local to the constructor, so it is flushed and closed on return and a test can
    // read the whole file at once. Binary mode keeps the bytes unchanged.
    explicit TempFile(const std::string &name, const Bytes &bytes) : path(TempPath(name)) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() { std::filesystem::remove(path); }
    std::string path;
};

// The real presentation with its document stream turned big-endian.
Bytes RealBigEndianTwin() {
    auto opened = host::CompoundFile::OpenPath(testing::kRealPresentationPath);
    // Throws instead of using ASSERT_TRUE, because the fatal gtest macros only work in functions
    // that return void. gtest reports the exception as a failure of the calling test.
    if (!opened.file) throw std::runtime_error(opened.message);
    writer::StreamSet streams;
    for (const std::string &name : opened.file->StreamNames()) streams[name] = testing::RealPresentationStream(name);
    // at() throws if the document stream is absent, where operator[] would quietly insert an empty
    // one. The reference lets the next line replace the stream inside the set.
    Bytes &document = streams.at(writer::kDocumentStreamName);
    // kLittle is the order the bytes are in before the conversion. Only this stream is converted,
    // so the property sets go into the twin exactly as they were read.
    document = writer::ConvertByteOrder(document, writer::ByteOrder::kLittle);
    return writer::CompoundFileBytes(streams);
}

std::vector<uint8_t> ReadWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators copy raw bytes, without the whitespace skipping of formatted input.
    // The empty braces make the end iterator.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Identify, RealPresentationIsPowerPoint95) {
    const Identification id = Identify(testing::kRealPresentationPath);
    EXPECT_EQ(id.kind, Kind::PowerPoint95) << id.detail;
    EXPECT_STREQ(NameOf(id.kind), "powerpoint95");
    EXPECT_EQ(id.name, "PowerPoint 95");
    EXPECT_EQ(id.pronom, "fmt/125");
    EXPECT_EQ(id.byteOrder, host::ByteOrder::LittleEndian);
    EXPECT_EQ(id.slides, kRealSlides);
    EXPECT_EQ(id.codePage, kRealCodePage);
    EXPECT_EQ(id.storage, "");
    EXPECT_TRUE(id.readable());
    EXPECT_THAT(id.detail, HasSubstr("little-endian"));
    EXPECT_THAT(id.detail, HasSubstr("42 slides"));
}

TEST(Identify, BytesAndPathAgree) {
    // Both entry points get the same content, so even the detail line has to match word for word;
    // it may not depend on how the file was supplied.
    const Identification fromPath = Identify(testing::kRealPresentationPath);
    const Identification fromBytes = IdentifyBytes(ReadWhole(testing::kRealPresentationPath));
    EXPECT_EQ(fromBytes.kind, fromPath.kind);
    EXPECT_EQ(fromBytes.slides, fromPath.slides);
    EXPECT_EQ(fromBytes.codePage, fromPath.codePage);
    EXPECT_EQ(fromBytes.detail, fromPath.detail);
}

TEST(Identify, BigEndianTwinOfTheRealPresentation) {
    const Identification id = IdentifyBytes(RealBigEndianTwin());
    EXPECT_EQ(id.kind, Kind::PowerPoint95) << id.detail;
    EXPECT_EQ(id.byteOrder, host::ByteOrder::BigEndian);
    // The count has to survive the conversion, which shows that the slide records are read in the
    // detected order and not in a fixed one.
    EXPECT_EQ(id.slides, kRealSlides);
    EXPECT_EQ(id.codePage, kRealCodePage) << "property sets stay little-endian in the twin";
    EXPECT_THAT(id.detail, HasSubstr("big-endian"));
}

TEST(Identify, ByContentNotByName) {
    // The name is wrong in both directions here: text under a presentation's extension, then a
    // presentation under a text extension. An answer that leaned on the extension would fail one
    // of the two.
    const TempFile pretending("slides.ppt", writer::TextFile());
    EXPECT_EQ(Identify(pretending.path).kind, Kind::NotCompoundFile);
    const TempFile hidden("notes.txt", ReadWhole(testing::kRealPresentationPath));
    const Identification id = Identify(hidden.path);
    EXPECT_EQ(id.kind, Kind::PowerPoint95);
    EXPECT_EQ(id.slides, kRealSlides);
}

// ---- The odd files ------------------------------------------------------------------

struct OddCase {
    // Serves as the gtest name suffix and as part of the temporary file name, so it has to be
    // unique in the table and use only letters, digits and underscores.
    const char *label;
    // A plain function pointer, so a file is built when its test runs and not while the table is
    // initialised. It takes no arguments, so a writer function that needs one gets a small
    // wrapper.
    Bytes (*make)();
    Kind kind;
    const char *id;
    const char *pronom;
    const char *detail;  // a part of the detail line that matters
    // An empty optional is an expectation too: the identification must then report no value at
    // all, not zero.
    std::optional<int> slides;
    std::optional<int> codePage;
    std::optional<host::ByteOrder> byteOrder;
    // The default lets rows that expect no storage name leave out the last field.
    const char *storage = "";
};

// Binds the byte order argument so that the writer's function fits the table's argument-free
// pointer.
Bytes SoundLittle() { return writer::SoundPowerPoint95File(writer::ByteOrder::kLittle); }
Bytes SoundBig() { return writer::SoundPowerPoint95File(writer::ByteOrder::kBig); }

// These are the host's byte order values, which the identification reports; the writer has a
// separate enum of its own with the names kLittle and kBig.
constexpr auto kLittle = host::ByteOrder::LittleEndian;
constexpr auto kBig = host::ByteOrder::BigEndian;
const std::optional<int> kNone;
const std::optional<host::ByteOrder> kNoOrder;

const OddCase kOddCases[] = {
    {"SoundLittleEndian", SoundLittle, Kind::PowerPoint95, "powerpoint95", "fmt/125", "little-endian, 3 slides",
     writer::kOddFileSlideCount, writer::kOddFileCodePage, kLittle},
    {"SoundBigEndian", SoundBig, Kind::PowerPoint95, "powerpoint95", "fmt/125", "big-endian, 3 slides",
     writer::kOddFileSlideCount, writer::kOddFileCodePage, kBig},
    {"Empty", writer::EmptyFile, Kind::NotCompoundFile, "not-compound", "", "an empty file", kNone, kNone, kNoOrder},
    {"Text", writer::TextFile, Kind::NotCompoundFile, "not-compound", "", "a text file", kNone, kNone, kNoOrder},
    {"Pdf", writer::PdfFile, Kind::NotCompoundFile, "not-compound", "", "a PDF document", kNone, kNone, kNoOrder},
    {"Ooxml", writer::OoxmlPresentationFile, Kind::OoxmlPowerPoint, "powerpoint-ooxml", "fmt/215",
     "PowerPoint 2007 or later", kNone, kNone, kNoOrder},
    {"NoDocumentStream", writer::CompoundFileWithoutDocumentStream, Kind::OtherCompoundFile, "compound-file", "",
     "without a \"PowerPoint Document\" stream", kNone, writer::kOddFileCodePage, kNoOrder},
    {"Word", writer::WordCompoundFile, Kind::OtherCompoundFile, "compound-file", "", "a Word document (\"WordDocument\"",
     kNone, writer::kOddFileCodePage, kNoOrder},
    {"PowerPoint97", writer::PowerPoint97File, Kind::PowerPoint97, "powerpoint97", "fmt/126", "PowerPoint 97-2003",
     kNone, writer::kOddFileCodePage, kNoOrder},
    {"Encrypted", writer::EncryptedPowerPoint97File, Kind::EncryptedPresentation, "encrypted", "fmt/126",
     "encrypted header token", kNone, kNone, kNoOrder},
    {"DualStorage", writer::DualStorageFile, Kind::DualStorage, "dual-storage", "fmt/125",
     "PowerPoint 97-2003 in storage \"PP97_DUALSTORAGE\"", writer::kOddFileSlideCount, writer::kDualStorageCodePage,
     kLittle},
    {"DualStorage95Inside", writer::DualStorageFileWith95InStorage, Kind::DualStorage, "dual-storage", "fmt/125",
     "in storage \"PP97_DUALSTORAGE\" and PowerPoint 97-2003 in the root", writer::kOddFileSlideCount,
     writer::kDualStorageCodePage, kLittle, writer::kDualStorageName},
    {"PowerPoint4", writer::PowerPoint4File, Kind::OlderPowerPoint, "older-powerpoint", "", "\"PP40\"", kNone,
     writer::kOddFileCodePage, kNoOrder},
    {"Truncated", writer::TruncatedPowerPoint95File, Kind::PowerPoint95, "powerpoint95", "fmt/125",
     "its directory cannot be read", writer::kOddFileSlideCount, kNone, kLittle},
    {"DamagedSlide", writer::DamagedSlideFile, Kind::PowerPoint95, "powerpoint95", "fmt/125", "cut short",
     writer::kDamagedSlideNumber, writer::kOddFileCodePage, kLittle},
};

class OddFile : public ::testing::TestWithParam<OddCase> {};

TEST_P(OddFile, IdentifiedByContent) {
    const OddCase &c = GetParam();
    const Identification id = IdentifyBytes(c.make());
    EXPECT_EQ(id.kind, c.kind) << id.detail;
    // Compares characters and not pointers, since both sides are C strings.
    EXPECT_STREQ(NameOf(id.kind), c.id);
    EXPECT_EQ(id.pronom, c.pronom);
    // Only the telling part is matched, so the rest of the sentence can be reworded without
    // touching the table.
    EXPECT_THAT(id.detail, HasSubstr(c.detail));
    EXPECT_EQ(id.slides, c.slides);
    EXPECT_EQ(id.codePage, c.codePage);
    EXPECT_EQ(id.byteOrder, c.byteOrder);
    EXPECT_EQ(id.storage, c.storage);
    EXPECT_FALSE(id.name.empty());
    // Only the two kinds that hold a PowerPoint 95 document count as readable; a PowerPoint 97 or
    // encrypted file is recognised but not readable.
    EXPECT_EQ(id.readable(), c.kind == Kind::PowerPoint95 || c.kind == Kind::DualStorage);
}

TEST_P(OddFile, SameAnswerFromDisk) {
    const OddCase &c = GetParam();
    // The Empty row puts a file of zero bytes on disk here, which must get the same answer as an
    // empty byte vector and not pass for a missing file.
    const TempFile file(c.label, c.make());
    const Identification fromDisk = Identify(file.path);
    const Identification fromBytes = IdentifyBytes(c.make());
    EXPECT_EQ(fromDisk.kind, fromBytes.kind);
    EXPECT_EQ(fromDisk.slides, fromBytes.slides);
    EXPECT_EQ(fromDisk.codePage, fromBytes.codePage);
}

// The generator puts the label into the test name, for instance
// Identify/OddFile.IdentifiedByContent/SoundBigEndian, so a failure names its file.
INSTANTIATE_TEST_SUITE_P(Identify, OddFile, ::testing::ValuesIn(kOddCases),
                         [](const ::testing::TestParamInfo<OddCase> &param) { return param.param.label; });

// The storage named in the answer is the one whose stream reads as PowerPoint 95.
TEST(Identify, DualStorageNamesTheStorageThatOpens) {
    const Identification id = IdentifyBytes(writer::DualStorageFileWith95InStorage());
    // Fatal on a mismatch, because the rest of the test opens the storage under exactly this name.
    ASSERT_EQ(id.storage, writer::kDualStorageName);
    auto opened = host::CompoundFile::OpenBytes(writer::DualStorageFileWith95InStorage());
    ASSERT_TRUE(opened.file);
    // Passes the reported name back unchanged, which shows that a caller can use the answer
    // directly to reach the document.
    auto storage = opened.file->OpenStorage(id.storage);
    ASSERT_TRUE(storage.file) << storage.message;
    HostFile *document = storage.file->OpenStream(writer::kDocumentStreamName);
    ASSERT_NE(document, nullptr);
    uint8_t first = 0;
    uint32_t count = 0;
    EXPECT_EQ(document->read(document, &first, 1, &count), 0);
    EXPECT_EQ(first, 3) << "the PowerPoint 95 stream, little-endian";
    document->close(document);
}

TEST(Identify, EncryptedBySummaryStreamAlone) {
    // A PowerPoint 97 file whose "Current User" is plain but that keeps an encrypted summary.
    auto opened = host::CompoundFile::OpenBytes(writer::PowerPoint97File());
    ASSERT_TRUE(opened.file);
    writer::StreamSet streams;
    // Copies the streams of the plain file one by one, so that the rebuilt file differs from it
    // only by the stream added below.
    for (const std::string &name : opened.file->StreamNames()) {
        HostFile *stream = opened.file->OpenStream(name);
        ASSERT_NE(stream, nullptr);
        uint8_t buffer[4096];
        uint32_t count = 0;
        // A read may deliver less than the buffer holds, so only count bytes are appended and the
        // loop runs until a read fails or delivers nothing. A stream of 5000 bytes read in full
        // pieces arrives as 4096, then 904, then 0.
        while (stream->read(stream, buffer, sizeof(buffer), &count) == 0 && count != 0) {
            streams[name].insert(streams[name].end(), buffer, buffer + count);
        }
        stream->close(stream);
    }
    // Parentheses give 32 copies of one byte; braces would make a vector of two elements.
    streams["EncryptedSummary"] = Bytes(32, 0x5A);
    const Identification id = IdentifyBytes(writer::CompoundFileBytes(streams));
    EXPECT_EQ(id.kind, Kind::EncryptedPresentation) << id.detail;
    EXPECT_THAT(id.detail, HasSubstr("\"EncryptedSummary\""));
}

TEST(Identify, UnknownDocumentStreamIsNotCalledAPresentation) {
    writer::StreamSet streams;
    // The container and the stream name are right and only the leading bytes are unknown, so the
    // name alone must not be enough to call the file a presentation.
    streams[writer::kDocumentStreamName] = Bytes{0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0};
    const Identification id = IdentifyBytes(writer::CompoundFileBytes(streams));
    EXPECT_EQ(id.kind, Kind::OtherCompoundFile);
    EXPECT_THAT(id.detail, HasSubstr("no known PowerPoint version"));
}

// A slide list whose lengths lie must not run the count past the stream or forever.
TEST(Identify, SlideListLengthsThatLie) {
    writer::RecordWriter w(writer::ByteOrder::kLittle);
    // The list claims 0xFFFFFFF0 bytes, far more than the stream holds, so the count has to be
    // bounded by the stream's real size.
    w.Begin(3).Header(2000, writer::kContainerFlags, 0xFFFFFFF0, 10);
    // The first slide is empty, so the second header follows directly and the count reaches 2. The
    // second claims 0xFFFFFFFF bytes; added in 32 bits that would step one byte back and could
    // repeat forever. Held to the stream's end, it swallows the third header, which is therefore
    // not counted.
    w.Header(1006, writer::kContainerFlags, 0, 0).Header(1006, writer::kContainerFlags, 0xFFFFFFFF, 0);
    w.Header(1006, writer::kContainerFlags, 0, 0);
    w.End();
    writer::StreamSet streams;
    streams[writer::kDocumentStreamName] = w.bytes();
    const Identification id = IdentifyBytes(writer::CompoundFileBytes(streams));
    EXPECT_EQ(id.kind, Kind::PowerPoint95);
    EXPECT_EQ(id.slides, 2) << "the second slide claims the rest of the stream";
}

TEST(Identify, MissingFile) {
    // Nothing creates this path, and the answer has to be Missing, kept apart from Unreadable for
    // things that exist but cannot be read.
    const Identification id = Identify(TempPath("no-such-file.ppt"));
    EXPECT_EQ(id.kind, Kind::Missing);
    EXPECT_STREQ(NameOf(id.kind), "missing");
    EXPECT_FALSE(id.readable());
}

TEST(Identify, FolderIsUnreadable) {
    // The folder exists, so the answer may not be Missing, and the detail has to say why it was
    // not read.
    const Identification id = Identify(std::filesystem::temp_directory_path());
    EXPECT_EQ(id.kind, Kind::Unreadable);
    EXPECT_THAT(id.detail, HasSubstr("folder"));
}

TEST(Identify, FileWithoutReadPermissionIsUnreadable) {
    // For the superuser the open would succeed despite the permissions, and the file would be
    // identified normally.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    const TempFile file("locked.ppt", writer::SoundPowerPoint95File());
    // The file can still be removed at the end of the test, because deleting needs write
    // permission on the folder and not on the file.
    std::filesystem::permissions(file.path, std::filesystem::perms::none);
    const Identification id = Identify(file.path);
    EXPECT_EQ(id.kind, Kind::Unreadable);
    EXPECT_FALSE(id.detail.empty());
}

TEST(Identify, StableIdentifiersAreDistinct) {
    // The list is kept by hand: a new Kind is checked for a distinct name only once it is added
    // here.
    const Kind kinds[] = {Kind::PowerPoint95,          Kind::DualStorage,       Kind::PowerPoint97,
                          Kind::OlderPowerPoint,       Kind::EncryptedPresentation, Kind::OtherCompoundFile,
                          Kind::NotCompoundFile,       Kind::Missing,           Kind::Unreadable,
                          Kind::OoxmlPowerPoint};
    std::set<std::string> seen;
    // insert reports false in second when the name is already in the set, so two kinds sharing a
    // name fail at the later one.
    for (Kind kind : kinds) EXPECT_TRUE(seen.insert(NameOf(kind)).second) << NameOf(kind);
    // These literals pin the exact spelling, so renaming an identifier fails here even if it stays
    // distinct.
    EXPECT_STREQ(NameOf(Kind::DualStorage), "dual-storage");
    EXPECT_STREQ(NameOf(Kind::OtherCompoundFile), "compound-file");
    EXPECT_STREQ(NameOf(Kind::NotCompoundFile), "not-compound");
    EXPECT_STREQ(NameOf(Kind::Unreadable), "unreadable");
    EXPECT_STREQ(NameOf(Kind::OlderPowerPoint), "older-powerpoint");
    EXPECT_STREQ(NameOf(Kind::EncryptedPresentation), "encrypted");
    EXPECT_STREQ(NameOf(Kind::PowerPoint97), "powerpoint97");
}

}  // namespace
}  // namespace ppt95::identify
