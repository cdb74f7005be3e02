#include "host/opener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <set>

#include "host/writer/odd_files.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/damaged_directories.h"
#include "tests/support/real_presentation.h"

namespace ppt95::host {
namespace {

using ::testing::HasSubstr;

constexpr const char *kDocumentStream = "PowerPoint Document";

// Gives each test a folder for its files. The process id in the name keeps test processes running
// at the same time out of each other's folder, which TearDown removes with all it holds.
class OpenerTest : public ::testing::Test {
protected:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("ppt95-opener-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The stream is flushed and closed as the function returns, so the caller can open the path at
    // once.
    std::filesystem::path Write(const std::string &name, const writer::Bytes &bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

// Null gives false, so one expectation covers both a missing storage and a storage without the
// stream.
bool HoldsDocumentStream(CompoundFile *storage) {
    return storage != nullptr && CompoundStream(*storage, kDocumentStream).exists();
}

struct Case {
    const char *name;
    writer::Bytes (*bytes)();
    Failure failure;
    const char *reason;       // a part of the reason that matters
    bool inStorage = false;   // the PowerPoint 95 stream is in a storage below the root
    bool sectorsAsTheyLie = false;  // no directory: the document stream is what the sectors give
};

const Case kCases[] = {
    {"empty", writer::EmptyFile, Failure::NotCompoundFile, "not a PowerPoint presentation: an empty file"},
    {"pdf", writer::PdfFile, Failure::NotCompoundFile, "not a PowerPoint presentation: a PDF document"},
    {"word", writer::WordCompoundFile, Failure::NoPresentationStream, "a Word document"},
    {"powerpoint97", writer::PowerPoint97File, Failure::LaterPowerPoint, "this program reads PowerPoint 95"},
    {"ooxml", writer::OoxmlPresentationFile, Failure::LaterPowerPoint, "OOXML"},
    {"encrypted", writer::EncryptedPowerPoint97File, Failure::Encrypted, "an encrypted presentation"},
    {"powerpoint4", writer::PowerPoint4File, Failure::OlderPowerPoint, "older than PowerPoint 95"},
    // Cut before its directory: its sectors are read as they lie.
    {"truncated", writer::TruncatedPowerPoint95File, Failure::None, "", false, true},
    {"sound", [] { return writer::SoundPowerPoint95File(); }, Failure::None, ""},
    {"dual", writer::DualStorageFile, Failure::None, ""},
    {"dual-in-storage", writer::DualStorageFileWith95InStorage, Failure::None, "", true},
};

// A path and the same bytes classify alike, and what reads is handed on
// with the storage that holds its document stream.
TEST_F(OpenerTest, PathsAndBytesClassifyOnceAlikeAndHandOnTheStorageToRead) {
    for (const Case &c : kCases) {
        const OpenedFile fromPath = Open(Write(std::string(c.name) + ".ppt", c.bytes()));
        const OpenedFile fromBytes = OpenBytes(c.bytes());
        for (const OpenedFile *opened : {&fromPath, &fromBytes}) {
            EXPECT_EQ(opened->failure, c.failure) << c.name;
            EXPECT_EQ(opened->failure, FailureOf(opened->identification.kind)) << c.name;
            EXPECT_EQ(opened->readable(), opened->identification.readable()) << c.name;
            if (c.failure == Failure::None) {
                EXPECT_EQ(opened->reason, "") << c.name;
                if (c.sectorsAsTheyLie) {
                    ASSERT_TRUE(opened->salvaged.has_value()) << c.name;
                    EXPECT_TRUE(opened->salvaged->directoryLost) << c.name;
                    EXPECT_THAT(opened->damage, ::testing::Contains(HasSubstr("its directory cannot be read"))) << c.name;
                    continue;
                }
                EXPECT_TRUE(HoldsDocumentStream(opened->presentation())) << c.name;
                EXPECT_EQ(opened->storage != nullptr, c.inStorage) << c.name;
            } else {
                EXPECT_THAT(opened->reason, HasSubstr(c.reason)) << c.name;
                EXPECT_EQ(opened->reason, IdentificationReason(opened->identification, opened->failure)) << c.name;
                EXPECT_EQ(opened->presentation(), nullptr) << c.name;
            }
        }
        EXPECT_EQ(fromPath.reason, fromBytes.reason) << c.name;
        EXPECT_EQ(fromPath.identification.detail, fromBytes.identification.detail) << c.name;
    }
}

TEST_F(OpenerTest, WhatCannotBeLookedIntoFailsWithoutAFile) {
    struct Unopened {
        std::filesystem::path path;
        Failure failure;
        const char *reason;
    };
    // The folder and the device both exist, so they get past the test for a missing file. For the
    // device the expected text stops at the parenthesis: some detail must be appended, whatever
    // its wording.
    const Unopened cases[] = {
        {folder_ / "missing.ppt", Failure::Missing, "no such file"},
        {folder_, Failure::Unreadable, "the file cannot be read (a folder, not a file)"},
        {"/dev/null", Failure::Unreadable, "the file cannot be read ("},
    };
    for (const Unopened &c : cases) {
        const OpenedFile opened = Open(c.path);
        EXPECT_EQ(opened.failure, c.failure) << c.path;
        EXPECT_THAT(opened.reason, HasSubstr(c.reason)) << c.path;
        EXPECT_EQ(opened.file, nullptr) << c.path;
    }
}

TEST(FailureTexts, EachFailureHasItsOwnNameAndMessage) {
    const Failure failures[] = {Failure::Missing,         Failure::Unreadable,      Failure::NotCompoundFile,
                                Failure::NoPresentationStream, Failure::LaterPowerPoint, Failure::OlderPowerPoint,
                                Failure::Encrypted,       Failure::CannotOpen,      Failure::CannotWrite};
    // A set drops duplicates, so a size equal to the number of failures proves that no two share a
    // text.
    std::set<std::string> names;
    std::set<std::string> messages;
    for (Failure failure : failures) {
        names.insert(FailureName(failure));
        messages.insert(FailureMessage(failure));
    }
    EXPECT_EQ(names.size(), std::size(failures));
    EXPECT_EQ(messages.size(), std::size(failures));
    // A failure without a table entry falls back to None's empty name. A single one would still be
    // unique and pass the size check, so it is caught here.
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_STREQ(FailureName(Failure::None), "");
}

}  // namespace
}  // namespace ppt95::host

namespace ppt95::host {
namespace {

// Reads raw bytes, with no whitespace skipped. If the file cannot be opened the result is empty,
// and the tests below then fail on their expectations.
std::vector<uint8_t> RealFileBytes() {
    std::ifstream in(ppt95::testing::kRealPresentationPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a damaged file still gives of its document stream is exactly the
// start of the real stream, up to the first sector that cannot be read; the
// stream keeps the size its directory gives, so that the loss shows, and the
// damage is named.
TEST(DamagedCompoundFiles, GiveTheirDocumentStreamUpToTheFirstUnreadableSector) {
    const std::vector<uint8_t> real = ppt95::testing::RealDocumentStream();
    struct DamagedCase {
        const char *name;
        std::vector<uint8_t> bytes;
        size_t readable;     // bytes of the document stream still readable
        const char *damage;  // how the damage is named
        bool othersWhole;    // the property streams lie before the damage
    };
    const DamagedCase cases[] = {
        {"loop", ppt95::testing::WithLoopingChain(RealFileBytes(), "PowerPoint Document", 1100000), 1100288,
         "\"PowerPoint Document\" stream can be read to byte 1100288 of its 1238231: its sector chain loops back there", true},
        // The last sector, cut part way, gives what it holds.
        {"cut", ppt95::testing::CutAt(RealFileBytes(), 700000), 690176 + 96,
         "\"PowerPoint Document\" stream can be read to byte 690272 of its 1238231: the file is cut short there", false},
    };
    for (const DamagedCase &c : cases) {
        const OpenedFile opened = OpenBytes(c.bytes);
        EXPECT_EQ(opened.identification.kind, identify::Kind::PowerPoint95) << c.name << ": " << opened.identification.detail;
        ASSERT_TRUE(opened.readable()) << c.name;
        ASSERT_NE(opened.presentation(), nullptr) << c.name;
        CompoundStream stream(*opened.presentation(), "PowerPoint Document");
        EXPECT_EQ(stream.size(), real.size()) << c.name;
        const std::vector<uint8_t> read = stream.ReadReadable();
        ASSERT_EQ(read.size(), c.readable) << c.name;
        EXPECT_TRUE(std::equal(read.begin(), read.end(), real.begin())) << c.name;
        EXPECT_FALSE(stream.ReadAll().has_value()) << c.name;
        EXPECT_THAT(opened.damage, ::testing::Contains(HasSubstr(c.damage))) << c.name;
        EXPECT_EQ(CompoundStream(*opened.presentation(), "\005SummaryInformation").ReadAll().has_value(), c.othersWhole)
            << c.name;
    }
}

std::vector<uint8_t> DemoDeckBytes() {
    return writer::CompoundFileBytes(writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle));
}

// Every stream of `whole` as the opened file gives it whole, but the one named `lost`.
void ExpectStreamsAsIn(const OpenedFile &opened, const std::vector<uint8_t> &whole, const std::string &lost,
                       const std::string &name) {
    const OpenedFile undamaged = OpenBytes(whole);
    ASSERT_NE(opened.presentation(), nullptr) << name;
    for (const std::string &stream : undamaged.file->StreamNames()) {
        std::optional<std::vector<uint8_t>> read = CompoundStream(*opened.presentation(), stream).ReadAll();
        if (stream == lost) {
            EXPECT_FALSE(read && !read->empty()) << name << ": " << stream;
            continue;
        }
        ASSERT_TRUE(read.has_value()) << name << ": " << stream;
        EXPECT_EQ(*read, CompoundStream(*undamaged.file, stream).ReadAll().value()) << name << ": " << stream;
    }
}

struct DirectoryDamage {
    const char *name;
    std::vector<uint8_t> (*damage)(std::vector<uint8_t>);
    const char *lost;    // the stream that cannot be read, or ""
    const char *named;   // how the damage is named
};

const DirectoryDamage kDirectoryDamage[] = {
    {"summary-size",
     [](std::vector<uint8_t> file) {
         return testing::WithEntryField(std::move(file), "\005SummaryInformation", testing::kEntryStreamSize, 0xFFFFFFFF);
     },
     "\005SummaryInformation", "\"\\005SummaryInformation\" stream cannot be read: its directory entry gives it 4294967295"},
    {"document-summary-size",
     [](std::vector<uint8_t> file) {
         return testing::WithEntryField(std::move(file), "\005DocumentSummaryInformation", testing::kEntryStreamSize,
                                        0x7FFFFFFF);
     },
     "\005DocumentSummaryInformation", "stream cannot be read: its directory entry gives it 2147483647"},
    {"self-looping-first-entry", testing::WithSelfLoopingFirstEntry, "", "which it has reached before"},
    {"cutoff-0", [](std::vector<uint8_t> file) { return testing::WithMiniStreamCutoff(std::move(file), 0); }, "",
     "gives 0 bytes as the size below which streams are kept in small sectors, which is always 4096; it is read as 4096"},
    {"cutoff-512", [](std::vector<uint8_t> file) { return testing::WithMiniStreamCutoff(std::move(file), 512); }, "",
     "it is read as 4096"},
    {"cutoff-8192", [](std::vector<uint8_t> file) { return testing::WithMiniStreamCutoff(std::move(file), 8192); }, "",
     "it is read as 4096"},
    {"cutoff-max", [](std::vector<uint8_t> file) { return testing::WithMiniStreamCutoff(std::move(file), 0xFFFFFFFF); },
     "", "it is read as 4096"},
    {"sector-shift",
     [](std::vector<uint8_t> file) {
         file[30] = 10;
         return file;
     },
     "", "its header gives sectors of 2^10 bytes; as a version 3 file its sectors are read as 512"},
    // The second sector of the allocation table, which maps part of the document stream, overwritten.
    {"table-sector-lost",
     [](std::vector<uint8_t> file) {
         const size_t at = (size_t{testing::Le32At(file, 76 + 4)} + 1) * 512;
         std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(at), 512, uint8_t{0xFF});
         return file;
     },
     "", "stream's chain is lost or damaged after byte"},
    {"table-count-0",
     [](std::vector<uint8_t> file) {
         testing::PutLe32(file, 44, 0);
         return file;
     },
     "", "its header gives 0 allocation table sectors but lists"},
    {"table-count-max",
     [](std::vector<uint8_t> file) {
         testing::PutLe32(file, 44, 0xFFFFFFFF);
         return file;
     },
     "", "its header gives 4294967295 allocation table sectors but lists"},
};

// One bad field of the directory or header loses at most the stream it
// belongs to: the deck is read, and the damage is named.
TEST(DamagedDirectories, LoseNoMoreThanTheDamagedStreamAndNameTheDamage) {
    const std::vector<std::pair<const char *, std::vector<uint8_t>>> decks = {{"real", RealFileBytes()},
                                                                             {"demo", DemoDeckBytes()}};
    for (const auto &[deck, whole] : decks) {
        for (const DirectoryDamage &c : kDirectoryDamage) {
            const std::string name = std::string(deck) + "/" + c.name;
            const OpenedFile opened = OpenBytes(c.damage(whole));
            ASSERT_TRUE(opened.readable()) << name << ": " << opened.reason;
            EXPECT_EQ(opened.identification.kind, identify::Kind::PowerPoint95) << name;
            EXPECT_THAT(opened.damage, ::testing::Contains(HasSubstr(c.named))) << name;
            EXPECT_THAT(opened.identification.detail, HasSubstr("the compound file is damaged")) << name;
            ExpectStreamsAsIn(opened, whole, c.lost, name);
        }
    }
}

TEST(DamagedDirectories, UndamagedFilesAreReadByTheLibraryWithoutANote) {
    for (const std::vector<uint8_t> &whole : {RealFileBytes(), DemoDeckBytes()}) {
        const OpenedFile opened = OpenBytes(whole);
        ASSERT_TRUE(opened.readable());
        EXPECT_THAT(opened.damage, ::testing::IsEmpty());
        EXPECT_THAT(opened.file->damage(), ::testing::IsEmpty());
    }
}

// Cut before its directory and allocation table (which the writer puts
// last), a file gives its sectors as they lie: its first stream first.
TEST(DamagedDirectories, ACopyCutBeforeItsDirectoryGivesItsSectorsInOrder) {
    const std::vector<uint8_t> whole = DemoDeckBytes();
    const std::vector<uint8_t> document = CompoundStream(*OpenBytes(whole).file, kDocumentStream).ReadAll().value();
    const OpenedFile opened = OpenBytes(testing::CutAt(whole, whole.size() / 2));
    ASSERT_TRUE(opened.readable()) << opened.reason;
    ASSERT_TRUE(opened.salvaged.has_value());
    EXPECT_TRUE(opened.salvaged->directoryLost);
    ASSERT_GE(opened.salvaged->bytes.size(), whole.size() / 2 - 512 - 511);
    EXPECT_TRUE(std::equal(opened.salvaged->bytes.begin(), opened.salvaged->bytes.end(), document.begin()));
    EXPECT_THAT(opened.identification.detail, HasSubstr("its directory cannot be read"));
}

// The lower limit of salvage: 512 bytes hold the compound file header and no sector after it, so
// the result is a plain failure and not a readable file with an empty stream.
TEST(DamagedCompoundFiles, AHeaderAloneSalvagesNothing) {
    const std::vector<uint8_t> header = ppt95::testing::CutAt(RealFileBytes(), 512);
    const OpenedFile opened = OpenBytes(header);
    EXPECT_FALSE(opened.readable());
    EXPECT_FALSE(opened.salvaged.has_value());
    EXPECT_EQ(opened.failure, Failure::NotCompoundFile);
}

}  // namespace
}  // namespace ppt95::host
