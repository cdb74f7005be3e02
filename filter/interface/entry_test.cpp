// The entry table, the information items, the resume state copies and the
// instance lifecycle.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <vector>

#include "interface/instance.h"
#include "ppt95/filter.h"

namespace ppt95 {
namespace {

// Two entries more than the highest one the filter writes, 21, so that a write past the end lands
// in 22 or 23 and is noticed.
constexpr size_t kHostTableLength = 24;

// An address no entry of the filter can have: marks entries the filter must leave alone.
VwRoutine Untouched() { return reinterpret_cast<VwRoutine>(static_cast<uintptr_t>(0x5EED)); }

// Brings routines of different signatures to one type so that their addresses can be compared. The
// results are never called.
template <typename F>
VwRoutine Address(F *function) {
    return reinterpret_cast<VwRoutine>(function);
}

// The address as the program holds it at run time. Four declared functions
// are four distinct addresses to clang's optimiser, which folds their
// comparison to false; the aliases make them one.
VwRoutine HeldAddress(VwRoutine routine) {
    volatile VwRoutine held = routine;
    return held;
}

std::array<VwRoutine, kHostTableLength> FetchEntries(uint32_t version) {
    std::array<VwRoutine, kHostTableLength> table;
    // VwGetRtns leaves some entries alone, depending on the version. The marker makes those
    // recognisable, and it differs from null, so an entry that was cleared can be told from one
    // that was skipped.
    table.fill(Untouched());
    VwGetRtns(table.data(), version);
    return table;
}

TEST(EntryTable, NamesTheRoutinesInOrder) {
    // 22 is the lowest version for which all entries are written.
    const auto table = FetchEntries(22);
    const VwRoutine expected[] = {
        Address(&VwStreamOpen), Address(&VwStreamSection), Address(&VwStreamRead), Address(&VwStreamTell),
        Address(&VwStreamSeek), Address(&VwGetInfo),       Address(&VwGetData),    Address(&VwSetData),
        Address(&VwLocalUp),    Address(&VwLocalDown),     Address(&VwAllocProc),  Address(&VwFreeProc),
        Address(&VwSetUser),    Address(&VwSetSoRtn),      Address(&VwStreamClose),
    };
    for (size_t entry = 0; entry < std::size(expected); ++entry) EXPECT_EQ(table[entry], expected[entry]) << entry;
    EXPECT_EQ(table[15], nullptr);
    EXPECT_EQ(table[16], nullptr);
    EXPECT_EQ(table[17], Address(&VwDoSpecial));
}

// The flags cover only what depends on the version; entries 0 to 17 are written whatever it is.
struct VersionCase {
    uint32_t version;
    bool writesEntry18;
    bool writesEntries19To21;
};

class EntryTableVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(EntryTableVersion, WritesOnlyTheEntriesOfThatVersion) {
    const VersionCase c = GetParam();
    const auto table = FetchEntries(c.version);
    EXPECT_EQ(table[17], Address(&VwDoSpecial));
    EXPECT_EQ(table[18], c.writesEntry18 ? Address(&VwDoSpecial) : Untouched());
    for (size_t entry = 19; entry <= 21; ++entry) {
        // Null is the value written here, so it counts as proof of a write only because the table
        // was filled with a non-null marker.
        EXPECT_EQ(table[entry], c.writesEntries19To21 ? nullptr : Untouched()) << entry;
    }
    EXPECT_EQ(table[22], Untouched());
    EXPECT_EQ(table[23], Untouched());
}

// Only the low 16 bits of the version count: 0x10012 is version 18.
INSTANTIATE_TEST_SUITE_P(Versions, EntryTableVersion,
                         testing::Values(VersionCase{0, false, false}, VersionCase{18, false, false},
                                         VersionCase{19, true, false}, VersionCase{21, true, false},
                                         VersionCase{22, true, true}, VersionCase{0xFFFF, true, true},
                                         VersionCase{0x10012, false, false}, VersionCase{0x10016, true, true}));

TEST(NoOpRoutine, IsOneRoutineUnderFourNames) {
    // Both sides of each comparison go through HeldAddress, so that neither address is a constant
    // the compiler could use to settle the result in advance.
    const VwRoutine noOp = HeldAddress(Address(&VwDoSpecial));
    EXPECT_EQ(HeldAddress(Address(&VwGetSectionData)), noOp);
    EXPECT_EQ(HeldAddress(Address(&VwSetSectionData)), noOp);
    EXPECT_EQ(HeldAddress(Address(&VwStreamReadRecord)), noOp);
}

// ---- Information items -------------------------------------------------------

constexpr uint8_t kFill = 0xCC;
// The longest item is the date with 12 bytes, so at least 4 filler bytes always follow the value
// and show a copy that runs on too far.
constexpr size_t kInfoBuffer = 16;

struct InfoCase {
    uint32_t item;
    std::vector<uint8_t> written;  // empty: nothing written, result 0
};

// Low byte first: 749 is 0x02ED and becomes ED 02. VwGetInfo copies values in the machine's own
// order, so these expectations hold on a little-endian machine.
std::vector<uint8_t> Le16(uint16_t value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }
// 0x12345678 becomes 78 56 34 12.
std::vector<uint8_t> Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}
// The extra byte is the terminating zero, which VwGetInfo copies too: "02:44:36" gives 9 bytes.
std::vector<uint8_t> Text(const char *text) { return {text, text + std::strlen(text) + 1}; }

class InfoItem : public testing::TestWithParam<InfoCase> {};

TEST_P(InfoItem, WritesExactlyItsValue) {
    const InfoCase &c = GetParam();
    std::array<uint8_t, kInfoBuffer> buffer;
    buffer.fill(kFill);
    // An empty expectation stands for a refused item, which must return 0.
    EXPECT_EQ(VwGetInfo(buffer.data(), c.item), c.written.empty() ? 0u : 1u);
    for (size_t index = 0; index < buffer.size(); ++index) {
        // Beyond the expected bytes the filler must have survived. For a refused item that applies
        // to the whole buffer, so even a single stray byte fails the test.
        const uint8_t expected = index < c.written.size() ? c.written[index] : kFill;
        EXPECT_EQ(buffer[index], expected) << "byte " << index;
    }
}

// The number is narrowed to 16 unsigned bits before the range check: 0x10000 becomes 0 and is
// refused, 0x8001 becomes 32769 and is too large, while 65537 becomes 1 and 0xFFFF000D becomes 13.
INSTANTIATE_TEST_SUITE_P(
    Items, InfoItem,
    testing::Values(InfoCase{1, Le16(749)}, InfoCase{2, Le16(1591)}, InfoCase{3, Le16(608)}, InfoCase{4, Le16(400)},
                    InfoCase{5, Le16(440)}, InfoCase{6, Le16(1)}, InfoCase{7, Le16(0x0607)},
                    InfoCase{8, Text("Mar  1 2002")}, InfoCase{9, Text("02:44:36")}, InfoCase{10, Le16(0)},
                    InfoCase{11, Le16(0)}, InfoCase{12, Le32(0x12345678)}, InfoCase{13, Le32(0)},
                    // Outside 1 to 13, also after narrowing to 16 bits.
                    InfoCase{0, {}}, InfoCase{14, {}}, InfoCase{0xFFFF, {}}, InfoCase{0x10000, {}},
                    InfoCase{0x8001, {}},
                    // Only the low 16 bits count.
                    InfoCase{65537, Le16(749)}, InfoCase{0x10008, Text("Mar  1 2002")},
                    InfoCase{0xFFFF000D, Le32(0)}));

// ---- Instance lifecycle and the resume state -----------------------------------

struct InstanceDeleter {
    // Freeing the instance block is enough in these tests, as none of them creates a reader or
    // document tables.
    void operator()(FilterInstance *instance) const { VwFreeProc(instance); }
};
using InstancePtr = std::unique_ptr<FilterInstance, InstanceDeleter>;

InstancePtr NewInstance() { return InstancePtr(VwAllocProc()); }

// Takes a copy, so a snapshot keeps its contents when the instance changes later. Comparing whole
// snapshots also reveals writes to fields that a test does not name.
std::vector<uint8_t> BytesOf(const FilterInstance &instance) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&instance);
    return {bytes, bytes + sizeof(FilterInstance)};
}

