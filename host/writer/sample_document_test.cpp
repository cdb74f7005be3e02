/*
 * Builds the sample presentation in each byte order, packs it into a compound file in memory,
 * reads it back and compares the lines pulled out of both.
 */
#include "host/writer/sample_document.h"

#include <gtest/gtest.h>

#include "host/compound_file.h"
#include "host/writer/compound_writer.h"
#include "tests/support/pulled_document.h"

namespace ppt95::writer {
namespace {

struct Outcome {
    host::RunResult result;
    std::vector<std::string> lines;
};

// The sample as a real compound file, read back the way the demo does.
Outcome ReadBack(ByteOrder order) {
    auto opened = host::CompoundFile::OpenBytes(CompoundFileBytes(BuildStreamSet(SampleDocument(), order)));
    EXPECT_TRUE(opened.file) << opened.message;
    Outcome outcome;
    // EXPECT_TRUE does not end the function, and ASSERT_TRUE cannot be used in one that returns a
    // value, so a failed open returns an empty outcome here.
    if (!opened.file) return outcome;
    const testing::PulledDocument pulled = testing::PullFile(opened.file->file());
    EXPECT_EQ(opened.file->openStreams(), 0);  // the filter closed the document stream
    outcome.result = pulled.result;
    outcome.lines = pulled.Lines();
    return outcome;
}

TEST(SampleDocument, EverySlideComesOutTheSameInBothByteOrders) {
    const Outcome little = ReadBack(ByteOrder::kLittle);
    const Outcome big = ReadBack(ByteOrder::kBig);
    EXPECT_EQ(little.result.openStatus, 0);
    EXPECT_EQ(little.result.sections, kSampleSlideCount);
    EXPECT_TRUE(little.result.slidesOver);
    EXPECT_EQ(big.result.sections, kSampleSlideCount);
    // Two reads that yielded nothing would compare equal below.
    ASSERT_FALSE(little.lines.empty());
    EXPECT_TRUE(little.lines == big.lines);
}

}  // namespace
}  // namespace ppt95::writer
