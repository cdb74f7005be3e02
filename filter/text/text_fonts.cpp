/*
 * Turns the font references stored in character and bullet runs into a font name and character
 * set. A caller first gets a raw index from the run, then passes it to FontAt, which fits it to
 * the table and copies the entry out. The raw index may lie outside the table, so it must not be
 * used as a subscript.
 */
#include "text/text_fonts.h"

#include <algorithm>
#include <cstring>

#include "properties/charset.h"

namespace ppt95 {

namespace {

using platform::Locked;

constexpr int16_t kLastFontRefLow = -2;      // -1 and -2 name the last font
constexpr int16_t kFirstIndexedAltRef = -3;  // -3 and below name index -ref - 3
constexpr int16_t kBulletFontField = 2;      // the bullet font field holds the index
constexpr int16_t kBulletIndexBase = 3;      // above: the reference itself, less 3

ChosenFont NoFont() noexcept {
    ChosenFont font{};
    font.charSet = VwCharSetDefault;
    return font;
}

// Usable entries: those counted by FontCount that the table block really holds.
size_t UsableFonts(const FilterInstance &instance, const Locked<const Handle> &table) noexcept {
    return std::min<size_t>(instance.doc.FontCount, table.count());
}

// Copies the entry, so the result stays valid after the lock ends.
ChosenFont FromEntry(Handle entryBlock) noexcept {
    Locked<const FontEntry> entry(entryBlock);
    if (!entry || entry.count() < 1) return NoFont();
    ChosenFont font{};
    std::memcpy(font.name, entry->name, kFontNameBytes);
    font.name[kFontNameBytes] = '\0';
    font.charSet = entry->charSet;
    return font;
}

}  // namespace

int32_t CharacterRunFontIndex(const CharacterRun &run, uint16_t fontCount) noexcept {
    // Example: -5 gives 5 - 3 = 2, the third font.
    if (run.AltFontRef <= kFirstIndexedAltRef) return -static_cast<int32_t>(run.AltFontRef) + kFirstIndexedAltRef;
    // With a fontCount of 0 this gives -1, which FontAt accepts.
    if (run.AltFontRef < 0 && run.AltFontRef >= kLastFontRefLow) return static_cast<int32_t>(fontCount) - 1;
    return run.FontRef;
}

int32_t BulletFontIndex(const ParagraphRun &run) noexcept {
    if (run.BulletFontRef == kBulletFontField) return run.BulletFont;
    // Example: 5 names index 2.
    if (run.BulletFontRef > kBulletFontField) return run.BulletFontRef - kBulletIndexBase;
    return 0;
}

ChosenFont FontAt(const FilterInstance &instance, int32_t index) noexcept {
    Locked<const Handle> table(instance.doc.FontTable);
    const size_t usable = UsableFonts(instance, table);
    if (!table || usable == 0) return NoFont();
    // usable is at least 1 here, so usable - 1 cannot wrap.
    const size_t slot = index < 0 ? 0 : std::min(static_cast<size_t>(index), usable - 1);
    return FromEntry(table[slot]);
}

}  // namespace ppt95
