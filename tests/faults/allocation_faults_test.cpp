// Allocation failures, made on purpose by the test build of the memory layer.
#include <gtest/gtest.h>

#include "interface/instance.h"
#include "io/buffered_reader.h"
#include "platform/global_memory.h"
#include "ppt95/filter.h"
#include "tests/faults/allocation_limit.h"

namespace ppt95 {
namespace {

using platform::FailAllocationsAfter;

// Puts a limit on how many memory-layer allocations may succeed, then checks the result of the
// call that hits it. The limit outlasts the test that sets it, so TearDown lifts it even where a
// test ends with it still in force.
class AllocationFaults : public ::testing::Test {
protected:
    void TearDown() override { testing::StopFailingAllocations(); }
};

TEST_F(AllocationFaults, AllocProcGivesNullWhenMemoryIsShort) {
    FailAllocationsAfter(0);
    EXPECT_EQ(VwAllocProc(), nullptr);
    // The second call shows that a failed one leaves nothing behind that blocks the next.
    testing::StopFailingAllocations();
    FilterInstance *instance = VwAllocProc();
    EXPECT_NE(instance, nullptr);
    VwFreeProc(instance);
}

TEST_F(AllocationFaults, CreateReaderGivesNullWhenMemoryIsShort) {
    FailAllocationsAfter(0);
    EXPECT_EQ(CreateReader(nullptr), nullptr);
}

TEST_F(AllocationFaults, CountsTheAllocationsThatStillSucceed) {
    FailAllocationsAfter(1);
    platform::Handle first = platform::GlobalAlloc(platform::kMovable, 8);
    EXPECT_NE(first, nullptr);
    // With a limit of 1 the first allocation used up the allowance, so this one fails.
    EXPECT_EQ(platform::GlobalAlloc(platform::kMovable, 8), nullptr);
    platform::GlobalFree(first);
}

TEST_F(AllocationFaults, FailedReallocationKeepsTheOldBlock) {
    platform::Handle block = platform::GlobalAlloc(platform::kMovable, 4);
    {
        // The inner scope ends the lock before the block is reallocated.
        platform::Locked<uint8_t> bytes(block);
        for (uint8_t index = 0; index < 4; ++index) bytes[index] = static_cast<uint8_t>(index + 10);
    }
    FailAllocationsAfter(0);
    // The result is only compared, never stored in block, which is still needed below.
    EXPECT_EQ(platform::GlobalReAlloc(block, 4000, platform::kMovable), nullptr);
    EXPECT_EQ(platform::GlobalSize(block), 4u);
    {
        platform::Locked<uint8_t> bytes(block);
        EXPECT_EQ(bytes[0], 10);
        EXPECT_EQ(bytes[3], 13);
    }
    platform::GlobalFree(block);
}

}  // namespace
}  // namespace ppt95
