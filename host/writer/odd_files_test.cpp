/*
 * Runs the fixture files through the compound file reader and the filter and compares the outcome
 * with the constants declared beside them. PullCompound does both steps for tests that care about
 * the presentation inside. Tests about the container itself call OpenBytes directly, because
 * PullCompound throws when the bytes do not open. Several tests expect a failure, so a reader that
 * starts accepting one of these inputs breaks them too.
 */
#include "host/writer/odd_files.h"

#include <gtest/gtest.h>

#include "host/compound_file.h"
#include "tests/support/pulled_document.h"

namespace ppt95::writer {
namespace {

// The filter's pass over a whole compound file held in memory.
testing::PulledDocument PullCompound(const Bytes &bytes) {
    auto opened = host::CompoundFile::OpenBytes(bytes);
    if (!opened.file) throw std::runtime_error(opened.message);
    return testing::PullFile(opened.file->file());
}

TEST(OddFiles, SoundDeckReadsWhole) {
    const testing::PulledDocument pulled = PullCompound(SoundPowerPoint95File());
    ASSERT_EQ(pulled.result.openStatus, VwStatusOk);
    EXPECT_EQ(pulled.result.sections, kOddFileSlideCount);
}

// The slides before the damaged one read whole; the data ends inside it.
TEST(OddFiles, DamagedSlideEndsInsideThatSlide) {
    const testing::PulledDocument pulled = PullCompound(DamagedSlideFile());
    ASSERT_EQ(pulled.result.openStatus, VwStatusOk);
    // The slide in which the data ends still counts as a section: one whole slide and the broken
    // second give 2.
    EXPECT_EQ(pulled.result.sections, kDamagedSlideNumber);
    EXPECT_TRUE(pulled.result.endOfData);
    EXPECT_FALSE(pulled.result.callLimitReached);
}

TEST(OddFiles, TheFilterCannotOpenAPowerPoint97Stream) {
    EXPECT_NE(PullCompound(PowerPoint97File()).result.openStatus, VwStatusOk);
}

TEST(OddFiles, TruncatedFileIsNoReadableCompoundFile) {
    EXPECT_FALSE(host::CompoundFile::OpenBytes(TruncatedPowerPoint95File()).file);
    EXPECT_LT(TruncatedPowerPoint95File().size(), SoundPowerPoint95File().size());
}

TEST(OddFiles, DualStorageHoldsBothDocuments) {
    auto opened = host::CompoundFile::OpenBytes(DualStorageFile());
    ASSERT_TRUE(opened.file);
    EXPECT_EQ(testing::PullFile(opened.file->file()).result.sections, kOddFileSlideCount);
    auto storage = opened.file->OpenStorage(kDualStorageName);
    ASSERT_TRUE(storage.file) << storage.message;
    // The storage opens as a compound file of its own, but the filter must refuse the document in
    // it.
    EXPECT_NE(testing::PullFile(storage.file->file()).result.openStatus, VwStatusOk)
        << "the storage holds the PowerPoint 97 document";
}

TEST(OddFiles, EveryFileIsFreshBytes) {
    EXPECT_TRUE(EmptyFile().empty());
    EXPECT_EQ(TextFile().front(), 'Q');
    // Two separate builds are compared, so a clock or random value in the fixture would show here.
    EXPECT_EQ(PowerPoint97File(), PowerPoint97File()) << "the fixtures are reproducible";
}

}  // namespace
}  // namespace ppt95::writer
