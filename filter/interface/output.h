// Typed calls of the host's output routines. Each appends the two user words
// and skips a slot that holds the no-op routine (giving 0).
#pragma once

#include <cstdint>

#include "interface/instance.h"

namespace ppt95 {

// One run of the table: consecutive ids that sit in consecutive slots. lastId is included, so {42,
// 36, 75} puts ids 36 to 75 in slots 42 to 81.
struct SlotRange {
    uint16_t firstSlot;
    uint16_t firstId;
    uint16_t lastId;
};

// Slot order of the output routine table (slots counted from 1).
inline constexpr SlotRange kSlotRanges[] = {
    {1, 1, 30},    {31, 113, 113}, {32, 109, 112}, {36, 31, 35},   {41, 104, 104},
    {42, 36, 75},  {82, 114, 114}, {83, 76, 103},  {111, 105, 108}, {115, 115, 118},
};

// Array index (0-based) of the slot that holds routine `id`, or -1.
constexpr int SlotIndexOfId(int id) noexcept {
    // The runs share no id, so the first match is the only one and their order does not matter to
    // the result. Id 80 falls in {83, 76, 103} and gives 83 - 1 + (80 - 76) = 86.
    for (const SlotRange &range : kSlotRanges) {
        if (id >= range.firstId && id <= range.lastId) return range.firstSlot - 1 + (id - range.firstId);
    }
    // The runs together cover ids 1 to 118 without a gap, so only zero, a negative id or one above
    // 118 gets here. Callers must test for -1 before they index the table.
    return -1;
}

// Compile-time samples where id and slot differ: 113 starts the run at slot 31, which is index 30,
// and 31 starts the run at slot 36, which is index 35. Id 118 must reach the last index, 117.
static_assert(SlotIndexOfId(113) == 30 && SlotIndexOfId(31) == 35 && SlotIndexOfId(118) == 117);

// A null slot is one that VwLocalUp has not filled yet. The no-op routine is recognised by its
// address, so any exported name that shares this address counts as the no-op too.
inline bool IsNoOpRoutine(VwRoutine routine) noexcept {
    return routine == nullptr || routine == reinterpret_cast<VwRoutine>(&VwDoSpecial);
}

// The table keeps one generic pointer type, so the real signature survives only in Routine. The
// compiler checks the arguments against Routine, but nothing checks Routine against the function
// the host installed; Id and Routine must therefore be changed together.
template <int Id, typename Routine, typename... Args>
int32_t CallOutput(const FilterInstance &instance, Args... args) noexcept {
    // An unknown id would give index -1, in front of the table; this stops the build instead.
    static_assert(SlotIndexOfId(Id) >= 0, "an output routine id from 1 to 118");
    VwRoutine slot = instance.OutputRoutineTable[SlotIndexOfId(Id)];
    // The same 0 comes back for a skipped slot and for a host routine that returns 0, so the
    // result alone does not tell whether the host was called.
    if (IsNoOpRoutine(slot)) return 0;
    // The pointer must be cast back to its own type before the call, and the user words come last
    // because each Routine type ends with them.
    return reinterpret_cast<Routine>(slot)(args..., instance.UserWord1, instance.UserWord2);
}

// Extension routines are called only when the host installed them.
template <int Id>
VwRoutine ExtensionRoutine(const FilterInstance &instance) noexcept {
    // Extension ids count from 1 and the table from 0, so an id of 0 would index in front of it.
    static_assert(Id >= 1 && Id <= VwExtensionRoutineCount, "an extension routine id");
    return instance.ExtensionRoutineTable[Id - 1];
}

// Works like CallOutput, but an empty extension slot is null and is not compared with the no-op
// routine. A caller that must know whether the host listens asks ExtensionRoutine first, as
// WantsLineEnds does.
template <int Id, typename Routine, typename... Args>
int32_t CallExtension(const FilterInstance &instance, Args... args) noexcept {
    VwRoutine routine = ExtensionRoutine<Id>(instance);
    if (routine == nullptr) return 0;
    return reinterpret_cast<Routine>(routine)(args..., instance.UserWord1, instance.UserWord2);
}

namespace out {

inline int32_t Char(const FilterInstance &i, uint32_t code) noexcept {
    return CallOutput<OutChar, OutCharRoutine>(i, code);
}
inline int32_t SpecialChar(const FilterInstance &i, uint32_t code) noexcept {
    return CallOutput<OutSpecialChar, OutSpecialCharRoutine>(i, code);
}
// Records travel as an untyped address of the caller's own object. The pointer is good only as
// long as that object lives, which the wrapper guarantees no further than the call itself.
inline int32_t TabStop(const FilterInstance &i, const TabStopRecord &record) noexcept {
    return CallOutput<OutTabStop, OutTabStopRoutine>(i, static_cast<const void *>(&record));
}
inline int32_t Break(const FilterInstance &i, uint32_t code) noexcept {
    return CallOutput<OutBreak, OutBreakRoutine>(i, code, uint32_t{0});
}
inline int32_t SectionType(const FilterInstance &i, uint32_t kind) noexcept {
    return CallOutput<OutSectionType, OutSectionTypeRoutine>(i, kind, uint32_t{0}, uint32_t{0});
}
inline int32_t EndOfData(const FilterInstance &i) noexcept {
    return CallOutput<OutEndOfData, OutEndOfDataRoutine>(i, uint32_t{1});
}
// Tells the host that the document is over; returns the status an export
// gives back then.
inline uint16_t EndOfDocument(const FilterInstance &i) noexcept {
    // The host's answer is dropped: the export ends with the same status even when the slot is
    // skipped.
    EndOfData(i);
    return VwStatusEndOfDocument;
}
inline int32_t PaletteBegin(const FilterInstance &i) noexcept {
    return CallOutput<OutPaletteBegin, OutPaletteBeginRoutine>(i);
}
inline int32_t PaletteEntry(const FilterInstance &i, uint32_t red, uint32_t green, uint32_t blue) noexcept {
    return CallOutput<OutPaletteEntry, OutPaletteEntryRoutine>(i, red, green, blue);
}
inline int32_t PaletteEnd(const FilterInstance &i) noexcept {
    return CallOutput<OutPaletteEnd, OutPaletteEndRoutine>(i);
}
inline int32_t FontName(const FilterInstance &i, uint32_t kind, const char *name) noexcept {
    return CallOutput<OutFontName, OutFontNameRoutine>(i, kind, name);
}
inline int32_t GraphicSectionInfo(const FilterInstance &i, const SectionHeaderRecord &record) noexcept {
    return CallOutput<OutGraphicSectionInfo, OutGraphicSectionInfoRoutine>(i, static_cast<const void *>(&record));
}
// size and record are passed on as given. Nothing here compares them, so the caller must pass the
// size of the very structure that record points to.
inline int32_t GraphicObject(const FilterInstance &i, uint32_t code, uint32_t size, const void *record) noexcept {
    return CallOutput<OutGraphicObject, OutGraphicObjectRoutine>(i, code, size, record);
}
inline int32_t GraphicAttr(const FilterInstance &i, uint32_t code, uint32_t size, const void *record) noexcept {
    return CallOutput<OutGraphicAttr, OutGraphicAttrRoutine>(i, code, size, record);
}
inline int32_t EmbeddedObject(const FilterInstance &i, const EmbeddedObjectRecord &record) noexcept {
    return CallOutput<OutEmbeddedObject, OutEmbeddedObjectRoutine>(i, static_cast<const void *>(&record));
}
// index is unsigned, so a tag without an index is passed as kIndexNone rather than as a negative
// number.
inline int32_t TagBegin(const FilterInstance &i, uint32_t tag, uint32_t index, const void *data) noexcept {
    return CallOutput<OutTagBegin, OutTagBeginRoutine>(i, tag, index, data);
}
inline int32_t TagEnd(const FilterInstance &i, uint32_t tag, uint32_t index) noexcept {
    return CallOutput<OutTagEnd, OutTagEndRoutine>(i, tag, index);
}
inline int32_t FieldType(const FilterInstance &i, uint32_t kind, uint32_t value, uint32_t tagIndex) noexcept {
    return CallOutput<OutFieldType, OutFieldTypeRoutine>(i, kind, value, tagIndex);
}
inline int32_t FieldValue(const FilterInstance &i, uint32_t kind, const void *value) noexcept {
    return CallOutput<OutFieldValue, OutFieldValueRoutine>(i, kind, uint32_t{0}, value);
}
// The leading :: is needed because inside this namespace the plain name BulletInfo means this
// function and hides the record type.
inline int32_t BulletInfo(const FilterInstance &i, const ::BulletInfo &record) noexcept {
    return CallOutput<OutBulletInfo, OutBulletInfoRoutine>(i, uint32_t{10}, uint32_t{0},
                                            static_cast<const void *>(&record));
}
// The routine takes a fixed zero first and the object number second, the reverse of what the
// wrapper's short argument list may suggest.
inline int32_t ObjectInfo(const FilterInstance &i, uint32_t number, const ObjectInfoRecord &record) noexcept {
    return CallOutput<OutObjectInfo, OutObjectInfoRoutine>(i, uint32_t{0}, number, static_cast<const void *>(&record));
}
inline int32_t TextColor(const FilterInstance &i, uint32_t colour) noexcept {
    return CallOutput<OutTextColor, OutTextColorRoutine>(i, uint32_t{0}, colour);
}
inline int32_t CharSet(const FilterInstance &i, uint32_t charSet) noexcept {
    return CallOutput<OutCharSet, OutCharSetRoutine>(i, charSet);
}
// identifier is for the host to fill. When the slot is skipped nothing writes to it, so the caller
// must give it a start value, as the tests do with 0.
inline int32_t Pattern(const FilterInstance &i, const PatternBitmap &bitmap, uint32_t *identifier) noexcept {
    return CallOutput<OutPattern, OutPatternRoutine>(i, uint32_t{1}, uint32_t{sizeof(PatternBitmap)}, uint32_t{1},
                                         static_cast<const void *>(&bitmap), identifier);
}
// As with Pattern, identifier keeps the caller's value when no routine is installed.
inline int32_t Gradient(const FilterInstance &i, const GradientRecord &record, uint32_t *identifier) noexcept {
    return CallOutput<OutGradient, OutGradientRoutine>(i, static_cast<const void *>(&record), identifier);
}
inline int32_t Boolean(const FilterInstance &i, uint32_t code) noexcept {
    return CallOutput<OutBoolean, OutBooleanRoutine>(i, code);
}
inline int32_t TextAttr(const FilterInstance &i, uint32_t code, uint32_t a, uint32_t b, uint32_t c) noexcept {
    return CallOutput<OutTextAttr, OutTextAttrRoutine>(i, code, a, b, c);
}
inline int32_t CodePage(const FilterInstance &i, uint32_t charSet) noexcept {
    return CallOutput<OutCodePage, OutCodePageRoutine>(i, charSet, uint32_t{0}, uint32_t{0});
}

// Lets the decoder find out beforehand whether the line ends are wanted, since the 0 that LineEnds
// returns would not tell.
inline bool WantsLineEnds(const FilterInstance &i) noexcept { return ExtensionRoutine<OutLineEnds>(i) != nullptr; }
inline int32_t LineEnds(const FilterInstance &i, const LineEndsRecord &record) noexcept {
    return CallExtension<OutLineEnds, OutLineEndsRoutine>(i, static_cast<const void *>(&record));
}

inline int32_t LineWidth(const FilterInstance &i, uint32_t width) noexcept {
    return CallExtension<OutLineWidth, OutLineWidthRoutine>(i, width);
}

// A host that installed OutRecordSkipped reads past damaged records.
inline bool WantsRecordSkips(const FilterInstance &i) noexcept {
    return ExtensionRoutine<OutRecordSkipped>(i) != nullptr;
}
inline int32_t RecordSkipped(const FilterInstance &i, uint32_t position, uint32_t resumedAt) noexcept {
    return CallExtension<OutRecordSkipped, OutRecordSkippedRoutine>(i, position, resumedAt);
}

// A host that installed OutGroupBegin hears of the author's groups.
inline bool WantsGroups(const FilterInstance &i) noexcept { return ExtensionRoutine<OutGroupBegin>(i) != nullptr; }
inline int32_t GroupBegin(const FilterInstance &i, uint32_t depth) noexcept {
    return CallExtension<OutGroupBegin, OutGroupBeginRoutine>(i, depth);
}
inline int32_t GroupEnd(const FilterInstance &i, const GroupBoundsRecord &bounds) noexcept {
    return CallExtension<OutGroupEnd, OutGroupEndRoutine>(i, static_cast<const void *>(&bounds));
}

}  // namespace out

// Tag indexes and other negative values travel as their two's complement.
constexpr uint32_t kIndexNone = static_cast<uint32_t>(VwTagIndexNone);

}  // namespace ppt95
