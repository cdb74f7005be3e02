// The output routine table: slot order, the installer and the typed calls.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "interface/instance.h"
#include "interface/output.h"
#include "ppt95/filter.h"

namespace ppt95 {
namespace {

// The instance comes from VwAllocProc, so it has to go back through VwFreeProc; the default delete
// of unique_ptr would not match that allocation.
struct InstanceDeleter {
    void operator()(FilterInstance *instance) const { VwFreeProc(instance); }
};
using InstancePtr = std::unique_ptr<FilterInstance, InstanceDeleter>;

// A fresh instance with every slot holding the no-op routine.
InstancePtr InstalledInstance() {
    // Allocation leaves the slots null, and VwLocalUp is what puts the no-op routine in them.
    // Tests that need the null state call VwAllocProc directly.
    InstancePtr instance(VwAllocProc());
    uint32_t value = 0;
    VwLocalUp(1, &value, instance.get());
    return instance;
}

// The same cast that IsNoOpRoutine makes, so both compare the same address.
const VwRoutine kNoOp = reinterpret_cast<VwRoutine>(&VwDoSpecial);

// Distinct addresses that are never called: they only mark slots.
VwRoutine Marker(uintptr_t n) { return reinterpret_cast<VwRoutine>(0x10000 + n * 16); }

// 0-based slots that hold something other than the no-op routine.
std::vector<int> ChangedSlots(const FilterInstance &instance) {
    // Returning every changed slot, not just the expected one, lets a test also notice a routine
    // that was written to a second place.
    std::vector<int> slots;
    for (int slot = 0; slot < VwOutputRoutineCount; ++slot) {
        if (instance.OutputRoutineTable[slot] != kNoOp) slots.push_back(slot);
    }
    return slots;
}

TEST(RoutineTable, LocalUpFillsEverySlotWithTheNoOpRoutine) {
    InstancePtr instance = InstalledInstance();
    EXPECT_TRUE(ChangedSlots(*instance).empty());
}

TEST(RoutineTable, EveryIdHasItsOwnSlot) {
    InstancePtr instance = InstalledInstance();
    // Each id gets its own marker. If two ids shared a slot, the later would overwrite the earlier
    // and the set would hold fewer than 118 addresses; a slot that no id reaches would still show
    // the no-op routine.
    for (uint32_t id = 1; id <= VwOutputRoutineCount; ++id) VwSetSoRtn(id, Marker(id), instance.get());
    std::set<VwRoutine> seen(std::begin(instance->OutputRoutineTable), std::end(instance->OutputRoutineTable));
    EXPECT_EQ(seen.size(), size_t{VwOutputRoutineCount});
    EXPECT_EQ(seen.count(kNoOp), 0u);
}

// Pairs an id with its expected slot as written in kSlotRanges, which saves converting when the
// two are compared.
struct SlotCase {
    uint32_t id;
    int slot;  // counted from 1, as in the table's description
};

class SlotOfId : public testing::TestWithParam<SlotCase> {};

// Comparing the whole list checks two things at once: the right slot changed, and no other did.
// The - 1 turns the slot number into an array index, so id 113 with slot 31 expects index 30.
TEST_P(SlotOfId, FillsExactlyThatSlot) {
    const SlotCase c = GetParam();
    InstancePtr instance = InstalledInstance();
    VwSetSoRtn(c.id, Marker(1), instance.get());
    EXPECT_EQ(ChangedSlots(*instance), std::vector<int>{c.slot - 1});
}

// The edges of every run of the slot order; ids 113 and 31 go to slots 31 and 36.
INSTANTIATE_TEST_SUITE_P(Ids, SlotOfId,
                         testing::Values(SlotCase{1, 1}, SlotCase{30, 30}, SlotCase{113, 31}, SlotCase{109, 32},
                                         SlotCase{112, 35}, SlotCase{31, 36}, SlotCase{35, 40}, SlotCase{104, 41},
                                         SlotCase{36, 42}, SlotCase{75, 81}, SlotCase{114, 82}, SlotCase{76, 83},
                                         SlotCase{103, 110}, SlotCase{105, 111}, SlotCase{108, 114},
                                         SlotCase{115, 115}, SlotCase{118, 118},
                                         // Only the low 16 bits of the id count.
                                         SlotCase{0x10005, 5}));

class IgnoredId : public testing::TestWithParam<uint32_t> {};

// These ids have no slot, so the installer must leave the table untouched rather than write in
// front of it or behind it.
TEST_P(IgnoredId, ChangesNoSlot) {
    InstancePtr instance = InstalledInstance();
    VwSetSoRtn(GetParam(), Marker(1), instance.get());
    EXPECT_TRUE(ChangedSlots(*instance).empty());
}

// 65535 is id -1; 0x8001 is negative as a signed 16-bit id; 0x10000 is id 0.
INSTANTIATE_TEST_SUITE_P(Ids, IgnoredId, testing::Values(0u, 119u, 65535u, 0xFFFFFFFFu, 0x8001u, 0x10000u, 200u));

// The marker goes in first so that the null has something to undo; on a fresh table the test would
// pass even if null were ignored.
TEST(RoutineTable, NullRoutineInstallsTheNoOpRoutine) {
    InstancePtr instance = InstalledInstance();
    VwSetSoRtn(OutBreak, Marker(1), instance.get());
    VwSetSoRtn(OutBreak, nullptr, instance.get());
    EXPECT_EQ(instance->OutputRoutineTable[SlotIndexOfId(OutBreak)], kNoOp);
}

// Id 113 is used because its index, 30, differs from its number. The list check shows that the
// second install did not land in another slot.
TEST(RoutineTable, SecondInstallReplacesTheFirst) {
    InstancePtr instance = InstalledInstance();
    VwSetSoRtn(113, Marker(1), instance.get());
    VwSetSoRtn(113, Marker(2), instance.get());
    EXPECT_EQ(instance->OutputRoutineTable[30], Marker(2));
    EXPECT_EQ(ChangedSlots(*instance), std::vector<int>{30});
}

// A second VwLocalUp starts the table afresh, so a host has to install its routines after it. One
// routine sits in the first slot and one in the last, which covers both ends of the table.
TEST(RoutineTable, LocalUpDiscardsInstalledRoutines) {
    InstancePtr instance = InstalledInstance();
    VwSetSoRtn(OutChar, Marker(1), instance.get());
    VwSetSoRtn(118, Marker(2), instance.get());
    uint32_t value = 0;
    VwLocalUp(2, &value, instance.get());
    EXPECT_TRUE(ChangedSlots(*instance).empty());
}

// ---- Typed calls -------------------------------------------------------------

struct Seen {
    // What a fake host routine saw. The routines are plain functions without captures, so they
    // reach this object through its address in the first user word.
    int calls = 0;
    std::vector<uint32_t> args;
    UserWord second = 0;
};

// Undoes the cast made in SetUp. It is valid only while the fixture's Seen object is alive and its
// address is the first user word.
Seen &SeenBy(UserWord word) { return *reinterpret_cast<Seen *>(word); }

// The result does not fit in 16 bits, so a wrapper that cut it to a 16-bit value would give 7 and
// fail the test.
int32_t BreakRoutine(uint32_t code, uint32_t zero, UserWord u1, UserWord u2) {
    Seen &seen = SeenBy(u1);
    ++seen.calls;
    seen.args = {code, zero};
    seen.second = u2;
    return 0x10007;
}

int32_t TextAttrRoutine(uint32_t code, uint32_t a, uint32_t b, uint32_t c, UserWord u1, UserWord u2) {
    Seen &seen = SeenBy(u1);
    ++seen.calls;
    seen.args = {code, a, b, c};
    seen.second = u2;
    return 0;
}

// This routine has no arguments of its own, so it leaves args as the previous call set them and
// the test looks only at the second user word.
int32_t PaletteBeginRoutine(UserWord u1, UserWord u2) {
    Seen &seen = SeenBy(u1);
    ++seen.calls;
    seen.second = u2;
    return 0;
}

class TypedCall : public testing::Test {
protected:
    // Runs after both members are constructed, so the address of seen_ is valid although it is
    // declared after instance_.
    void SetUp() override { VwSetUser(reinterpret_cast<UserWord>(&seen_), kSecondWord, instance_.get()); }
    static constexpr UserWord kSecondWord = 0xABCDEF;
    InstancePtr instance_ = InstalledInstance();
    Seen seen_;
};

TEST_F(TypedCall, PassesOwnArgumentsThenBothUserWords) {
    VwSetSoRtn(OutBreak, reinterpret_cast<VwRoutine>(&BreakRoutine), instance_.get());
    VwSetSoRtn(OutTextAttr, reinterpret_cast<VwRoutine>(&TextAttrRoutine), instance_.get());
    VwSetSoRtn(OutPaletteBegin, reinterpret_cast<VwRoutine>(&PaletteBeginRoutine), instance_.get());

    EXPECT_EQ(out::Break(*instance_, 3), 0x10007);
    // The test passes only 3; the 0 is the fixed second argument that out::Break adds.
    EXPECT_EQ(seen_.args, (std::vector<uint32_t>{3, 0}));
    EXPECT_EQ(seen_.second, kSecondWord);

    out::TextAttr(*instance_, 9, 10, 11, kIndexNone);
    // kIndexNone must arrive as all 32 bits set, the two's complement of -1.
    EXPECT_EQ(seen_.args, (std::vector<uint32_t>{9, 10, 11, 0xFFFFFFFF}));

    // Cleared because the earlier calls left the expected word here; otherwise the check below
    // would pass without a call.
    seen_.second = 0;
    out::PaletteBegin(*instance_);
    EXPECT_EQ(seen_.second, kSecondWord);
    EXPECT_EQ(seen_.calls, 3);
}

// Nothing is installed, so the user words are set but no routine may run. The identifier stays 0
// because only a host routine would write to it.
TEST_F(TypedCall, SkipsTheNoOpSlotAndGivesZero) {
    EXPECT_EQ(out::Break(*instance_, 3), 0);
    uint32_t identifier = 0;
    out::Pattern(*instance_, PatternBitmap{}, &identifier);
    EXPECT_EQ(identifier, 0u);
    EXPECT_EQ(seen_.calls, 0);
}

// VwStreamReadRecord has the same address as VwDoSpecial, so installing it counts as no routine.
// The final count of 1 shows that only BreakRoutine ran.
TEST_F(TypedCall, SkipsTheNoOpRoutineUnderAnyOfItsNames) {
    VwSetSoRtn(OutBreak, reinterpret_cast<VwRoutine>(&VwStreamReadRecord), instance_.get());
    EXPECT_EQ(out::Break(*instance_, 3), 0);
    VwSetSoRtn(OutBreak, reinterpret_cast<VwRoutine>(&BreakRoutine), instance_.get());
    EXPECT_EQ(out::Break(*instance_, 3), 0x10007);
    EXPECT_EQ(seen_.calls, 1);
}

// Covers the null half of IsNoOpRoutine: without that test this call would jump through a null
// pointer.
TEST(TypedCallBeforeLocalUp, EmptySlotsAreNotCalled) {
    InstancePtr instance(VwAllocProc());  // slots still null
    EXPECT_EQ(out::Break(*instance, 2), 0);
}

}  // namespace
}  // namespace ppt95
