// The two property-set streams: their section lists, the summary and
// document summary sections, and the user-defined section with its dictionary.
#include <cstring>

#include "interface/output.h"
#include "platform/global_memory.h"
#include "properties/charset.h"
#include "properties/value_output.h"
#include "properties/work_budget.h"

namespace ppt95::properties {

namespace {

using platform::Handle;
using platform::Locked;

// ---- Stream layout -----------------------------------------------------------

constexpr uint32_t kByteOrderAndVersion = 0x0000FFFE;
// The count at 24 takes four bytes and the list follows directly at 28, which lets the reader run
// from one into the other without a seek.
constexpr uint32_t kSectionCountOffset = 24;
constexpr uint32_t kSectionListOffset = 28;
constexpr uint32_t kFormatIdSize = 16;
// Two sections fill 40 bytes of list, from 28 to 67.
constexpr uint32_t kSectionListEntrySize = kFormatIdSize + 4;
// The pairs start right after this header, so in a section at 48 the first pair is at 56 and the
// second at 64.
constexpr uint32_t kSectionHeaderSize = 8;  // size, property count
constexpr uint32_t kPropertyPairSize = 8;   // identifier, value offset
constexpr uint32_t kDictionaryCountSize = 4;
constexpr uint32_t kDictionaryEntryHeaderSize = 8;  // identifier, name length
constexpr uint32_t kNameLengthSize = 4;
constexpr uint32_t kCodePageSize = 2;
// A normal section may claim up to this many bytes beyond the stream.
constexpr uint32_t kSectionSizeSlack = 4;

using FormatId = uint8_t[kFormatIdSize];

// Formats are kept as the bytes stand in the stream and compared as raw bytes, so no field of the
// identifier is swapped.
constexpr FormatId kSummaryFormat = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                     0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr FormatId kDocumentSummaryFormat = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                             0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
// Differs from the document summary format in the first byte alone, so a comparison has to include
// that byte.
constexpr FormatId kUserDefinedFormat = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                         0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

// ---- Host numbers --------------------------------------------------------------

constexpr uint32_t kDictionaryIdentifier = 0;
// Tested ahead of the number tables, so the 0 in their second place does not suppress it. A table
// shorter than two entries does, because the length test comes first.
constexpr uint32_t kCodePageIdentifier = 1;

// Index: property identifier; value: host number, 0 = not sent.
constexpr uint32_t kSummaryNumbers[] = {
    0,  // dictionary
    0,  // code page (handled apart)
    VwPropertyTitle,
    VwPropertySubject,
    VwPropertyAuthor,
    VwPropertyKeywords,
    VwPropertyComments,
    0,  // template
    VwPropertyLastAuthor,
    VwPropertyRevisionNumber,
};

// The position in the table is the identifier, so entries may not be dropped or moved: the fillers
// for 3 to 13 are what put the manager at 14 and the company at 15.
constexpr uint32_t kDocumentSummaryNumbers[] = {
    0,                                 // dictionary
    0,                                 // code page (handled apart)
    VwPropertyCategory,
    0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 3 to 13
    VwPropertyManager,
    VwPropertyCompany,
};

constexpr uint32_t kSummaryLength = sizeof(kSummaryNumbers) / sizeof(kSummaryNumbers[0]);
constexpr uint32_t kDocumentSummaryLength = sizeof(kDocumentSummaryNumbers) / sizeof(kDocumentSummaryNumbers[0]);
// Catches a lost or extra filler at build time, since it would shift every later number.
static_assert(kSummaryLength == 10 && kDocumentSummaryLength == 16);

#pragma pack(push, 1)
// The working record for one property. It is not the stream's layout, where a pair has 8 bytes and
// no name. NamePosition stays 0 until the dictionary names the property, which relies on the block
// being zero-filled.
struct PropertyEntry {
    uint32_t Identifier;
    uint32_t NamePosition;
    uint32_t ValuePosition;
};
#pragma pack(pop)
static_assert(sizeof(PropertyEntry) == 12);

enum class Kind { kSummary, kDocumentSummary };

// ---- Bounds --------------------------------------------------------------------

// True when `bytes` bytes from `position` lie inside the stream.
constexpr bool Fits(uint32_t position, uint64_t bytes, uint32_t streamSize) noexcept {
    // The sum is made in 64 bits: position 0xFFFFFFF0 plus 0x20 bytes would wrap to 0x10 in 32
    // bits and seem to fit.
    return uint64_t{position} + bytes <= streamSize;
}

// How many records of `recordSize` bytes the stream holds from `position` on:
// no count read from the stream may ask for more than that.
constexpr uint32_t RecordsThatFit(uint32_t position, uint32_t recordSize, uint32_t streamSize) noexcept {
    // The comparison comes first because the unsigned difference would wrap for a position past
    // the end. From 28 in a stream of 100 bytes, 72 / 20 gives 3 whole records.
    return position >= streamSize ? 0 : (streamSize - position) / recordSize;
}

constexpr uint32_t Smaller(uint32_t a, uint32_t b) noexcept { return a < b ? a : b; }

// The stream's length; 0 when the host cannot tell it, so that nothing counts
// as lying inside it.
uint32_t StreamSize(BufferedReader &reader) noexcept {
    // Leaves the reader at the end of the stream, so callers must seek before they read on.
    if (ReaderSeek(reader, 0, kSeekFromEnd) != kSeekOk) return 0;
    return ReaderTell(reader);
}

// ---- Property entries ----------------------------------------------------------

class EntryBlock {
public:
    // The count is taken from the handle's fate, so handle_ must stay declared before count_. A
    // count of 0 still gives a real handle, which keeps an empty section apart from a failed
    // allocation.
    explicit EntryBlock(uint32_t count) noexcept
        : handle_(
              platform::GlobalAlloc(platform::kMovable | platform::kZeroInit, size_t{count} * sizeof(PropertyEntry))),
          count_(handle_ == nullptr ? 0 : count) {}
    ~EntryBlock() { platform::GlobalFree(handle_); }
    // A copy would free the same handle a second time.
    EntryBlock(const EntryBlock &) = delete;
    EntryBlock &operator=(const EntryBlock &) = delete;

