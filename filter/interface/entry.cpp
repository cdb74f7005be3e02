// Entry points of the filter frame: the entry table, the instance lifecycle,
// the routine installer, the information items and the resume state.
#include <cstring>
#include <iterator>

#include "interface/close.h"
#include "interface/instance.h"
#include "interface/output.h"
#include "io/buffered_reader.h"

using namespace ppt95;

namespace {

// Lowest host versions that get the later entries. Version 21 gets entry 18 but not 19 to 21;
// version 22 gets them all.
constexpr uint16_t kVersionWithEntry18 = 19;
constexpr uint16_t kVersionWithEntries19To21 = 22;
constexpr int kRoutineEntries = 15;  // entries 0 to 14 name a routine each
constexpr int kFirstEmptyEntry = 15;
constexpr int kSecondEmptyEntry = 16;
constexpr int kNoOpEntry = 17;
constexpr int kLateNoOpEntry = 18;
constexpr int kFirstLateEmptyEntry = 19;
constexpr int kLastLateEmptyEntry = 21;

// Gives routines of different signatures one pointer type for the table. Such a pointer must be
// cast back to its own signature before it is called.
VwRoutine AsRoutine(auto *function) noexcept { return reinterpret_cast<VwRoutine>(function); }

const VwRoutine kNoOpRoutine = &VwDoSpecial;

// Information items 1 to 13: sixteen-bit values, two texts, two 32-bit values.
enum class InfoKind { Word, Dword, Text };
// `value` serves Word and Dword items, `text` and `textBytes` serve Text items. A Word is cut to
// its low 16 bits when written.
struct InfoItem {
    InfoKind kind;
    uint32_t value;
    const char *text;
    size_t textBytes;  // the terminating zero included
};

constexpr char kBuildDate[] = "Mar  1 2002";
constexpr char kBuildTime[] = "02:44:36";

// Item n is at index n - 1, so the order is part of the interface: inserting a row would renumber
// all the items after it.
constexpr InfoItem kInfoItems[] = {
    {InfoKind::Word, VwResumeStateSize, nullptr, 0},
    {InfoKind::Word, VwInstanceDataSize, nullptr, 0},
    {InfoKind::Word, 608, nullptr, 0},
    {InfoKind::Word, 400, nullptr, 0},
    {InfoKind::Word, 440, nullptr, 0},
    {InfoKind::Word, 1, nullptr, 0},
    {InfoKind::Word, 0x0607, nullptr, 0},
    {InfoKind::Text, 0, kBuildDate, sizeof(kBuildDate)},
    {InfoKind::Text, 0, kBuildTime, sizeof(kBuildTime)},
    {InfoKind::Word, 0, nullptr, 0},
    {InfoKind::Word, 0, nullptr, 0},
    {InfoKind::Dword, 0x12345678, nullptr, 0},
    {InfoKind::Dword, 0, nullptr, 0},
};
// VwGetInfo copies these counts into the host's buffer: 11 characters and a zero, 8 characters and
// a zero.
static_assert(sizeof(kBuildDate) == 12 && sizeof(kBuildTime) == 9);

}  // namespace