TEST(Instance, StartsZeroFilledAndKnowsItsHandle) {
    InstancePtr instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->OwnHandle, nullptr);
    // The block is already locked by VwAllocProc, and locking it again must give the same address.
    // The unlock that follows balances this extra lock and leaves the original one for VwFreeProc
    // to undo.
    EXPECT_EQ(platform::GlobalLock(instance->OwnHandle), instance.get());
    platform::GlobalUnlock(instance->OwnHandle);
    // Not an exact match, because an allocator may round the size of a block up.
    EXPECT_GE(platform::GlobalSize(instance->OwnHandle), sizeof(FilterInstance));
    std::vector<uint8_t> bytes = BytesOf(*instance);
    // The handle is the one field that is not zero after allocation. It is cleared in the copy
    // only, since the instance still needs it to be freed.
    std::memset(bytes.data() + offsetof(FilterInstance, OwnHandle), 0, sizeof(Handle));
    EXPECT_EQ(bytes, std::vector<uint8_t>(sizeof(FilterInstance), 0));
    // The slots stay null until VwLocalUp puts the no-op routine in them, so a new instance is not
    // yet ready for output calls.
    for (VwRoutine slot : instance->OutputRoutineTable) EXPECT_EQ(slot, nullptr);
}

TEST(Instance, FreeWithoutHandleIsHarmless) {
    VwFreeProc(nullptr);
    InstancePtr instance = NewInstance();
    Handle handle = instance->OwnHandle;
    // Without its handle the instance cannot be freed, so VwFreeProc must return and leave the
    // block usable.
    instance->OwnHandle = nullptr;
    VwFreeProc(instance.get());  // nothing to free: the handle is gone
    // Put back so that the deleter can free the block when the test ends; otherwise it would leak.
    instance->OwnHandle = handle;
}

