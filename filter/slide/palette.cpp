#include "slide/palette.h"

#include "interface/output.h"

namespace ppt95 {

namespace {

constexpr uint32_t kChannelMask = 0xFF;

// Entries of a table that can be sent: its count taken as signed, never more
// than the table holds.
uint16_t SendableCount(const ColourTable &table) noexcept {
    const int count = static_cast<int16_t>(table.count);
    if (count <= 0) return 0;
    return static_cast<uint16_t>(count > kColourTableCapacity ? kColourTableCapacity : count);
}

uint16_t SendEntries(const FilterInstance &instance, const ColourTable &table) noexcept {
    const uint16_t count = SendableCount(table);
    for (uint16_t i = 0; i < count; ++i) {
        const ColourEntry &entry = table.entries[i];
        out::PaletteEntry(instance, entry.red & kChannelMask, entry.green & kChannelMask, entry.blue & kChannelMask);
    }
    return count;
}

// A master's table, locked only while its entries go out. An absent table
// contributes no entries.
uint16_t SendMasterEntries(const FilterInstance &instance, Handle colours) noexcept {
    platform::Locked<ColourTable> table(colours);
    if (table.count() == 0) return 0;
    return SendEntries(instance, *table.get());
}

}  // namespace

void SendPalette(FilterInstance &instance, Handle firstMasterColours, Handle secondMasterColours) noexcept {
    ResumeState &resume = instance.resume;
    out::PaletteBegin(instance);
    const ColourTable slideColours = resume.SlideColourTable;
    resume.FirstMasterPaletteBase = SendEntries(instance, slideColours);
    const uint16_t firstCount = SendMasterEntries(instance, firstMasterColours);
    if (secondMasterColours != nullptr) {
        resume.SecondMasterPaletteBase = static_cast<uint16_t>(resume.FirstMasterPaletteBase + firstCount);
        SendMasterEntries(instance, secondMasterColours);
    }
    out::PaletteEnd(instance);
    instance.doc.SlideColourCount = resume.FirstMasterPaletteBase;
}

}  // namespace ppt95
