#include "host/writer/property_set_writer.h"
#include "host/writer/little_endian.h"

#include <cstring>
#include <stdexcept>

namespace ppt95::writer {

const FormatId kSummaryFormatId = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                   0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
const FormatId kDocumentSummaryFormatId = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                           0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
const FormatId kUserDefinedFormatId = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                       0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

namespace {

// Put16 stores the low byte first, so the stream begins FE FF.
constexpr uint16_t kByteOrderMark = 0xFFFE;
constexpr uint32_t kSystemIdentifier = 0x00020005;
constexpr size_t kClassIdSize = 16;
constexpr size_t kSectionHeaderSize = 8;
constexpr size_t kPropertyPairSize = 8;
constexpr size_t kAlignment = 4;
constexpr uint32_t kBooleanTrue = 0xFFFF;

// Five bytes grow to eight, and a multiple of four stays as it is. Padding a partial buffer works
// because the buffers end up at multiples of four themselves: 8 + 8n in a section, 28 + 20n in the
// stream.
void Pad(Bytes &bytes) {
    while (bytes.size() % kAlignment != 0) bytes.push_back(0);
}

void Append(Bytes &bytes, const Bytes &more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

Bytes TypedValue(uint32_t type, const Bytes &data) {
    Bytes value;
    PutLittle32(value, type);
    Append(value, data);
    return value;
}

// Throws instead of letting a size wrap in its 32-bit field.
uint32_t Size32(size_t size) {
    if (size > UINT32_MAX) throw std::length_error("property set too large");
    return static_cast<uint32_t>(size);
}

}  // namespace

PropertySection &PropertySection::Value(uint32_t id, const Bytes &bytes) {
    properties_.push_back({id, bytes, std::nullopt, std::nullopt});
    return *this;
}

PropertySection &PropertySection::Typed(uint32_t id, uint32_t type, const Bytes &data) {
    return Value(id, TypedValue(type, data));
}

PropertySection &PropertySection::CodePage(uint16_t codePage) {
    Bytes data;
    PutLittle16(data, codePage);
    return Typed(property_id::kCodePage, kTypeShort, data);
}

PropertySection &PropertySection::String(uint32_t id, std::string_view text) {
    Bytes data;
    PutLittle32(data, Size32(text.size() + 1));
    data.insert(data.end(), text.begin(), text.end());
    data.push_back(0);
    return Typed(id, kTypeByteString, data);
}

PropertySection &PropertySection::WideString(uint32_t id, std::u16string_view text) {
    Bytes data;
    PutLittle32(data, Size32(text.size() + 1));
    for (char16_t character : text) PutLittle16(data, character);
    PutLittle16(data, 0);
    return Typed(id, kTypeWideString, data);
}

PropertySection &PropertySection::Integer(uint32_t id, int32_t value) {
    Bytes data;
    PutLittle32(data, static_cast<uint32_t>(value));
    return Typed(id, kTypeInteger, data);
}

PropertySection &PropertySection::Double(uint32_t id, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    Bytes data;
    PutLittle64(data, bits);
    return Typed(id, kTypeDouble, data);
}

PropertySection &PropertySection::Boolean(uint32_t id, bool value) {
    Bytes data;
    PutLittle16(data, value ? kBooleanTrue : 0);
    PutLittle16(data, 0);
    return Typed(id, kTypeBoolean, data);
}

PropertySection &PropertySection::Time(uint32_t id, uint64_t ticks) {
    Bytes data;
    PutLittle64(data, ticks);
    return Typed(id, kTypeTime, data);
}

PropertySection &PropertySection::Dictionary(const std::vector<DictionaryEntry> &entries,
                                             std::optional<uint32_t> claimedCount) {
    Bytes value;
    PutLittle32(value, claimedCount.value_or(Size32(entries.size())));
    for (const DictionaryEntry &entry : entries) {
        PutLittle32(value, entry.identifier);
        PutLittle32(value, entry.claimedLength.value_or(Size32(entry.name.size() + 1)));
        value.insert(value.end(), entry.name.begin(), entry.name.end());
        value.push_back(0);
    }
    return Value(property_id::kDictionary, value);
}

PropertySection &PropertySection::ClaimPropertyCount(uint32_t count) {
    claimedCount_ = count;
    return *this;
}

PropertySection &PropertySection::ClaimSize(uint32_t size) {
    claimedSize_ = size;
    return *this;
}

PropertySection &PropertySection::ValueOffset(size_t index, uint32_t offset) {
    properties_.at(index).offset = offset;
    return *this;
}

PropertySection &PropertySection::SameValueAs(size_t index, size_t other) {
    // The result is unused: at() throws for a missing property, so Build can index with the stored
    // number unchecked.
    properties_.at(other);
    properties_.at(index).sharedWith = other;
    return *this;
}

Bytes PropertySection::Build() const {
    Bytes values;
    std::vector<uint32_t> offsets;
    const size_t valuesStart = kSectionHeaderSize + kPropertyPairSize * properties_.size();
    for (const Property &property : properties_) {
        offsets.push_back(property.offset.value_or(Size32(valuesStart + values.size())));
        Append(values, property.value);
        Pad(values);
    }
    for (size_t index = 0; index < properties_.size(); ++index) {
        if (properties_[index].sharedWith) offsets[index] = offsets[*properties_[index].sharedWith];
    }
    Bytes section;
    PutLittle32(section, claimedSize_.value_or(Size32(valuesStart + values.size())));
    PutLittle32(section, claimedCount_.value_or(Size32(properties_.size())));
    for (size_t index = 0; index < properties_.size(); ++index) {
        PutLittle32(section, properties_[index].identifier);
        PutLittle32(section, offsets[index]);
    }
    Append(section, values);
    return section;
}

PropertySetWriter &PropertySetWriter::Add(PropertySection section) {
    sections_.push_back(std::move(section));
    // Keeps offsets_ the same length as sections_, so one index serves both.
    offsets_.emplace_back();
    return *this;
}

PropertySetWriter &PropertySetWriter::ClaimSectionCount(uint32_t count) {
    claimedCount_ = count;
    return *this;
}

PropertySetWriter &PropertySetWriter::SectionOffset(size_t index, uint32_t offset) {
    offsets_.at(index) = offset;
    return *this;
}

PropertySetWriter &PropertySetWriter::RepeatListEntry(size_t index, size_t times) {
    sections_.at(index);
    repeatedEntries_.insert(repeatedEntries_.end(), times, index);
    return *this;
}

Bytes PropertySetWriter::Build() const {
    Bytes body;
    std::vector<uint32_t> offsets;
    const size_t listEntries = sections_.size() + repeatedEntries_.size();
    const size_t bodyStart = kPropertySetHeaderSize + kSectionListEntrySize * listEntries;
    for (size_t index = 0; index < sections_.size(); ++index) {
        offsets.push_back(offsets_[index].value_or(Size32(bodyStart + body.size())));
        Append(body, sections_[index].Build());
        Pad(body);
    }
    Bytes stream;
    PutLittle16(stream, kByteOrderMark);
    PutLittle16(stream, 0);  // format version
    PutLittle32(stream, kSystemIdentifier);
    stream.insert(stream.end(), kClassIdSize, 0);
    PutLittle32(stream, claimedCount_.value_or(Size32(listEntries)));
    auto putListEntry = [&](size_t index) {
        const FormatId &format = sections_[index].format();
        stream.insert(stream.end(), format.begin(), format.end());
        PutLittle32(stream, offsets[index]);
    };
    for (size_t index = 0; index < sections_.size(); ++index) putListEntry(index);
    for (size_t index : repeatedEntries_) putListEntry(index);
    Append(stream, body);
    return stream;
}

}  // namespace ppt95::writer
