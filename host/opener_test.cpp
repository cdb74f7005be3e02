#include "host/opener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "host/writer/odd_files.h"

namespace ppt95::host {
namespace {

using ::testing::HasSubstr;

constexpr const char *kDocumentStream = "PowerPoint Document";

class OpenerTest : public ::testing::Test {
protected:
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("ppt95-opener-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path Write(const std::string &name, const writer::Bytes &bytes) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

bool HoldsDocumentStream(CompoundFile *storage) {
    return storage != nullptr && CompoundStream(*storage, kDocumentStream).exists();
}

struct Case {
    const char *name;
    writer::Bytes (*bytes)();
    Failure failure;
    const char *reason;       // a part of the reason that matters
    bool inStorage = false;   // the PowerPoint 95 stream is in a storage below the root
};

const Case kCases[] = {
    {"empty", writer::EmptyFile, Failure::NotCompoundFile, "not a PowerPoint presentation: an empty file"},
    {"pdf", writer::PdfFile, Failure::NotCompoundFile, "not a PowerPoint presentation: a PDF document"},
    {"word", writer::WordCompoundFile, Failure::NoPresentationStream, "a Word document"},
    {"powerpoint97", writer::PowerPoint97File, Failure::LaterPowerPoint, "this program reads PowerPoint 95"},
    {"ooxml", writer::OoxmlPresentationFile, Failure::LaterPowerPoint, "OOXML"},
    {"encrypted", writer::EncryptedPowerPoint97File, Failure::Encrypted, "an encrypted presentation"},
    {"powerpoint4", writer::PowerPoint4File, Failure::OlderPowerPoint, "older than PowerPoint 95"},
    {"truncated", writer::TruncatedPowerPoint95File, Failure::NotCompoundFile, "damaged or cut short"},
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
    std::set<std::string> names;
    std::set<std::string> messages;
    for (Failure failure : failures) {
        names.insert(FailureName(failure));
        messages.insert(FailureMessage(failure));
    }
    EXPECT_EQ(names.size(), std::size(failures));
    EXPECT_EQ(messages.size(), std::size(failures));
    EXPECT_EQ(names.count(""), 0u);
    EXPECT_STREQ(FailureName(Failure::None), "");
}

}  // namespace
}  // namespace ppt95::host