    Handle handle() const noexcept { return handle_; }
    uint32_t count() const noexcept { return count_; }

private:
    Handle handle_;
    uint32_t count_;
};

// Reads the property pairs that follow the section header; value positions
// are made absolute.
void ReadPropertyPairs(BufferedReader &reader, uint32_t sectionStart, PropertyEntry *entries, uint32_t count) noexcept {
    // Reads straight on from the reader's position, which must be the first pair; the caller has
    // to provide room for count entries.
    for (uint32_t index = 0; index < count; ++index) {
        entries[index].Identifier = ReadLittleDword(reader);
        // Offsets in the pairs count from the section's start: offset 24 in a section at 48 means
        // position 72.
        entries[index].ValuePosition = sectionStart + ReadLittleDword(reader);
    }
}

// The property count as far as the stream can hold that many pairs.
uint32_t BoundedPropertyCount(uint32_t claimed, uint32_t sectionStart, uint32_t streamSize) noexcept {
    // With a section at 48 in a stream of 200 bytes, (200 - 56) / 8 leaves room for 18 pairs, so a
    // claim of 1000 becomes 18. This bounds both the block's size and the reading loop.
    return Smaller(claimed, RecordsThatFit(sectionStart + kSectionHeaderSize, kPropertyPairSize, streamSize));
}

// Seeks to a value and reads its type; false when the type field lies
// outside the stream.
bool ReadValueType(BufferedReader &reader, uint32_t position, uint32_t streamSize, uint32_t &type) noexcept {
    if (!Fits(position, kTypeFieldSize, streamSize)) return false;
    // On success the reader stands just behind the type, where the value begins; the senders below
    // depend on that.
    ReaderSeek(reader, position, kSeekAbsolute);
    type = ReadLittleDword(reader);
    return true;
}

// True when the type and the `readBytes` read after it lie inside the
// stream: a property whose value cannot be read is left out.
bool ValueFits(uint32_t position, uint32_t readBytes, uint32_t streamSize) noexcept {
    // The position is that of the type field, so its size is added to the bytes of the value.
    return Fits(position, uint64_t{kTypeFieldSize} + readBytes, streamSize);
}

constexpr bool IsString(uint32_t type) noexcept { return type == kTypeByteString || type == kTypeWideString; }

// ---- Normal sections -------------------------------------------------------------

void ApplyCodePage(BufferedReader &reader, uint32_t position, uint32_t streamSize, uint32_t &charSet,
                   const FilterInstance &instance) noexcept {
    // When the value does not fit, the character set stays as it was and the host is told nothing.
    if (!Fits(position, uint64_t{kTypeFieldSize} + kCodePageSize, streamSize)) return;
    ReaderSeek(reader, position, kSeekAbsolute);
    ReadLittleDword(reader);  // the type is not examined
    // Writes through the caller's word, so the new set holds for later properties, later sections
    // and the next stream. Properties listed ahead of the code page go out with the old one.
    charSet = charset::FromCodePage(static_cast<uint16_t>(ReadLittleWord(reader)));
    out::CodePage(instance, charSet);
}

void SendNormalString(BufferedReader &reader, uint32_t type, uint32_t charSet, FilterInstance &instance,
                      WorkBudget &budget) noexcept {
    // Sent before the count is read, so an empty string still announces its character set inside
    // the tag.
    out::CharSet(instance, charSet);
    // The reader must stand behind the type field, as ReadValueType leaves it.
    const uint32_t count = ReadLittleDword(reader);
    if (count == 0) return;
    if (type == kTypeByteString) {
        SendByteString(reader, count, charSet, instance, budget);
    } else {
        SendWideString(reader, count, charSet, instance, budget);
    }
}

void SendNormalProperty(BufferedReader &reader, uint32_t number, uint32_t position, uint32_t streamSize,
                        uint32_t charSet, FilterInstance &instance, WorkBudget &budget) noexcept {
    uint32_t type = 0;
    // Both checks come before the tag is opened, so a property that cannot be read leaves no trace
    // in the output.
    if (!ReadValueType(reader, position, streamSize, type)) return;
    // Only a string's count is read here; other values are never looked at.
    if (!ValueFits(position, IsString(type) ? FixedValueSize(type) : 0, streamSize)) return;
    const uint32_t numberWord = number;
    out::TagBegin(instance, VwTagProperty, number, &numberWord);
    // A value that is not a string gives an empty tag pair, so the host still learns that the
    // property is there.
    if (IsString(type)) SendNormalString(reader, type, charSet, instance, budget);
    out::TagEnd(instance, VwTagProperty, kIndexNone);
}

void SendNormalEntries(BufferedReader &reader, const PropertyEntry *entries, uint32_t count, const uint32_t *numbers,
                       uint32_t numberCount, uint32_t streamSize, uint32_t &charSet, FilterInstance &instance,
                       WorkBudget &budget) noexcept {
    // The budget is asked before each entry, so once it has no value bytes left the remaining
    // properties are passed over.
    for (uint32_t index = 0; index < count && budget.HasValueBytes(); ++index) {
        const PropertyEntry entry = entries[index];
        // Keeps the table lookup below in bounds. With the summary table of 10 entries, identifier
        // 10 and above are skipped.
        if (entry.Identifier >= numberCount) continue;
        if (entry.Identifier == kCodePageIdentifier) {
            ApplyCodePage(reader, entry.ValuePosition, streamSize, charSet, instance);
            continue;
        }
        const uint32_t number = numbers[entry.Identifier];
        // Identifiers that the table marks with 0, such as the template, are not sent.
        if (number == 0) continue;
        SendNormalProperty(reader, number, entry.ValuePosition, streamSize, charSet, instance, budget);
    }
}

// Reads the section the reader stands on and sends its properties. Without
// the stream's budget (a host calling for one section) the section gets a
// budget of its own from the stream's size.
void HandleNormalSection(BufferedReader &reader, uint32_t &charSet, const uint32_t *numbers, uint32_t numberCount,
                         FilterInstance &instance, WorkBudget *streamBudget) noexcept {
    // The section starts wherever the reader stands, so the caller must have placed it there. The
    // start is noted before the header is read, since pair offsets count from it.
    const uint32_t start = ReaderTell(reader);
    const uint32_t size = ReadLittleDword(reader);
    const uint32_t claimed = ReadLittleDword(reader);
    // Comes after both header fields are read, because it moves the reader to the end.
    const uint32_t streamSize = StreamSize(reader);
    if (start + size - kSectionSizeSlack > streamSize) return;
    WorkBudget ownBudget = WorkBudget::ForStream(streamSize);
    // Sections handled within one stream run draw on the same budget, so what one uses is no
    // longer there for the next.
    WorkBudget &budget = streamBudget != nullptr ? *streamBudget : ownBudget;
    // Brings the reader back from the end of the stream to the first pair.
    ReaderSeek(reader, start + kSectionHeaderSize, kSeekAbsolute);
    // The claimed count is cut to what the stream can hold before the budget is asked, and the
    // block and both loops use the number that the budget returns.
    const uint32_t count = budget.TakeEntries(BoundedPropertyCount(claimed, start, streamSize));
    EntryBlock block(count);
    // Declared after the block so that it is destroyed first: its unlock touches the block, which
    // must not have been freed by then.
    Locked<PropertyEntry> entries(block.handle());
    // Null here means that memory ran out; the section is then left out without an error. An empty
    // section passes, as its block still has a byte to lock.
    if (!entries) return;
    ReadPropertyPairs(reader, start, entries.get(), count);
    SendNormalEntries(reader, entries.get(), count, numbers, numberCount, streamSize, charSet, instance, budget);
}

// ---- The user-defined section ------------------------------------------------------

// The first entry with the identifier, or null.
PropertyEntry *FindEntry(PropertyEntry *entries, uint32_t count, uint32_t identifier) noexcept {
    // With a repeated identifier the first pair wins, so later ones never receive a name and are
    // not sent.
    for (uint32_t index = 0; index < count; ++index) {
        if (entries[index].Identifier == identifier) return &entries[index];
    }
    return nullptr;
}

// Gives each named property the position of its name's length field. The
// walk stops at the first entry that the stream cannot hold whole, or when
// the budget has no entry left.
void ReadDictionary(BufferedReader &reader, uint32_t position, uint32_t streamSize, PropertyEntry *entries,
                    uint32_t count, WorkBudget &budget) noexcept {
    if (!Fits(position, kDictionaryCountSize, streamSize)) return;
    ReaderSeek(reader, position, kSeekAbsolute);
    // The dictionary opens with its entry count and has no type field, unlike the other values.
    const uint32_t claimed = ReadLittleDword(reader);
    // This limit allows for entry headers alone, as if all names were empty. It caps the loop,
    // while the checks inside deal with the names' real lengths.
    const uint32_t names =
        Smaller(claimed, RecordsThatFit(position + kDictionaryCountSize, kDictionaryEntryHeaderSize, streamSize));
    for (uint32_t name = 0; name < names && budget.TakeEntry(); ++name) {
        if (!Fits(ReaderTell(reader), kDictionaryEntryHeaderSize, streamSize)) return;
        const uint32_t identifier = ReadLittleDword(reader);
        // Noted between the two reads, so it points at the length field and not at the text;
        // SendUserName later reads the length from there again.
        const uint32_t namePosition = ReaderTell(reader);
        const uint32_t length = ReadLittleDword(reader);
        if (!Fits(namePosition + kNameLengthSize, length, streamSize)) return;
        // The next entry follows the name directly, without padding. For an entry at 100 with a
        // name of 5 bytes, the length is at 104, the text at 108 and the next entry at 113.
        ReaderSeek(reader, length, kSeekRelative);
        PropertyEntry *entry = FindEntry(entries, count, identifier);
        // A name without a matching pair is passed over. If the dictionary lists an identifier
        // twice, the later name replaces the earlier.
        if (entry != nullptr) entry->NamePosition = namePosition;
    }
}

// The number comes by reference because its address goes on to the host call, which then sees the
// same word as the enclosing property tag.
void SendUserName(BufferedReader &reader, const uint32_t &numberWord, uint32_t position, uint32_t charSet,
                  FilterInstance &instance, WorkBudget &budget) noexcept {
    ReaderSeek(reader, position, kSeekAbsolute);
    out::TagBegin(instance, VwTagPropertyName, numberWord, &numberWord);
    // ReadDictionary has already checked that this length and its text lie inside the stream. A
    // length of 0 gives an empty name tag.
    const uint32_t length = ReadLittleDword(reader);
    if (length != 0) SendByteString(reader, length, charSet, instance, budget);
    out::TagEnd(instance, VwTagPropertyName, kIndexNone);
}

void SendUserProperty(BufferedReader &reader, uint32_t number, const PropertyEntry &entry, uint32_t streamSize,
                      uint32_t charSet, FilterInstance &instance, WorkBudget &budget) noexcept {
    uint32_t type = 0;
    if (!ReadValueType(reader, entry.ValuePosition, streamSize, type)) return;
    // Checked before the first tag, so a value cut off by the end of the stream sends neither its
    // name nor an empty property.
    if (!ValueFits(entry.ValuePosition, FixedValueSize(type), streamSize)) return;
    const uint32_t numberWord = number;
    out::TagBegin(instance, VwTagProperty, number, &numberWord);
    out::CharSet(instance, charSet);
    // The name's tag is nested in the property's tag, after the character set and before the
    // value.
    SendUserName(reader, numberWord, entry.NamePosition, charSet, instance, budget);
    // Sending the name has moved the reader into the dictionary, so it must return to the value;
    // the type is already known and is stepped over.
    ReaderSeek(reader, entry.ValuePosition + kTypeFieldSize, kSeekAbsolute);
    SendUserValue(reader, type, charSet, instance, budget);
    out::TagEnd(instance, VwTagProperty, kIndexNone);
}

// False when the section claims to reach beyond the stream: the caller then
// reads no further section.
bool HandleUserDefinedSection(BufferedReader &reader, uint32_t offset, uint32_t streamSize, uint32_t charSet,
                              FilterInstance &instance, WorkBudget &budget) noexcept {
    ReaderSeek(reader, offset, kSeekAbsolute);
    const uint32_t size = ReadLittleDword(reader);
    const uint32_t claimed = ReadLittleDword(reader);
    if (offset + size > streamSize) return false;
    const uint32_t count = budget.TakeEntries(BoundedPropertyCount(claimed, offset, streamSize));
    EntryBlock block(count);
    Locked<PropertyEntry> entries(block.handle());
    // Running out of memory loses this section alone: true lets the caller go on with the next
    // one.
    if (!entries) return true;
    ReadPropertyPairs(reader, offset, entries.get(), count);
    const PropertyEntry *dictionary = FindEntry(entries.get(), count, kDictionaryIdentifier);
    // Without a dictionary no property has a name, and unnamed properties are not sent, so there
    // is nothing to do.
    if (dictionary == nullptr) return true;
    // All pairs must be read by now, because the names are stored into their entries.
    ReadDictionary(reader, dictionary->ValuePosition, streamSize, entries.get(), count, budget);
    for (uint32_t index = 0; index < count && budget.HasValueBytes(); ++index) {
        const PropertyEntry entry = entries[index];
        // Leaves out the dictionary itself and each property that got no name.
        if (entry.Identifier == 0 || entry.NamePosition == 0 || entry.ValuePosition == 0) continue;
        // The number follows the place in the pair list, so skipped entries use up numbers too.
        // With the dictionary as pair 0, the properties in pairs 1 and 2 are numbered first + 1
        // and first + 2.
        SendUserProperty(reader, VwPropertyFirstUserDefined + index, entry, streamSize, charSet, instance, budget);
    }
    return true;
}

// ---- The stream routines -------------------------------------------------------------

struct SectionList {
    // The two blocks run in parallel: section i has its offset at entry i here and its format at
    // byte i x 16 of the other. Whoever gets a filled list must free both handles.
    Handle offsets;
    Handle formats;
    uint32_t count;
};

bool SameFormat(const uint8_t *stored, const FormatId &format) noexcept {
    return std::memcmp(stored, format, kFormatIdSize) == 0;
}

// Reads the section list; false when memory is short (nothing is kept then).
bool ReadSectionList(BufferedReader &reader, uint32_t streamSize, SectionList &list) noexcept {
    ReaderSeek(reader, kSectionCountOffset, kSeekAbsolute);
    // Reading the count leaves the reader at 28, on the first list entry, so the loop below needs
    // no seek.
    const uint32_t claimed = ReadLittleDword(reader);
    list.count = Smaller(claimed, RecordsThatFit(kSectionListOffset, kSectionListEntrySize, streamSize));
    list.offsets = platform::GlobalAlloc(platform::kMovable, size_t{list.count} * sizeof(uint32_t));
    list.formats = platform::GlobalAlloc(platform::kMovable, size_t{list.count} * kFormatIdSize);
    // Both allocations are tried before the test. Freeing accepts null, so the same two calls
    // clean up whichever of them failed. An empty list is no failure, since blocks of size 0 have
    // handles as well.
    if (list.offsets == nullptr || list.formats == nullptr) {
        platform::GlobalFree(list.offsets);
        platform::GlobalFree(list.formats);
        return false;
    }
    Locked<uint32_t> offsets(list.offsets);
    Locked<uint8_t> formats(list.formats);
    for (uint32_t index = 0; index < list.count; ++index) {
        for (uint32_t byte = 0; byte < kFormatIdSize; ++byte) {
            formats[index * kFormatIdSize + byte] = static_cast<uint8_t>(ReadStreamByte(reader));
        }
        // Kept as read: these offsets count from the start of the stream, unlike those in the
        // property pairs.
        offsets[index] = ReadLittleDword(reader);
    }
    return true;
}

// False when the section loop is to stop.
bool HandleSection(BufferedReader &reader, Kind kind, const uint8_t *format, uint32_t offset, uint32_t streamSize,
                   uint32_t &charSet, FilterInstance &instance, WorkBudget &budget) noexcept {
    if (kind == Kind::kSummary) {
        // A section of another format is skipped and the loop goes on, so the wanted one need not
        // be first.
        if (!SameFormat(format, kSummaryFormat)) return true;
        ReaderSeek(reader, offset, kSeekAbsolute);
        HandleNormalSection(reader, charSet, kSummaryNumbers, kSummaryLength, instance, &budget);
        return true;
    }
    if (SameFormat(format, kDocumentSummaryFormat)) {
        ReaderSeek(reader, offset, kSeekAbsolute);
        HandleNormalSection(reader, charSet, kDocumentSummaryNumbers, kDocumentSummaryLength, instance, &budget);
        return true;
    }
    if (SameFormat(format, kUserDefinedFormat)) {
        // The only path that can stop the section loop. The character set goes in by value, so
        // this section uses the current one but cannot change it.
        return HandleUserDefinedSection(reader, offset, streamSize, charSet, instance, budget);
    }
    return true;
}

constexpr uint32_t kResultOk = 0;
// Also the answer when memory for the section list runs out.
constexpr uint32_t kResultNotPropertySet = 1;

uint32_t HandleStream(BufferedReader &reader, Kind kind, uint32_t *charSet, FilterInstance &instance) noexcept {
    ReaderSeek(reader, 0, kSeekAbsolute);
    // The number is read in little-endian order, so the stream has to begin with the bytes FE FF
    // 00 00. Nothing is sent to the host before this test.
    if (ReadLittleDword(reader) != kByteOrderAndVersion) return kResultNotPropertySet;
    const uint32_t streamSize = StreamSize(reader);
    SectionList list{};
    if (!ReadSectionList(reader, streamSize, list)) return kResultNotPropertySet;
    // A single budget for the whole stream, so a list with many sections does not multiply the
    // work.
    WorkBudget budget = WorkBudget::ForStream(streamSize);
    {
        // The inner scope ends both locks before the blocks are freed below; their destructors
        // still touch the blocks.
        Locked<uint32_t> offsets(list.offsets);
        Locked<uint8_t> formats(list.formats);
        for (uint32_t index = 0; index < list.count && budget.HasValueBytes(); ++index) {
            if (!HandleSection(reader, kind, &formats[index * kFormatIdSize], offsets[index], streamSize, *charSet,
                               instance, budget)) {
                // Leaves the loop without returning, so the two blocks are still freed. The result
                // stays OK, as what was sent so far stands.
                break;
            }
        }
    }
    platform::GlobalFree(list.offsets);
    platform::GlobalFree(list.formats);
    return kResultOk;
}

}  // namespace

}  // namespace ppt95::properties

using namespace ppt95;
using namespace ppt95::properties;

extern "C" {

// All three pointers must be valid, as they are dereferenced at once. The character-set word is
// both input and output, so passing the same word to the document summary call carries the code
// page over.
uint32_t SUMHandleSummaryInformation(BufferedReader *reader, uint32_t *charSet, FilterInstance *instance) noexcept {
    return HandleStream(*reader, Kind::kSummary, charSet, *instance);
}

uint32_t SUMHandleDocumentSummaryInformation(BufferedReader *reader, uint32_t *charSet,
                                             FilterInstance *instance) noexcept {
    return HandleStream(*reader, Kind::kDocumentSummary, charSet, *instance);
}

// Handles one section without looking at the stream header or a format. The reader must already
// stand on the section's size field, and the table must hold tableLength numbers indexed by
// identifier.
void SUMHandleNormalPropertySet(BufferedReader *reader, uint32_t *charSet, const uint32_t *numberTable,
                                uint32_t tableLength, FilterInstance *instance) noexcept {
    // No stream budget exists on this path, so the section makes its own.
    HandleNormalSection(*reader, *charSet, numberTable, tableLength, *instance, nullptr);
}

}  // extern "C"