// Extra bytes behind the 749 of the resume state. If a copy takes too many, the guard value turns
// up in the instance, or the guard itself is overwritten.
constexpr size_t kGuard = 32;
constexpr uint8_t kGuardByte = 0xEE;

std::vector<uint8_t> PatternedSaveArea() {
    std::vector<uint8_t> area(VwResumeStateSize + kGuard, kGuardByte);
    // 7 is odd, so the values repeat only after 256 bytes and a copy shifted by less than that
    // does not match. The first byte is 1 and the last, at index 748, is 117.
    for (size_t index = 0; index < VwResumeStateSize; ++index) area[index] = static_cast<uint8_t>(index * 7 + 1);
    return area;
}

TEST(ResumeState, SetDataCopiesExactly749BytesIn) {
    InstancePtr instance = NewInstance();
    // Puts a non-zero value behind the resume state. In an instance of zeros, a call that wrongly
    // cleared the rest would go unnoticed.
    instance->doc.DocumentEnd = 0xDEADBEEF;
    const std::vector<uint8_t> before = BytesOf(*instance);
    const std::vector<uint8_t> area = PatternedSaveArea();
    VwSetData(area.data(), instance.get());
    const std::vector<uint8_t> after = BytesOf(*instance);
    // The comparison starts at the first byte of the instance, so it also requires the resume
    // state to be its first member.
    EXPECT_TRUE(std::equal(area.begin(), area.begin() + VwResumeStateSize, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + VwResumeStateSize, before.end(), after.begin() + VwResumeStateSize))
        << "bytes from 749 onwards changed";
}

TEST(ResumeState, GetDataCopiesExactly749BytesOut) {
    InstancePtr instance = NewInstance();
    const std::vector<uint8_t> pattern = PatternedSaveArea();
    VwSetData(pattern.data(), instance.get());
    // Filled with a value other than the guard byte of the source pattern, so any byte copied
    // beyond the state changes what is compared below.
    std::vector<uint8_t> area(VwResumeStateSize + kGuard, 0xAA);
    VwGetData(area.data(), instance.get());
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.begin() + VwResumeStateSize, area.begin()));
    EXPECT_EQ(std::vector<uint8_t>(area.begin() + VwResumeStateSize, area.end()), std::vector<uint8_t>(kGuard, 0xAA))
        << "wrote past the 749 bytes";
}

