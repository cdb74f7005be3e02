/*
 * Turns the filter's output callbacks into a list of Call entries and renders that list as text.
 * Install gives the filter one guarded recorder per table row and passes the host's address as the
 * first user word; each recorder turns that word back into the host and appends an entry through
 * Record. The answers the filter receives come from host state: scripted break answers and two
 * identifier counters. Rendering works later from the stored copies alone, so the filter may reuse
 * its records as soon as a call returns.
 */
#include "host/recording_host.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace ppt95::host {

namespace {

constexpr size_t kWordsShownWhole = 16;  // larger records list only their nonzero words
constexpr uint32_t kFirstPrintable = 32;
constexpr uint32_t kLastPrintable = 126;
constexpr size_t kWordBytes = sizeof(int32_t);

// Works only because Install passes the host itself as the first user word. The host must
// therefore stay at the same address for as long as the filter can call a routine.
RecordingHost &HostOf(UserWord userWord1) { return *reinterpret_cast<RecordingHost *>(userWord1); }

std::vector<uint8_t> Copy(const void *data, size_t size) {
    if (data == nullptr || size == 0) return {};
    const auto *bytes = static_cast<const uint8_t *>(data);
    // Pointers don't convert to uint8_t, so the braces pick the iterator-range constructor and not
    // a two-element list.
    return {bytes, bytes + size};
}

// ---- Recorders, one per routine -------------------------------------------

int32_t RecChar(uint32_t code, UserWord u1, UserWord) {
    HostOf(u1).Record(OutChar, {code});
    return 0;
}
int32_t RecSpecialChar(uint32_t code, UserWord u1, UserWord) {
    HostOf(u1).Record(OutSpecialChar, {code});
    return 0;
}
int32_t RecTabStop(const void *record, UserWord u1, UserWord) {
    // The filter passes no size here, so the length is that of the structure. The right side of an
    // assignment is evaluated first: if the copy runs out of memory, no entry has been added yet.
    HostOf(u1).Record(OutTabStop, {}).record = Copy(record, sizeof(TabStopRecord));
    return 0;
}
int32_t RecBreak(uint32_t code, uint32_t zero, UserWord u1, UserWord) {
    RecordingHost &host = HostOf(u1);
    // Asked before the call is stored, because this also notes the break code and uses up a
    // scripted answer. lastBreak() thus knows the code even if Record throws.
    const int32_t answer = host.AnswerBreak(code);
    host.Record(OutBreak, {code, zero}).answer = static_cast<uint32_t>(answer);
    return answer;
}
int32_t RecSectionType(uint32_t kind, uint32_t zero1, uint32_t zero2, UserWord u1, UserWord) {
    HostOf(u1).Record(OutSectionType, {kind, zero1, zero2});
    return 0;
}
int32_t RecEndOfData(uint32_t one, UserWord u1, UserWord) {
    HostOf(u1).Record(OutEndOfData, {one});
    return 0;
}
int32_t RecPaletteBegin(UserWord u1, UserWord) {
    HostOf(u1).Record(OutPaletteBegin, {});
    return 0;
}
int32_t RecPaletteEntry(uint32_t red, uint32_t green, uint32_t blue, UserWord u1, UserWord) {
    HostOf(u1).Record(OutPaletteEntry, {red, green, blue});
    return 0;
}
int32_t RecPaletteEnd(UserWord u1, UserWord) {
    HostOf(u1).Record(OutPaletteEnd, {});
    return 0;
}
int32_t RecFontName(uint32_t kind, const char *name, UserWord u1, UserWord) {
    // A null name is stored as an empty string, since assigning a null pointer to a std::string is
    // undefined. The line then ends in an empty pair of quotes.
    HostOf(u1).Record(OutFontName, {kind}).text = name != nullptr ? name : "";
    return 0;
}
int32_t RecGraphicSectionInfo(const void *record, UserWord u1, UserWord) {
    HostOf(u1).Record(OutGraphicSectionInfo, {}).record = Copy(record, sizeof(SectionHeaderRecord));
    return 0;
}
int32_t RecGraphicObject(uint32_t code, uint32_t size, const void *record, UserWord u1, UserWord) {
    // The caller's size decides how many bytes are read. Size 0 or a null record leaves the copy
    // empty, and the line then shows only the two arguments.
    HostOf(u1).Record(OutGraphicObject, {code, size}).record = Copy(record, size);
    return 0;
}
int32_t RecGraphicAttr(uint32_t code, uint32_t size, const void *record, UserWord u1, UserWord) {
    HostOf(u1).Record(OutGraphicAttr, {code, size}).record = Copy(record, size);
    return 0;
}
int32_t RecEmbeddedObject(const void *record, UserWord u1, UserWord) {
    HostOf(u1).Record(OutEmbeddedObject, {}).record = Copy(record, sizeof(EmbeddedObjectRecord));
    return 0;
}
int32_t RecTagBegin(uint32_t tag, uint32_t index, const void *data, UserWord u1, UserWord) {
    HostOf(u1).Record(OutTagBegin, {tag, index}).record = Copy(data, sizeof(uint32_t));
    return 0;
}
int32_t RecTagEnd(uint32_t tag, uint32_t index, UserWord u1, UserWord) {
    HostOf(u1).Record(OutTagEnd, {tag, index});
    return 0;
}
int32_t RecFieldType(uint32_t kind, uint32_t value, uint32_t tagIndex, UserWord u1, UserWord) {
    HostOf(u1).Record(OutFieldType, {kind, value, tagIndex});
    return 0;
}
int32_t RecFieldValue(uint32_t kind, uint32_t zero, const void *value, UserWord u1, UserWord) {
    // The kind decides how much may be read behind the pointer. A kind that is neither integer nor
    // double copies nothing, so its line shows the arguments without a record.
    const size_t size = kind == VwFieldValueInteger ? sizeof(IntegerFieldValue)
                        : kind == VwFieldValueDouble ? sizeof(double)
                                                   : 0;
    HostOf(u1).Record(OutFieldValue, {kind, zero}).record = Copy(value, size);
    return 0;
}
int32_t RecBulletInfo(uint32_t ten, uint32_t zero, const void *record, UserWord u1, UserWord) {
    HostOf(u1).Record(OutBulletInfo, {ten, zero}).record = Copy(record, sizeof(BulletInfo));
    return 0;
}
int32_t RecObjectInfo(uint32_t zero, uint32_t number, const void *record, UserWord u1, UserWord) {
    HostOf(u1).Record(OutObjectInfo, {zero, number}).record = Copy(record, sizeof(ObjectInfoRecord));
    return 0;
}
int32_t RecTextColor(uint32_t zero, uint32_t colour, UserWord u1, UserWord) {
    HostOf(u1).Record(OutTextColor, {zero, colour});
    return 0;
}
int32_t RecCharSet(uint32_t charSet, UserWord u1, UserWord) {
    HostOf(u1).Record(OutCharSet, {charSet});
    return 0;
}
int32_t RecPattern(uint32_t one, uint32_t size, uint32_t one2, const void *bitmap, uint32_t *identifier, UserWord u1,
                   UserWord) {
    RecordingHost &host = HostOf(u1);
    Call &call = host.Record(OutPattern, {one, size, one2});
    // The entry is already in the list at this point. The reference stays good because nothing
    // below appends another call.
    call.record = Copy(bitmap, sizeof(PatternBitmap));
    // Taken after the copy, so a copy that throws uses up no identifier. The same number goes into
    // the trace and back to the filter.
    call.answer = host.NextPatternIdentifier();
    *identifier = call.answer;
    return 0;
}
int32_t RecGradient(const void *record, uint32_t *identifier, UserWord u1, UserWord) {
    RecordingHost &host = HostOf(u1);
    Call &call = host.Record(OutGradient, {});
    call.record = Copy(record, sizeof(GradientRecord));
    call.answer = host.NextGradientIdentifier();
    *identifier = call.answer;
    return 0;
}
int32_t RecBoolean(uint32_t code, UserWord u1, UserWord) {
    HostOf(u1).Record(OutBoolean, {code});
    return 0;
}
int32_t RecTextAttr(uint32_t code, uint32_t a, uint32_t b, uint32_t c, UserWord u1, UserWord) {
    HostOf(u1).Record(OutTextAttr, {code, a, b, c});
    return 0;
}
int32_t RecCodePage(uint32_t charSet, uint32_t zero1, uint32_t zero2, UserWord u1, UserWord) {
    HostOf(u1).Record(OutCodePage, {charSet, zero1, zero2});
    return 0;
}

// One row serves two purposes: Install registers the recorder under the id, and RoutineName finds
// the printed name by it.
struct RoutineEntry {
    int id;
    const char *name;
    VwRoutine recorder;
};

// The guard calls this outside its try block, in a noexcept function, so it must not throw. It
// only converts the pointer and returns a reference.
RoutineFailure &FailureOf(UserWord userWord1) { return HostOf(userWord1).failure(); }

// Every recorder behind the wall: a failed recorder stops the filter at its next break.
template <auto Recorder, int32_t kAnswerOnceFailed = 0>
VwRoutine R() {
    // Guarded casts the recorder to the general VwRoutine type, so the compiler can't check its
    // parameters against the id it is listed under. They must match by hand.
    return Guarded<Recorder, &FailureOf, kAnswerOnceFailed>();
}

// The order of rows doesn't matter, as lookups go by id. OutBreak alone has an answer other than 0
// after a failure, because the break answer is what stops the filter.
const RoutineEntry kRoutines[] = {
    {OutChar, "OutChar", R<&RecChar>()},
    {OutSpecialChar, "OutSpecialChar", R<&RecSpecialChar>()},
    {OutTabStop, "OutTabStop", R<&RecTabStop>()},
    {OutBreak, "OutBreak", R<&RecBreak, VwBreakStop>()},
    {OutSectionType, "OutSectionType", R<&RecSectionType>()},
    {OutEndOfData, "OutEndOfData", R<&RecEndOfData>()},
    {OutPaletteBegin, "OutPaletteBegin", R<&RecPaletteBegin>()},
    {OutPaletteEntry, "OutPaletteEntry", R<&RecPaletteEntry>()},
    {OutPaletteEnd, "OutPaletteEnd", R<&RecPaletteEnd>()},
    {OutFontName, "OutFontName", R<&RecFontName>()},
    {OutGraphicSectionInfo, "OutGraphicSectionInfo", R<&RecGraphicSectionInfo>()},
    {OutGraphicObject, "OutGraphicObject", R<&RecGraphicObject>()},
    {OutGraphicAttr, "OutGraphicAttr", R<&RecGraphicAttr>()},
    {OutEmbeddedObject, "OutEmbeddedObject", R<&RecEmbeddedObject>()},
    {OutTagBegin, "OutTagBegin", R<&RecTagBegin>()},
    {OutTagEnd, "OutTagEnd", R<&RecTagEnd>()},
    {OutFieldType, "OutFieldType", R<&RecFieldType>()},
    {OutFieldValue, "OutFieldValue", R<&RecFieldValue>()},
    {OutBulletInfo, "OutBulletInfo", R<&RecBulletInfo>()},
    {OutObjectInfo, "OutObjectInfo", R<&RecObjectInfo>()},
    {OutTextColor, "OutTextColor", R<&RecTextColor>()},
    {OutCharSet, "OutCharSet", R<&RecCharSet>()},
    {OutPattern, "OutPattern", R<&RecPattern>()},
    {OutGradient, "OutGradient", R<&RecGradient>()},
    {OutBoolean, "OutBoolean", R<&RecBoolean>()},
    {OutTextAttr, "OutTextAttr", R<&RecTextAttr>()},
    {OutCodePage, "OutCodePage", R<&RecCodePage>()},
};

// ---- Rendering --------------------------------------------------------------

std::string Hex(uint32_t value) {
    // Needs 11 characters: the prefix, eight digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

// Arguments are stored unsigned but read as signed here, so 0xFFFFFFFF prints as -1.
std::string Signed(uint32_t value) { return std::to_string(static_cast<int32_t>(value)); }

// Arguments that are codes read best in hex: tags, character sets, colours.
bool ArgumentIsHex(int id, size_t position) {
    // Positions count the stored arguments from 0. OutTextColor has its colour second, after a
    // zero, which gives "OutTextColor 0 0x01FF8000".
    switch (id) {
        case OutTagBegin:
        case OutTagEnd:
        case OutCharSet:
        case OutCodePage:
            return position == 0;
        case OutTextColor:
            return position == 1;
        default:
            return false;
    }
}

// Shows a record as signed 32-bit words. Up to 16 words are listed in full, zeros included, as in
// {10 20 -30 40}; a larger one becomes offset=value pairs in bytes, as in {@0=1 @76=300}.
void RenderWords(std::ostringstream &line, const Call &call) {
    const size_t words = call.record.size() / kWordBytes;
    line << " {";
    if (words <= kWordsShownWhole) {
        for (size_t index = 0; index < words; ++index) line << (index == 0 ? "" : " ") << call.Word(index * kWordBytes);
    } else {
        bool first = true;
        for (size_t index = 0; index < words; ++index) {
            const int32_t word = call.Word(index * kWordBytes);
            // Dropped words can still be told from the offsets of the others. A large record of
            // zeros prints as empty braces.
            if (word == 0) continue;
            line << (first ? "" : " ") << '@' << index * kWordBytes << '=' << word;
            first = false;
        }
    }
    // Picks up what the division by four left over: a 6-byte record has one word, and bytes 4 and
    // 5 follow here. Zeros are kept, and the cast makes the stream print a number instead of a
    // character.
    for (size_t index = words * kWordBytes; index < call.record.size(); ++index) {
        line << " b" << static_cast<int>(call.record[index]);
    }
    line << '}';
}

void RenderEmbeddedObject(std::ostringstream &line, const Call &call) {
    EmbeddedObjectRecord record{};
    std::memcpy(&record, call.record.data(), std::min(call.record.size(), sizeof(record)));
    // Works on a copy, because the name is blanked for the word list while the recorded call must
    // stay as it was.
    Call numbers = call;
    // Without this the name's characters would show up as meaningless words. The write covers the
    // whole name field, so the record must have full size; RecEmbeddedObject stores either that or
    // nothing, and RenderRecord returns early on nothing.
    std::memset(numbers.record.data() + offsetof(EmbeddedObjectRecord, StreamName), 0, sizeof(record.StreamName));
    RenderWords(line, numbers);
    // The bounded length keeps the read inside the field even when the name fills it without a
    // terminator.
    line << " stream=\"" << std::string(record.StreamName, strnlen(record.StreamName, sizeof(record.StreamName)))
         << '"';
}

void RenderPattern(std::ostringstream &line, const Call &call) {
    PatternBitmap bitmap{};
    std::memcpy(&bitmap, call.record.data(), std::min(call.record.size(), sizeof(bitmap)));
    // Room for eight values even at four hex digits each: 32 digits, seven spaces and the
    // terminator make 40.
    char rows[64];
    const uint16_t *r = bitmap.Rows;
    std::snprintf(rows, sizeof(rows), "%02X %02X %02X %02X %02X %02X %02X %02X", r[0], r[1], r[2], r[3], r[4], r[5],
                  r[6], r[7]);
    line << " {" << bitmap.Type << ' ' << bitmap.Width << ' ' << bitmap.Height << ' ' << bitmap.BytesPerRow << ' '
         << bitmap.Planes << ' ' << bitmap.BitsPerPixel << " rows " << rows << '}';
}

void RenderDouble(std::ostringstream &line, const Call &call) {
    double value = 0;
    std::memcpy(&value, call.record.data(), std::min(call.record.size(), sizeof(value)));
    char text[40];
    // Seventeen significant digits are enough to read the same double back, while 2.5 still prints
    // as 2.5.
    std::snprintf(text, sizeof(text), "%.17g", value);
    line << " {double " << text << '}';
}

void RenderRecord(std::ostringstream &line, const Call &call) {
    // A call without a record gets no braces at all, which sets it apart from a record of zeros.
    if (call.record.empty()) return;
    switch (call.id) {
        case OutEmbeddedObject:
            RenderEmbeddedObject(line, call);
            return;
        case OutPattern:
            RenderPattern(line, call);
            return;
        case OutFieldValue:
            // The first argument is the kind. Integer values leave the switch and are shown as
            // words.
            if (call.args[0] == VwFieldValueDouble) {
                RenderDouble(line, call);
                return;
            }
            break;
        default:
            break;
    }
    RenderWords(line, call);
}

}  // namespace

const char *RoutineName(int id) {
    for (const RoutineEntry &entry : kRoutines) {
        if (entry.id == id) return entry.name;
    }
    return "OutUnknown";
}

// A word must lie wholly inside the record: with 16 bytes, offset 12 is the last that reads, and
// 14 gives 0. The copy through memcpy allows offsets that aren't aligned.
int32_t Call::Word(size_t offset) const {
    int32_t value = 0;
    if (offset + sizeof(value) <= record.size()) std::memcpy(&value, record.data() + offset, sizeof(value));
    return value;
}

// Same rule with two bytes, so offset 14 of a 16-byte record can still be read.
uint16_t Call::Half(size_t offset) const {
    uint16_t value = 0;
    if (offset + sizeof(value) <= record.size()) std::memcpy(&value, record.data() + offset, sizeof(value));
    return value;
}

std::string Call::Line() const {
    std::ostringstream line;
    line << RoutineName(id);
    for (size_t position = 0; position < args.size(); ++position) {
        line << ' ' << (ArgumentIsHex(id, position) ? Hex(args[position]) : Signed(args[position]));
    }
    // The id is tested first, so args[0] is read only for OutChar, which is recorded with one
    // argument. Code 65 gains 'A'; 8226 stays a bare number.
    if (id == OutChar && args[0] >= kFirstPrintable && args[0] <= kLastPrintable) {
        line << " '" << static_cast<char>(args[0]) << '\'';
    }
    if (id == OutFontName) line << " \"" << text << '"';
    RenderRecord(line, *this);
    if (id == OutBreak || id == OutPattern || id == OutGradient) line << " -> " << Signed(answer);
    return line.str();
}

void RecordingHost::Install(FilterInstance *instance) {
    uint32_t localValue = 0;
    VwLocalUp(0, &localValue, instance);
    for (const RoutineEntry &entry : kRoutines) VwSetSoRtn(static_cast<uint32_t>(entry.id), entry.recorder, instance);
    // Makes HostOf work: from here on the instance holds this host's address.
    VwSetUser(reinterpret_cast<UserWord>(this), 0, instance);
}

std::vector<std::string> LinesOf(const std::vector<Call> &calls) {
    std::vector<std::string> lines;
    lines.reserve(calls.size());
    for (const Call &call : calls) lines.push_back(call.Line());
    return lines;
}

std::string TraceOf(const std::vector<Call> &calls) {
    std::string trace;
    // Each line ends in a newline, the last one too, and an empty list gives an empty string.
    for (const Call &call : calls) trace += call.Line() + '\n';
    return trace;
}

void RecordingHost::ScriptBreakAnswers(std::vector<int32_t> answers) {
    // Replaces the script: answers left over from an earlier one are dropped, not kept in front.
    scriptedBreaks_.assign(answers.begin(), answers.end());
}

// The reference points into the vector, so it is good only until the next Record or Clear.
// Recorders fill in the rest of the entry at once for that reason.
Call &RecordingHost::Record(int id, std::vector<uint32_t> args) {
    Call &call = calls_.emplace_back();
    call.id = id;
    call.args = std::move(args);
    return call;
}

int32_t RecordingHost::AnswerBreak(uint32_t code) {
    // Noted before the script is consulted, so scripted and default answers both update it.
    lastBreakCode_ = code;
    if (!scriptedBreaks_.empty()) {
        // One answer is used per break, whatever its code. An answer of 0 counts too and lets the
        // filter pass a slide end.
        const int32_t answer = scriptedBreaks_.front();
        scriptedBreaks_.pop_front();
        return answer;
    }
    // The conditional applies to the whole "or" expression: both slide codes get stopAnswer_,
    // other codes 0.
    return code == VwBreakSlidesOver || code == VwBreakNextSlide ? stopAnswer_ : 0;
}

}  // namespace ppt95::host
