/*
 * Decodes property values from a buffered stream and passes them to the host as output calls.
 * SendUserValue picks a routine by type: numbers, booleans and times pay the work budget for their
 * full size before a byte is read, while strings read a count first and then pay for characters as
 * they go. Formatted values first send the pictures of their formats, then the field type that
 * names the format, then the value itself. The extern "C" functions at the end run the same
 * helpers with an unbounded budget. The reader's position is shared state: each helper continues
 * where the last one stopped, so the order of reads matters.
 */
#include "properties/value_output.h"

#include <cstring>

#include "interface/output.h"
#include "properties/charset.h"

namespace ppt95::properties {

namespace {

constexpr uint32_t kMissingByte = 0xFF;
// An all-ones count means an empty byte string. Wide strings give it no special meaning and run
// until a 0 or the stream's end.
constexpr uint32_t kNoCount = 0xFFFFFFFF;
constexpr uint32_t kByteShift = 8;

// ---- Formats of user-defined values ---------------------------------------

// Format indexes travel as their two's complement.
constexpr uint32_t kIntegerFormat = static_cast<uint32_t>(VwFormatInteger);
constexpr uint32_t kDoubleFormat = static_cast<uint32_t>(VwFormatDouble);
constexpr uint32_t kDoubleNumberFormat = static_cast<uint32_t>(VwFormatDoubleNumber);
constexpr uint32_t kDoubleScientificFormat = static_cast<uint32_t>(VwFormatDoubleScientific);
constexpr uint32_t kTimeFormat = static_cast<uint32_t>(VwFormatTime);

constexpr uint32_t kDoubleAttrNumber = 2;
constexpr uint32_t kDoubleAttrScientific = 4;
// Sent as the value after both number-format attributes in SendDouble; it is not the property's
// own value.
constexpr double kDoubleFormatLimit = 99999999999999.0;

constexpr uint32_t kTimeAttrValue = 0x232F16;
// The stored boolean is 16 bits, true as 0xFFFF; the two bytes after it are
// padding. Testing for exactly 1 would send every real true as false.
constexpr uint32_t kBooleanBits = 0xFFFF;

// A tick is 100 nanoseconds, and a day has 864000000000 of them.
constexpr double kDaysPerTick = 1.1574074074074074e-12;  // 1 / 864000000000
constexpr unsigned kHighHalfShift = 32;

struct SpecialRun {
    uint32_t code;
    uint32_t repeat;
};

// Pictures of the values in the host's own format codes, as runs of one code.
constexpr uint32_t kDigit = 257;
constexpr SpecialRun kIntegerPicture[] = {{kDigit, 13}};
constexpr SpecialRun kNumberPicture[] = {{kDigit, 1}, {259, 1}, {kDigit, 13}, {267, 1}, {kDigit, 2}};
constexpr SpecialRun kScientificPicture[] = {{kDigit, 13}, {259, 1}, {kDigit, 13}};
constexpr SpecialRun kTimePicture[] = {{292, 1}, {304, 1}, {290, 1}, {304, 1}, {295, 1}, {306, 1}};

// Opens and closes the tag with the same format index, which a later FieldType call then names.
// kNumberPicture, for example, expands to 1 + 1 + 13 + 1 + 2 = 18 SpecialChar calls between the
// two tags.
template <size_t N>
void SendPicture(const FilterInstance &instance, uint32_t format, const SpecialRun (&runs)[N]) noexcept {
    out::TagBegin(instance, VwTagValueFormat, format, nullptr);
    for (const SpecialRun &run : runs) {
        for (uint32_t count = 0; count < run.repeat; ++count) out::SpecialChar(instance, run.code);
    }
    out::TagEnd(instance, VwTagValueFormat, format);
}

void SendDoubleField(const FilterInstance &instance, double value) noexcept {
    const DoubleFieldValue record{value, 0};
    out::FieldValue(instance, VwFieldValueDouble, &record);
}

// ---- Reading ----------------------------------------------------------------

uint32_t ReadLittle(BufferedReader &reader, unsigned bytes, bool *complete) noexcept {
    uint32_t value = 0;
    for (unsigned index = 0; index < bytes; ++index) {
        const int byte = ReadByte(reader);
        if (byte == kReadFailed && complete != nullptr) *complete = false;
        const uint32_t bits = byte == kReadFailed ? kMissingByte : static_cast<uint32_t>(byte);
        value |= bits << (kByteShift * index);
    }
    return value;
}

constexpr bool IsContinuation(uint32_t byte) noexcept {
    constexpr uint32_t kContinuationMask = 0xC0;
    constexpr uint32_t kContinuationBits = 0x80;
    return (byte & kContinuationMask) == kContinuationBits;
}

constexpr uint32_t kPayloadMask = 0x3F;
constexpr uint32_t kPayloadBits = 6;

// One character of a byte string; false when the stream ends inside it.
struct Decoded {
    uint32_t character = 0;
    // Starts at 1 because the first byte has been read by the time a character exists.
    uint32_t consumed = 1;
};

// Unlike ReadLittle, this tells the stream's end apart from a stored 0xFF, which is a valid byte
// of a string. `byte` is left alone on failure.
bool NextByte(BufferedReader &reader, uint32_t &byte) noexcept {
    const int value = ReadByte(reader);
    if (value == kReadFailed) return false;
    byte = static_cast<uint32_t>(value);
    return true;
}

// Continues a UTF-8 character after its first byte, as far as the sequence
// goes; a byte that breaks the sequence is dropped.
bool DecodeUtf8(BufferedReader &reader, uint32_t first, Decoded &decoded) noexcept {
    constexpr uint32_t kHighNibble = 0xF0;
    constexpr uint32_t kTwoByteA = 0xC0;
    constexpr uint32_t kTwoByteB = 0xD0;
    constexpr uint32_t kThreeByte = 0xE0;
    constexpr uint32_t kTwoBytePayload = 0x1F;
    constexpr uint32_t kThreeBytePayload = 0x0F;
    const uint32_t high = first & kHighNibble;
    decoded.character = first;
    // ASCII, stray continuation bytes and leads from 0xF0 up pass through as single characters
    // equal to the byte.
    if (high != kTwoByteA && high != kTwoByteB && high != kThreeByte) return true;
    uint32_t second = 0;
    if (!NextByte(reader, second)) return false;
    // Counted before the byte is checked: a byte that breaks the sequence has still left the
    // stream, so it must come off the string's count and the budget.
    ++decoded.consumed;
    if (high != kThreeByte) {
        if (IsContinuation(second))
            decoded.character = ((first & kTwoBytePayload) << kPayloadBits) | (second & kPayloadMask);
        return true;
    }
    decoded.character = (first & kThreeBytePayload) << (2 * kPayloadBits);
    // The third byte is not read here, so it starts the next character: 0xE4 0x41 0x42 gives
    // 0x4000 and then 0x42.
    if (!IsContinuation(second)) return true;
    uint32_t third = 0;
    if (!NextByte(reader, third)) return false;
    ++decoded.consumed;
    decoded.character |= (second & kPayloadMask) << kPayloadBits;
    if (IsContinuation(third)) decoded.character |= third & kPayloadMask;
    return true;
}

// The next character of a byte string; false at its end (a 0 byte, or the
// stream's end: bytes that are not there are never sent as characters).
bool NextCharacter(BufferedReader &reader, uint32_t charSet, Decoded &decoded) noexcept {
    uint32_t first = 0;
    if (!NextByte(reader, first) || first == 0) return false;
    if (charset::IsLeadByte(charSet, first)) {
        uint32_t trail = 0;
        if (!NextByte(reader, trail) || trail == 0) return false;
        // The lead byte becomes the high half, so 0x82 0xA0 is sent as the one character 0x82A0.
        decoded.character = (first << kByteShift) | trail;
        decoded.consumed = 2;
        return true;
    }
    if (charSet == VwCharSetUnicode) return DecodeUtf8(reader, first, decoded);
    decoded.character = first;
    return true;
}

// ---- Values by type ----------------------------------------------------------

void SendInteger(BufferedReader &reader, const FilterInstance &instance, WorkBudget &budget) noexcept {
    if (!budget.TakeBytes(sizeof(uint32_t))) return;
    const uint32_t value = ReadLittleDword(reader);
    // A zero has been paid for and read by now, yet nothing is sent for it, not even the picture.
    if (value == 0) return;
    SendPicture(instance, kIntegerFormat, kIntegerPicture);
    out::FieldType(instance, VwFieldFormatted, 0, kIntegerFormat);
    const IntegerFieldValue record{static_cast<int32_t>(value), {0, 0}};
    out::FieldValue(instance, VwFieldValueInteger, &record);
}

void SendDouble(BufferedReader &reader, const FilterInstance &instance, WorkBudget &budget) noexcept {
    if (!budget.TakeBytes(sizeof(double))) return;
    // The kDoubleFormat tag carries two attributes, each naming a further format, and the pictures
    // of those two formats follow once it is closed. The field type then refers to kDoubleFormat
    // alone.
    out::TagBegin(instance, VwTagValueFormat, kDoubleFormat, nullptr);
    out::TextAttr(instance, VwTextAttrNumberFormat, kDoubleAttrNumber, 0, kDoubleNumberFormat);
    SendDoubleField(instance, kDoubleFormatLimit);
    out::TextAttr(instance, VwTextAttrNumberFormat, kDoubleAttrScientific, 0, kDoubleScientificFormat);
    SendDoubleField(instance, kDoubleFormatLimit);
    out::TagEnd(instance, VwTagValueFormat, kDoubleFormat);
    SendPicture(instance, kDoubleNumberFormat, kNumberPicture);
    SendPicture(instance, kDoubleScientificFormat, kScientificPicture);
    out::FieldType(instance, VwFieldFormatted, 0, kDoubleFormat);
    // The stored bytes are an IEEE double already; passed on as they stand.
    uint8_t stored[sizeof(double)];
    // Bytes missing at the stream's end come back as 0xFF, so eight bytes are filled in either
    // way. Copying them to the start of the record relies on the double being its first member, as
    // SendDoubleField does too.
    for (uint8_t &byte : stored) byte = static_cast<uint8_t>(ReadStreamByte(reader));
    DoubleFieldValue record{};
    std::memcpy(&record, stored, sizeof(stored));
    out::FieldValue(instance, VwFieldValueDouble, &record);
}

void SendBoolean(BufferedReader &reader, const FilterInstance &instance, WorkBudget &budget) noexcept {
    if (!budget.TakeBytes(sizeof(uint32_t))) return;
    const uint32_t value = ReadLittleDword(reader);
    // The mask drops the padding: 0x0000FFFF is true, while 0xFFFF0000 is false.
    out::Boolean(instance, (value & kBooleanBits) != 0 ? VwBooleanTrue : VwBooleanFalse);
}

void SendTime(BufferedReader &reader, const FilterInstance &instance, WorkBudget &budget) noexcept {
    if (!budget.TakeBytes(sizeof(uint64_t))) return;
    // The low half is stored first, so these two reads must keep their order. A low half of
    // 0x2A69C000 and a high half of 0xC9 make 864000000000 ticks, which comes out as one day.
    const uint64_t low = ReadLittleDword(reader);
    const uint64_t high = ReadLittleDword(reader);
    const double ticks = static_cast<double>((high << kHighHalfShift) | low);
    const double days = ticks * kDaysPerTick;
    out::TextAttr(instance, VwTextAttrTimeFormat, kTimeAttrValue, 0, 0);
    SendPicture(instance, kTimeFormat, kTimePicture);
    out::FieldType(instance, VwFieldFormatted, 0, kTimeFormat);
    SendDoubleField(instance, days);
}

}  // namespace

// Keep the cases in step with SendUserValue: a type it handles needs a size here. A result of 0
// marks a type for which nothing is read or sent.
uint32_t FixedValueSize(uint32_t type) noexcept {
    switch (type) {
        case kTypeInteger:
        case kTypeBoolean:
        case kTypeByteString:
        case kTypeWideString:
            return sizeof(uint32_t);  // the value, or the string's count
        case kTypeDouble:
        case kTypeTime:
            return sizeof(uint64_t);
        default:
            return 0;
    }
}

uint32_t ReadStreamByte(BufferedReader &reader) noexcept { return ReadLittle(reader, 1, nullptr); }
uint32_t ReadLittleWord(BufferedReader &reader, bool *complete) noexcept { return ReadLittle(reader, 2, complete); }
uint32_t ReadLittleDword(BufferedReader &reader, bool *complete) noexcept { return ReadLittle(reader, 4, complete); }

void SendByteString(BufferedReader &reader, uint32_t count, uint32_t charSet, FilterInstance &instance,
                    WorkBudget &budget) noexcept {
    if (count == 0 || count == kNoCount) return;
    uint32_t remaining = count;
    // Checked before a character, not inside one, so the last character may cost more than is
    // left; SpendBytes then stops at zero instead of wrapping.
    while (budget.HasValueBytes()) {
        Decoded decoded;
        if (!NextCharacter(reader, charSet, decoded)) return;
        budget.SpendBytes(decoded.consumed);
        out::Char(instance, decoded.character);
        // A character may reach past the count: with a count of 1 over 0x82 0xA0 the whole pair is
        // sent and consumed is 2. Returning before the subtraction keeps `remaining` from wrapping
        // to a huge number.
        if (decoded.consumed >= remaining) return;
        remaining -= decoded.consumed;
    }
}

// `count` is in 16-bit units, not bytes, and each unit is sent as a character of its own. A 0 unit
// ends the string before the count does.
void SendWideCharacters(BufferedReader &reader, uint32_t count, FilterInstance &instance,
                        WorkBudget &budget) noexcept {
    constexpr uint32_t kWideCharacterSize = 2;
    for (uint32_t index = 0; index < count && budget.HasValueBytes(); ++index) {
        bool complete = true;
        const uint32_t value = ReadLittleWord(reader, &complete);
        // A character cut off by the stream's end is not one.
        if (!complete || value == 0) return;
        budget.SpendBytes(kWideCharacterSize);
        out::Char(instance, value);
    }
}

void SendWideString(BufferedReader &reader, uint32_t count, uint32_t charSet, FilterInstance &instance,
                    WorkBudget &budget) noexcept {
    out::CharSet(instance, VwCharSetUnicode);
    SendWideCharacters(reader, count, instance, budget);
    // Sent even if the string stopped early, so that later text is not taken as Unicode.
    out::CharSet(instance, charSet);
}

void SendUserValue(BufferedReader &reader, uint32_t type, uint32_t charSet, FilterInstance &instance,
                   WorkBudget &budget) noexcept {
    switch (type) {
        case kTypeInteger:
            SendInteger(reader, instance, budget);
            return;
        case kTypeDouble:
            SendDouble(reader, instance, budget);
            return;
        case kTypeBoolean:
            SendBoolean(reader, instance, budget);
            return;
        case kTypeByteString: {
            // The count itself is not charged to the budget. If the stream has ended it reads as
            // 0xFFFFFFFF, which SendByteString treats as empty.
            const uint32_t count = ReadLittleDword(reader);
            if (count != 0) SendByteString(reader, count, charSet, instance, budget);
            return;
        }
        case kTypeWideString: {
            const uint32_t count = ReadLittleDword(reader);
            // A zero count skips the character set calls as well. A count lost to the stream's end
            // still sends both of them, with no characters between.
            if (count != 0) SendWideString(reader, count, charSet, instance, budget);
            return;
        }
        case kTypeTime:
            SendTime(reader, instance, budget);
            return;
        default:
            return;
    }
}

}  // namespace ppt95::properties

using namespace ppt95;

extern "C" {

// The instance argument is ignored, here and in sumgetdword; bytes past the stream's end read as
// 0xFF with no signal to the caller.
uint32_t sumgetword(BufferedReader *reader, FilterInstance *) noexcept { return properties::ReadLittleWord(*reader); }

uint32_t sumgetdword(BufferedReader *reader, FilterInstance *) noexcept { return properties::ReadLittleDword(*reader); }

// Called on their own, the string routines are bounded by their counts and
// by the stream's end.
void SUMOutputLPSTR(BufferedReader *reader, uint32_t count, uint32_t charSet, FilterInstance *instance) noexcept {
    properties::WorkBudget budget = properties::WorkBudget::Unbounded();
    properties::SendByteString(*reader, count, charSet, *instance, budget);
}

// Sends the characters alone, without the switch to the Unicode set that SendWideString makes, so
// setting the character set is up to the caller.
void SUMOutputLPWSTR(BufferedReader *reader, uint32_t count, FilterInstance *instance) noexcept {
    properties::WorkBudget budget = properties::WorkBudget::Unbounded();
    properties::SendWideCharacters(*reader, count, *instance, budget);
}

}  // extern "C"