TEST(ResumeState, RoundTripLeavesTheInstanceUnchanged) {
    InstancePtr instance = NewInstance();
    const std::vector<uint8_t> pattern = PatternedSaveArea();
    VwSetData(pattern.data(), instance.get());
    // The two fields are set in a copy that is then assigned back, which replaces pattern bytes
    // with known numbers and keeps the remaining bytes of the state.
    ResumeState fields = instance->resume;
    fields.SavedPosition = 1234;
    fields.SectionNumber = 7;
    instance->resume = fields;
    const std::vector<uint8_t> before = BytesOf(*instance);
    std::vector<uint8_t> area(VwResumeStateSize);
    VwGetData(area.data(), instance.get());
    VwSetData(area.data(), instance.get());
    // Saving and restoring with no change in between must leave every byte as it was, including
    // those outside the resume state.
    EXPECT_EQ(BytesOf(*instance), before);
    // A state saved earlier comes back over a later one.
    instance->resume.SectionNumber = 9;
    VwSetData(area.data(), instance.get());
    EXPECT_EQ(+instance->resume.SectionNumber, 7);  // "+" copies the packed field out
    EXPECT_EQ(+instance->resume.SavedPosition, 1234u);
}

TEST(LocalValues, UpAndDownStoreTheValue) {
    InstancePtr instance = NewInstance();
    uint32_t up = 0;
    uint32_t down = 0;
    // The instance is passed because VwLocalUp also resets its routine tables; VwLocalDown does
    // nothing but store the value.
    VwLocalUp(0xCAFEF00D, &up, instance.get());
    VwLocalDown(0x12345678, &down);
    EXPECT_EQ(up, 0xCAFEF00Du);
    EXPECT_EQ(down, 0x12345678u);
}

TEST(UserWords, AreStoredInTheInstance) {
    InstancePtr instance = NewInstance();
    // Where UserWord is narrower than 64 bits the cast drops the upper part, and the test then
    // expects the shortened value.
    const auto first = static_cast<UserWord>(0x1122334455667788u);
    VwSetUser(first, 42, instance.get());
    EXPECT_EQ(instance->UserWord1, first);
    EXPECT_EQ(instance->UserWord2, 42u);
}

// The extension's routines live beside the output routine table: only their
// own ids install one, a null or no-op routine removes it, VwLocalUp clears them.
TEST(ExtensionRoutines, OnlyTheirOwnIdsInstallAndLocalUpClearsThem) {
    InstancePtr instance = NewInstance();
    uint32_t value = 0;
    // Sets the routine tables to their starting state before the snapshot, so that the comparison
    // below covers only what VwSetExtensionRtn does.
    VwLocalUp(0, &value, instance.get());
    const std::vector<uint8_t> before = BytesOf(*instance);
    // Serves only as an address that is not the no-op routine; it is never called through this
    // pointer.
    const VwRoutine routine = reinterpret_cast<VwRoutine>(&VwGetInfo);
    // These are the ids just below and just above the range, one that would become 1 if it were
    // cut to 16 bits, and the largest possible one.
    for (uint32_t id : {0u, uint32_t{VwExtensionRoutineCount} + 1, 0x10001u, 0xFFFFFFFFu}) VwSetExtensionRtn(id, routine, instance.get());
    EXPECT_EQ(BytesOf(*instance), before);

    for (uint32_t id : {uint32_t{OutLineEnds}, uint32_t{OutLineWidth}}) {
        VwSetExtensionRtn(id, routine, instance.get());
        EXPECT_EQ(instance->ExtensionRoutineTable[id - 1], routine) << id;
        // The no-op routine must remove the entry instead of being stored, so that a null slot is
        // the only sign of a missing extension routine.
        VwSetExtensionRtn(id, reinterpret_cast<VwRoutine>(&VwDoSpecial), instance.get());
        EXPECT_EQ(instance->ExtensionRoutineTable[id - 1], nullptr) << id;
        // Installed again so that the VwLocalUp after the loop has something to clear; otherwise
        // the final check would pass even if it cleared nothing.
        VwSetExtensionRtn(id, routine, instance.get());
    }
    VwLocalUp(0, &value, instance.get());
    for (VwRoutine installed : instance->ExtensionRoutineTable) EXPECT_EQ(installed, nullptr);
    // The routine table and the reported sizes stay those of the interface it extends.
    EXPECT_EQ(std::size(instance->OutputRoutineTable), size_t{VwOutputRoutineCount});
    EXPECT_EQ(sizeof(ResumeState), size_t{VwResumeStateSize});
}

}  // namespace
}  // namespace ppt95