extern "C" {

// One routine under four names: whichever name a host installs, the call
// helpers recognise the same address and skip it.
void VwDoSpecial(void) noexcept {}
// An alias needs its target defined in the same source file, and it names the linker symbol, which
// extern "C" keeps free of C++ mangling.
void VwGetSectionData(void) noexcept __attribute__((alias("VwDoSpecial")));
void VwSetSectionData(void) noexcept __attribute__((alias("VwDoSpecial")));
void VwStreamReadRecord(void) noexcept __attribute__((alias("VwDoSpecial")));

void VwGetRtns(VwRoutine *table, uint32_t version) noexcept {
    // Only the low 16 bits count, so 0x10012 is handled as version 18.
    const uint16_t hostVersion = static_cast<uint16_t>(version);
    const VwRoutine entries[kRoutineEntries] = {
        AsRoutine(&VwStreamOpen), AsRoutine(&VwStreamSection), AsRoutine(&VwStreamRead),
        AsRoutine(&VwStreamTell), AsRoutine(&VwStreamSeek),    AsRoutine(&VwGetInfo),
        AsRoutine(&VwGetData),    AsRoutine(&VwSetData),       AsRoutine(&VwLocalUp),
        AsRoutine(&VwLocalDown),  AsRoutine(&VwAllocProc),     AsRoutine(&VwFreeProc),
        AsRoutine(&VwSetUser),    AsRoutine(&VwSetSoRtn),      AsRoutine(&VwStreamClose),
    };
    for (int index = 0; index < kRoutineEntries; ++index) table[index] = entries[index];
    table[kFirstEmptyEntry] = nullptr;
    table[kSecondEmptyEntry] = nullptr;
    table[kNoOpEntry] = kNoOpRoutine;
    // For an older version the entry is not even cleared, since the host's table may end before
    // it. Entries 0 to 17 are written for every version.
    if (hostVersion >= kVersionWithEntry18) table[kLateNoOpEntry] = kNoOpRoutine;
    if (hostVersion >= kVersionWithEntries19To21) {
        for (int index = kFirstLateEmptyEntry; index <= kLastLateEmptyEntry; ++index) table[index] = nullptr;
    }
}

FilterInstance *VwAllocProc(void) noexcept {
    Handle handle = platform::GlobalAlloc(platform::kFixed | platform::kZeroInit, sizeof(FilterInstance));
    if (handle == nullptr) return nullptr;
    auto *instance = static_cast<FilterInstance *>(platform::GlobalLock(handle));
    // The handle is kept inside the block so that VwFreeProc can find it from the instance pointer
    // alone. The lock taken above is held until then.
    instance->OwnHandle = handle;
    return instance;
}

void VwFreeProc(FilterInstance *instance) noexcept {
    if (instance == nullptr) return;
    // Copied out first because the field lies in the block that is about to be freed. Tables and
    // the reader are not released here; VwStreamClose has to run before.
    Handle handle = instance->OwnHandle;
    if (handle == nullptr) return;
    platform::GlobalUnlock(handle);
    platform::GlobalFree(handle);
}

void VwLocalUp(uint32_t value, uint32_t *destination, FilterInstance *instance) noexcept {
    if (destination != nullptr) *destination = value;
    // Call this before installing routines, since it discards those already set. Output slots get
    // the no-op routine, whereas an extension slot without a routine is null.
    for (VwRoutine &slot : instance->OutputRoutineTable) slot = kNoOpRoutine;
    for (VwRoutine &slot : instance->ExtensionRoutineTable) slot = nullptr;
}

void VwLocalDown(uint32_t value, uint32_t *destination) noexcept {
    if (destination != nullptr) *destination = value;
}

void VwSetUser(UserWord userWord1, UserWord userWord2, FilterInstance *instance) noexcept {
    instance->UserWord1 = userWord1;
    instance->UserWord2 = userWord2;
}

void VwSetSoRtn(uint32_t id, VwRoutine routine, FilterInstance *instance) noexcept {
    const int16_t routineId = static_cast<int16_t>(id);
    // A negative slot means that the id has no place in the table, and the call is ignored. A null
    // routine is stored as the no-op, so an installed slot does not become null.
    const int slot = SlotIndexOfId(routineId);
    if (slot < 0) return;
    instance->OutputRoutineTable[slot] = routine != nullptr ? routine : kNoOpRoutine;
}

void VwSetExtensionRtn(uint32_t id, VwRoutine routine, FilterInstance *instance) noexcept {
    // The whole 32-bit id is compared, unlike in VwSetSoRtn: 0x10001 is refused here and not taken
    // for id 1.
    if (id < 1 || id > VwExtensionRoutineCount) return;
    instance->ExtensionRoutineTable[id - 1] = IsNoOpRoutine(routine) ? nullptr : routine;
}

uint32_t VwGetInfo(void *destination, uint32_t item) noexcept {
    // Narrowed first, so 65537 asks for item 1. For a number outside the table the result is 0 and
    // the destination is left untouched.
    const uint16_t number = static_cast<uint16_t>(item);
    if (number < 1 || number > std::size(kInfoItems)) return 0;
    const InfoItem &info = kInfoItems[number - 1];
    switch (info.kind) {
        case InfoKind::Word: {
            // Copying from a 16-bit local writes exactly two bytes, and memcpy lets the
            // destination have any alignment.
            const auto word = static_cast<uint16_t>(info.value);
            std::memcpy(destination, &word, sizeof(word));
            break;
        }
        case InfoKind::Dword:
            std::memcpy(destination, &info.value, sizeof(info.value));
            break;
        case InfoKind::Text:
            std::memcpy(destination, info.text, info.textBytes);
            break;
    }
    return 1;
}

// SavedPosition is only as recent as the last VwStreamTell, so the host has to call that first to
// save the current position.
void VwGetData(void *saveArea, FilterInstance *instance) noexcept {
    std::memcpy(saveArea, &instance->resume, sizeof(ResumeState));
}

// Replaces the whole resume state but does not move the reader; VwStreamSeek does that afterwards
// from the restored SavedPosition.
void VwSetData(const void *saveArea, FilterInstance *instance) noexcept {
    std::memcpy(&instance->resume, saveArea, sizeof(ResumeState));
}

uint16_t VwStreamTell(HostFile * /*file*/, FilterInstance *instance) noexcept {
    if (instance->doc.DocumentReader != nullptr) {
        instance->resume.SavedPosition = ReaderTell(*instance->doc.DocumentReader);
    }
    return VwStatusOk;
}

uint16_t VwStreamSeek(HostFile * /*file*/, FilterInstance *instance) noexcept {
    if (instance->doc.DocumentReader == nullptr) return kSeekFailed;
    return ReaderSeek(*instance->doc.DocumentReader, instance->resume.SavedPosition, kSeekAbsolute);
}

// The file argument is not used: the stream to close, if any, is found through the instance. The
// instance itself stays allocated.
void VwStreamClose(HostFile * /*file*/, FilterInstance *instance) noexcept { ReleaseDocument(*instance); }

}  // extern "C"
