// Property-set streams ("\005SummaryInformation",
// "\005DocumentSummaryInformation"): sections of typed values, the
// user-defined section's dictionary, and deliberate lies about counts, sizes
// and offsets for the tests of a reader. Always little-endian.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ppt95::writer {

using Bytes = std::vector<uint8_t>;
using FormatId = std::array<uint8_t, 16>;

// The names the two property streams are stored under beside the document stream.
inline constexpr const char *kSummaryStreamName = "\005SummaryInformation";
inline constexpr const char *kDocumentSummaryStreamName = "\005DocumentSummaryInformation";

// Stored bytes of the three section formats.
extern const FormatId kSummaryFormatId;
extern const FormatId kDocumentSummaryFormatId;
extern const FormatId kUserDefinedFormatId;

enum PropertyType : uint32_t {
    kTypeShort = 2,
    kTypeInteger = 3,
    kTypeDouble = 5,
    kTypeBoolean = 11,
    kTypeByteString = 30,
    kTypeWideString = 31,
    kTypeTime = 64,
};

namespace property_id {
constexpr uint32_t kDictionary = 0;
constexpr uint32_t kCodePage = 1;
// Summary section.
constexpr uint32_t kTitle = 2;
constexpr uint32_t kSubject = 3;
constexpr uint32_t kAuthor = 4;
constexpr uint32_t kKeywords = 5;
constexpr uint32_t kComments = 6;
constexpr uint32_t kTemplate = 7;
constexpr uint32_t kLastSavedBy = 8;
constexpr uint32_t kRevision = 9;
constexpr uint32_t kCreated = 12;
constexpr uint32_t kLastSaved = 13;
// Document summary section.
constexpr uint32_t kCategory = 2;
constexpr uint32_t kManager = 14;
constexpr uint32_t kCompany = 15;
}  // namespace property_id

// A moment as a time property stores it: 100-nanosecond ticks since 1 January 1601, UTC.
constexpr uint64_t kTimeTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr uint64_t TimeTicks(std::chrono::sys_seconds moment) {
    return static_cast<uint64_t>(moment.time_since_epoch().count() + kSecondsFrom1601To1970) * kTimeTicksPerSecond;
}

struct DictionaryEntry {
    DictionaryEntry(uint32_t id, std::string text, std::optional<uint32_t> claimed = std::nullopt)
        : identifier(id), name(std::move(text)), claimedLength(claimed) {}

    uint32_t identifier;
    std::string name;                       // written with a terminating zero
    std::optional<uint32_t> claimedLength;  // the length field, if it is to lie
};

class PropertySection {
public:
    explicit PropertySection(const FormatId &format) : format_(format) {}
    static PropertySection Summary() { return PropertySection(kSummaryFormatId); }
    static PropertySection DocumentSummary() { return PropertySection(kDocumentSummaryFormatId); }
    static PropertySection UserDefined() { return PropertySection(kUserDefinedFormatId); }

    // Properties, listed in the order they are added; values follow the
    // list in the same order, each padded to four bytes.
    PropertySection &CodePage(uint16_t codePage);                        // type 2
    PropertySection &String(uint32_t id, std::string_view text);         // count includes the zero
    PropertySection &WideString(uint32_t id, std::u16string_view text);  // count includes the zero
    PropertySection &Integer(uint32_t id, int32_t value);
    PropertySection &Double(uint32_t id, double value);
    PropertySection &Boolean(uint32_t id, bool value);   // 0xFFFF or 0, then two zeros
    PropertySection &Time(uint32_t id, uint64_t ticks);  // 100 ns since 1601
    PropertySection &Typed(uint32_t id, uint32_t type, const Bytes &data);
    // The exact bytes at the value position (no type field is added).
    PropertySection &Value(uint32_t id, const Bytes &bytes);
    // Identifier 0 of the user-defined section.
    PropertySection &Dictionary(const std::vector<DictionaryEntry> &entries,
                                std::optional<uint32_t> claimedCount = std::nullopt);

    // Lies about the section.
    PropertySection &ClaimPropertyCount(uint32_t count);
    PropertySection &ClaimSize(uint32_t size);
    // The value offset of the `index`-th listed property.
    PropertySection &ValueOffset(size_t index, uint32_t offset);
    // The `index`-th listed property points at the value of the `other`-th
    // (its own value bytes are still written).
    PropertySection &SameValueAs(size_t index, size_t other);

    const FormatId &format() const noexcept { return format_; }
    Bytes Build() const;

private:
    struct Property {
        uint32_t identifier;
        Bytes value;
        std::optional<uint32_t> offset;
        std::optional<size_t> sharedWith;
    };

    FormatId format_;
    std::vector<Property> properties_;
    std::optional<uint32_t> claimedCount_;
    std::optional<uint32_t> claimedSize_;
};

class PropertySetWriter {
public:
    PropertySetWriter &Add(PropertySection section);
    PropertySetWriter &ClaimSectionCount(uint32_t count);
    PropertySetWriter &SectionOffset(size_t index, uint32_t offset);
    // `times` more section-list entries, after those of all sections, that
    // name the `index`-th section (its format and offset) again.
    PropertySetWriter &RepeatListEntry(size_t index, size_t times);
    // The stream: header, section list, then the sections in order.
    Bytes Build() const;

private:
    std::vector<PropertySection> sections_;
    std::vector<std::optional<uint32_t>> offsets_;
    std::vector<size_t> repeatedEntries_;
    std::optional<uint32_t> claimedCount_;
};

// Stream header size (byte order, version, system, class, section count).
constexpr size_t kPropertySetHeaderSize = 28;
constexpr size_t kSectionListEntrySize = 20;

}  // namespace ppt95::writer
