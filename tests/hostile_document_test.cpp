// Damaged documents: real and written streams with corrupted record headers,
// lying lengths and early ends must all run to a clean end, reading nothing
// outside their data (the sanitizer build checks the reads).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "host/writer/byte_order.h"
#include "host/writer/presentation.h"
#include "host/writer/record_tree.h"
#include "host/writer/sample_document.h"
#include "tests/support/pulled_document.h"
#include "tests/support/real_presentation.h"

namespace ppt95::host {
namespace {

// Damages streams on purpose and pulls each one through the filter under a read limit. The record
// tree is read once from the intact stream, and its offsets tell where to corrupt a fresh copy for
// each run. Other streams are cut short at and around record starts. A run passes when it stays
// below the limit, whatever it produced, so the tests check for an end and not for particular
// output.
constexpr int kMaxReadCalls = 20000;  // for each section, and for the whole document
constexpr int kMutationsPerStream = 150;
constexpr size_t kHeaderFieldCount = 4;
constexpr size_t kFieldBytes = 4;

RunResult RunStream(Bytes stream) { return testing::PullStream(std::move(stream), kMaxReadCalls).result; }

// The run came to an end of its own, well inside the reads allowed.
::testing::AssertionResult EndedCleanly(const RunResult &result) {
    if (result.callLimitReached) return ::testing::AssertionFailure() << "a section reached the read limit";
    // The flag above is not enough by itself: the total over all sections must stay below the
    // limit too.
    if (result.readCalls >= kMaxReadCalls) return ::testing::AssertionFailure() << result.readCalls << " reads";
    return ::testing::AssertionSuccess();
}

// Values that hit the edges of lengths, counts and record types.
uint32_t HostileValue(std::mt19937 &random) {
    static constexpr uint32_t kValues[] = {0,          1,          3,     0xFFFF, 0xFFFFFFFF, 0x7FFFFFFF,
                                           0x80000000, 0xFFFFFFF0, 16,    1000,   4001,       2030,
                                           3035,       2000,       1006,  1016,   4057,       3010};
    // The upper bound is inclusive, so one pick beyond the table is possible. With 18 values the
    // index runs from 0 to 18, and 18 means a wholly random number.
    std::uniform_int_distribution<size_t> pick(0, std::size(kValues));
    const size_t index = pick(random);
    return index < std::size(kValues) ? kValues[index] : static_cast<uint32_t>(random());
}

// Overwrites four bytes in place, so at + 4 must not exceed the stream size. For 0x11223344
// little-endian order uses shifts 0, 8, 16, 24 and stores 44 33 22 11; big-endian order uses them
// reversed and stores 11 22 33 44.
void Put32(Bytes &stream, size_t at, uint32_t value, writer::ByteOrder order) {
    for (size_t index = 0; index < kFieldBytes; ++index) {
        const size_t shift = order == writer::ByteOrder::kLittle ? 8 * index : 8 * (kFieldBytes - 1 - index);
        stream[at + index] = static_cast<uint8_t>(value >> shift);
    }
}

// One corrupted header field, or a few corrupted payload bytes, per run.
Bytes Mutate(const Bytes &stream, const std::vector<writer::RecordNode> &tree, writer::ByteOrder order,
             std::mt19937 &random) {
    Bytes damaged = stream;
    // The range is inclusive and would wrap for an empty tree, which the caller rules out first.
    std::uniform_int_distribution<size_t> pickRecord(0, tree.size() - 1);
    const writer::RecordNode &node = tree[pickRecord(random)];
    // Picks 0 to 3 choose a header field; the extra pick 4 chooses the payload. For a record at
    // offset 32, field 2 lies at 40 and the payload starts at 48.
    std::uniform_int_distribution<size_t> pickField(0, kHeaderFieldCount);
    const size_t field = pickField(random);
    if (field < kHeaderFieldCount) {
        Put32(damaged, node.offset + field * kFieldBytes, HostileValue(random), order);
    } else {
        const size_t payload = node.offset + kHeaderFieldCount * kFieldBytes;
        // A payload shorter than eight bytes lets the damage run on into the record that follows;
        // only the end of the stream stops it.
        for (size_t index = 0; index < 8 && payload + index < damaged.size(); ++index) {
            damaged[payload + index] = static_cast<uint8_t>(random());
        }
    }
    return damaged;
}

void ExpectEveryMutationEnds(const Bytes &stream, uint32_t seed) {
    const writer::ByteOrder order = writer::StreamByteOrder(stream);
    const std::vector<writer::RecordNode> tree = writer::ReadRecordTree(stream, order);
    ASSERT_FALSE(tree.empty());
    // One generator serves all runs, so repeating run 7 means going through runs 0 to 6 first.
    std::mt19937 random(seed);
    for (int run = 0; run < kMutationsPerStream; ++run) {
        const RunResult result = RunStream(Mutate(stream, tree, order, random));
        ASSERT_TRUE(EndedCleanly(result)) << "seed " << seed << " run " << run;
    }
}

Bytes SampleStream(writer::ByteOrder order) { return writer::BuildDocumentStream(writer::SampleDocument(), order); }

TEST(HostileDocuments, CorruptedRealPresentationEndsCleanly) {
    ExpectEveryMutationEnds(testing::RealDocumentStream(), 1);
}

TEST(HostileDocuments, CorruptedSampleDocumentEndsCleanlyInBothByteOrders) {
    ExpectEveryMutationEnds(SampleStream(writer::ByteOrder::kLittle), 2);
    ExpectEveryMutationEnds(SampleStream(writer::ByteOrder::kBig), 3);
}

TEST(HostileDocuments, StreamCutAtEveryRecordEndsCleanly) {
    const Bytes stream = SampleStream(writer::ByteOrder::kLittle);
    for (const writer::RecordNode &node : writer::ReadRecordTree(stream, writer::ByteOrder::kLittle)) {
        // The cuts fall before the record, inside the second field of its 16-byte header, and one
        // byte past that header.
        for (size_t cut : {node.offset, node.offset + 7, node.offset + 17}) {
            // Near the end of the stream a small last record can put the later cuts out of range.
            if (cut > stream.size()) continue;
            const RunResult result = RunStream(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)));
            ASSERT_TRUE(EndedCleanly(result)) << "cut at " << cut;
        }
    }
}

}  // namespace
}  // namespace ppt95::host
