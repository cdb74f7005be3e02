// The global memory layer: fixed and movable blocks, locks, reallocation and
// the Locked helper.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/global_memory.h"

namespace ppt95::platform {
namespace {

constexpr size_t kBlock = 100;

// Returns a copy of the block's bytes, which outlives both the lock taken here and the block. The
// vector is built from the pointer pair before the lock is released.
std::vector<uint8_t> Contents(Handle block) {
    Locked<uint8_t> bytes(block);
    return {bytes.get(), bytes.get() + GlobalSize(block)};
}

// Numbering starts at 1, so in the small blocks used here no filled byte is zero and a zeroed tail
// cannot be mistaken for kept contents.
void FillNumbered(Handle block) {
    Locked<uint8_t> bytes(block);
    for (size_t index = 0; index < GlobalSize(block); ++index) bytes[index] = static_cast<uint8_t>(index + 1);
}

// The parameter is the allocation kind, which each test passes on as the flags of GlobalAlloc.
class Memory : public testing::TestWithParam<uint32_t> {};

TEST_P(Memory, ZeroFilledBlockOfTheRequestedSize) {
    Handle block = GlobalAlloc(GetParam() | kZeroInit, kBlock);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), kBlock);
    EXPECT_EQ(Contents(block), std::vector<uint8_t>(kBlock, 0));
    EXPECT_EQ(GlobalFree(block), nullptr);
}

// Two locks take the count to 2. The first unlock leaves 1 and gives true, the second leaves 0 and
// gives false, and the third finds 0 and changes nothing.
TEST_P(Memory, LocksNestAndGiveTheSameBytes) {
    Handle block = GlobalAlloc(GetParam(), kBlock);
    void *first = GlobalLock(block);
    void *second = GlobalLock(block);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(GlobalUnlock(block));    // still locked by the first lock
    EXPECT_FALSE(GlobalUnlock(block));   // now unlocked
    EXPECT_FALSE(GlobalUnlock(block));   // an unlocked block stays unlocked
    GlobalFree(block);
}

// The block is allocated without zero filling, so the ten zeros at the end can only be owed to the
// flag given to the reallocation.
TEST_P(Memory, GrowingKeepsTheContentsAndZeroesTheTail) {
    Handle block = GlobalAlloc(GetParam(), 10);
    FillNumbered(block);
    // Comparing with the old handle checks that the handle survives even if the bytes have moved.
    ASSERT_EQ(GlobalReAlloc(block, 20, kMovable | kZeroInit), block);
    EXPECT_EQ(GlobalSize(block), 20u);
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Contents(block), expected);
    GlobalFree(block);
}

TEST_P(Memory, ShrinkingKeepsTheStart) {
    Handle block = GlobalAlloc(GetParam(), 10);
    FillNumbered(block);
    ASSERT_EQ(GlobalReAlloc(block, 4, kMovable), block);
    EXPECT_EQ(Contents(block), (std::vector<uint8_t>{1, 2, 3, 4}));
    GlobalFree(block);
}

// Runs each TEST_P once per kind under the name Kinds/Memory; the plain TEST cases below take no
// parameter and run once.
INSTANTIATE_TEST_SUITE_P(Kinds, Memory, testing::Values(uint32_t{kFixed}, uint32_t{kMovable}));

TEST(Memory, ReallocationGrowsOneEntryAtATime) {
    Handle table = GlobalAlloc(kMovable, 0);
    for (uint32_t entry = 0; entry < 300; ++entry) {
        // Sizes run 4, 8, 12 and so on up to 1200 bytes, starting from a block of size zero.
        ASSERT_NE(GlobalReAlloc(table, (entry + 1) * sizeof(uint32_t), kMovable), nullptr);
        // The lock is taken anew in each round because the reallocation may have moved the bytes.
        // It ends with the round, so no pointer is held across the next reallocation.
        Locked<uint32_t> entries(table);
        entries[entry] = entry * 3;
    }
    {
        Locked<uint32_t> entries(table);
        // 1200 bytes divided by 4 bytes an entry.
        EXPECT_EQ(entries.count(), 300u);
        for (uint32_t entry = 0; entry < entries.count(); ++entry) EXPECT_EQ(entries[entry], entry * 3);
    }
    GlobalFree(table);
}

TEST(Memory, ZeroSizedBlockIsStillABlock) {
    Handle block = GlobalAlloc(kMovable | kZeroInit, 0);
    ASSERT_NE(block, nullptr);
    // A block of size 0 still has one byte of storage behind it, so its lock gives a real pointer
    // while the reported size stays 0.
    EXPECT_NE(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST(Memory, NullHandlesAreHarmless) {
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_FALSE(GlobalUnlock(nullptr));
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalReAlloc(nullptr, 8, kMovable), nullptr);
    // The helper takes a null handle too: it holds a null pointer, counts no elements and skips
    // the unlock when it ends.
    Locked<uint32_t> nothing(nullptr);
    EXPECT_FALSE(nothing);
    EXPECT_EQ(nothing.count(), 0u);
}

TEST(Locked, UnlocksAtTheEndOfItsScopeAndCountsWholeEntries) {
    Handle block = GlobalAlloc(kMovable | kZeroInit, 10);
    {
        Locked<uint32_t> words(block);
        ASSERT_TRUE(words);
        EXPECT_EQ(words.count(), 2u);  // 10 bytes hold two whole 32-bit entries
        words[1] = 0xA5A5A5A5;
    }
    EXPECT_FALSE(GlobalUnlock(block)) << "the scope left the block locked";
    uint32_t second = 0;
    // Byte 4 is where entry 1 of the 32-bit view starts. Copying the bytes out shows that the
    // write through the helper reached the block itself.
    std::memcpy(&second, static_cast<uint8_t *>(GlobalLock(block)) + 4, sizeof(second));
    GlobalUnlock(block);
    EXPECT_EQ(second, 0xA5A5A5A5u);
    GlobalFree(block);
}

}  // namespace
}  // namespace ppt95::platform
