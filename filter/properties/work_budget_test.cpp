// Streams whose sections and values overlap: the work they cause stays within
// a small multiple of their size, while streams without overlap, however
// dense, come out whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/writer/property_set_writer.h"
#include "properties/property_test_support.h"

namespace ppt95::properties {
namespace {

using host::Bytes;
using testing::CharLines;
using testing::PropertyHarness;
using writer::DictionaryEntry;
using writer::PropertySection;
using writer::PropertySetWriter;
namespace id = writer::property_id;
using Lines = std::vector<std::string>;

constexpr uint32_t kInitialSet = 0x12340100;
constexpr uint32_t kPropertyTag = 0xA0010004;
constexpr uint32_t kNameTag = 0x201C0000;
// Without a budget, a thousand letters reached a thousand times would mean a million OutChar calls
// from a stream far smaller than that.
constexpr size_t kLongLength = 1000;
constexpr size_t kCopies = 1000;

enum class Routine { kSummary, kDocumentSummary };

// The alphabet repeated, starting `shift` letters in: a shift of 7 starts at 'h'. Different shifts
// keep two strings apart, so a mix-up shows in the trace.
std::string Letters(size_t length, size_t shift = 0) {
    std::string text;
    for (size_t index = 0; index < length; ++index) text.push_back(static_cast<char>('a' + (index + shift) % 26));
    return text;
}

// Widens character by character, which is right for the ASCII letters used here but is no
// conversion from UTF-8.
std::u16string Wide(const std::string &text) { return std::u16string(text.begin(), text.end()); }

struct Output {
    uint32_t status;
    std::vector<host::Call> calls;
    Lines lines;
};

// Runs one of the two whole-stream routines with its own harness. The calls and lines are copied
// into the result because the host goes away with the harness on return. What the routine writes
// to `charSet` is dropped.
Output ReadStream(Routine routine, const Bytes &stream) {
    PropertyHarness h(stream);
    uint32_t charSet = kInitialSet;
    const uint32_t status = routine == Routine::kSummary
                                ? SUMHandleSummaryInformation(h.reader(), &charSet, h.instance())
                                : SUMHandleDocumentSummaryInformation(h.reader(), &charSet, h.instance());
    return {status, h.host().calls(), h.Lines()};
}

// Every tag end closes the innermost open tag of the same identifier, and no
// tag is left open.
::testing::AssertionResult TagsPair(const std::vector<host::Call> &calls) {
    std::vector<uint32_t> open;
    for (size_t index = 0; index < calls.size(); ++index) {
        if (calls[index].id == OutTagBegin) open.push_back(calls[index].args[0]);
        if (calls[index].id != OutTagEnd) continue;
        if (open.empty() || open.back() != calls[index].args[0])
            return ::testing::AssertionFailure() << "unmatched tag end at call " << index;
        open.pop_back();
    }
    if (!open.empty()) return ::testing::AssertionFailure() << open.size() << " tags left open";
    return ::testing::AssertionSuccess();
}

// The value characters of each property (names left out), in order.
std::vector<std::string> PropertyValues(const std::vector<host::Call> &calls) {
    std::vector<std::string> values;
    bool inName = false;
    for (const host::Call &call : calls) {
        if (call.id == OutTagBegin && call.args[0] == kPropertyTag) values.emplace_back();
        if (call.id == OutTagBegin && call.args[0] == kNameTag) inName = true;
        if (call.id == OutTagEnd && call.args[0] == kNameTag) inName = false;
        if (call.id == OutChar && !inName && !values.empty()) values.back().push_back(static_cast<char>(call.args[0]));
    }
    return values;
}

// ---- Overlapping streams -------------------------------------------------------

Bytes ListEntriesNamingOneSummarySection() {
    return PropertySetWriter()
        .Add(PropertySection::Summary().String(id::kTitle, Letters(kLongLength)))
        .RepeatListEntry(0, kCopies)
        .Build();
}

Bytes PropertiesNamingOneLongTitle() {
    PropertySection section = PropertySection::Summary().String(id::kTitle, Letters(kLongLength));
    // The title is property 0, so the authors take positions 1 to 1000, and each one is pointed at
    // the title's value instead of storing its own.
    for (size_t copy = 1; copy <= kCopies; ++copy) section.Value(id::kAuthor, {}).SameValueAs(copy, 0);
    return PropertySetWriter().Add(std::move(section)).Build();
}

// Entries that send no value: only the entry count bounds them.
Bytes ListEntriesNamingOneSectionOfManyEntries() {
    constexpr size_t kEntries = 500;
    PropertySection section = PropertySection::Summary().Integer(id::kRevision, 1);
    for (size_t copy = 1; copy <= kEntries; ++copy) section.Value(id::kRevision, {}).SameValueAs(copy, 0);
    return PropertySetWriter().Add(std::move(section)).RepeatListEntry(0, kEntries).Build();
}

Bytes ListEntriesNamingOneUserDefinedSection() {
    return PropertySetWriter()
        .Add(PropertySection::UserDefined().Dictionary({{2, "Name"}}).String(2, Letters(kLongLength)))
        .RepeatListEntry(0, kCopies)
        .Build();
}

// Each property has a name of its own, but all share one wide string.
Bytes NamedPropertiesSharingOneWideString() {
    constexpr uint32_t kNamed = 300;
    std::vector<DictionaryEntry> names;
    for (uint32_t identifier = 2; identifier < 2 + kNamed; ++identifier) names.emplace_back(identifier, "n");
    PropertySection section = PropertySection::UserDefined().Dictionary(names).WideString(2, Wide(Letters(kLongLength)));
    // The dictionary is value 0 and the string, under identifier 2, is value 1. Identifier 3 is
    // therefore at position 2, which is why the position is the identifier minus one.
    for (uint32_t identifier = 3; identifier < 2 + kNamed; ++identifier) {
        section.Value(identifier, {}).SameValueAs(identifier - 1, 1);  // after the dictionary and the string
    }
    return PropertySetWriter().Add(std::move(section)).Build();
}

// The first value must come out whole, because a fresh budget covers the stream's full size. Later
// values may be shortened or dropped once the budget has run down.
TEST(WorkBudget, OverlappingStreamsCauseWorkWithinAMultipleOfTheirSize) {
    const std::string kLong = Letters(kLongLength);
    const struct {
        const char *name;
        Routine routine;
        Bytes stream;
        std::string firstValue;  // sent whole: the first pass over the section is untouched
        // In the case of many entries the section holds 501 properties, so seeing more than 501
        // proves it was read again. In the other cases a second property is proof enough, as the
        // stream stores one long string.
        size_t visibleOnlyThroughOverlap;  // more properties than the stream holds without it
    } kCases[] = {
        {"list entries naming one summary section", Routine::kSummary, ListEntriesNamingOneSummarySection(), kLong, 1},
        {"properties naming one long title", Routine::kSummary, PropertiesNamingOneLongTitle(), kLong, 1},
        {"list entries naming one section of many entries", Routine::kSummary,
         ListEntriesNamingOneSectionOfManyEntries(), "", 501},
        {"list entries naming one user-defined section", Routine::kDocumentSummary,
         ListEntriesNamingOneUserDefinedSection(), kLong, 1},
        {"named properties sharing one wide string", Routine::kDocumentSummary,
         NamedPropertiesSharingOneWideString(), kLong, 1},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t size = c.stream.size();
        const Output out = ReadStream(c.routine, c.stream);
        // Running out of budget is not an error: the routine still reports 0.
        EXPECT_EQ(out.status, 0u);
        // Value characters use up at least one byte of budget apiece, which keeps them near the
        // stream's size. The other half of the limit is room for tags, character sets and names.
        EXPECT_LE(out.calls.size(), 2 * size);
        // Holds even when a value is cut short: the tags around it must still be closed.
        EXPECT_TRUE(TagsPair(out.calls));
        const std::vector<std::string> values = PropertyValues(out.calls);
        // An ASSERT rather than an EXPECT, since front() below needs a value to exist.
        ASSERT_GT(values.size(), c.visibleOnlyThroughOverlap) << "the fixture must overlap";
        EXPECT_EQ(values.front(), c.firstValue);
        for (const std::string &value : values) {
            // substr stops at the end of the full value, so a value longer than it fails too.
            // Where the expected value is empty, each value must be empty.
            EXPECT_EQ(value, c.firstValue.substr(0, value.size())) << "a value cut short is a prefix, no garbage";
        }
    }
}

// Calls the section routine directly instead of through the stream's header and section list. It
// has to set up a budget for itself, and its trace must equal that of the whole-stream read.
TEST(WorkBudget, ASectionReadOnItsOwnHasABudgetFromTheStreamSize) {
    // Maps properties to output numbers. The title and author come out under 6 and 4, the numbers
    // the dense-stream test below expects for them. The 10 passed with the table is its length, so
    // the two must change together.
    constexpr uint32_t kSummaryNumbers[] = {0, 0, 6, 5, 4, 2, 1, 0, 3, 48};
    constexpr uint32_t kFirstSection = writer::kPropertySetHeaderSize + writer::kSectionListEntrySize;
    const Bytes stream = PropertiesNamingOneLongTitle();
    PropertyHarness h(stream);
    uint32_t charSet = kInitialSet;
    // The routine reads from the current position, so the reader must first stand just past the
    // header and the single list entry.
    ASSERT_EQ(ReaderSeek(*h.reader(), kFirstSection, kSeekAbsolute), kSeekOk);
    SUMHandleNormalPropertySet(h.reader(), &charSet, kSummaryNumbers, 10, h.instance());
    EXPECT_LE(h.host().calls().size(), 2 * stream.size());
    EXPECT_TRUE(TagsPair(h.host().calls()));
    EXPECT_EQ(h.Lines(), ReadStream(Routine::kSummary, stream).lines);
}

// ---- Dense streams without overlap ------------------------------------------------

void Append(Lines &lines, const Lines &more) { lines.insert(lines.end(), more.begin(), more.end()); }

// The expected trace of one string property in a section of code page 1252; 0x14E40100 is the
// character set the tests expect for that code page, so another one would need a different line.
void AppendProperty(Lines &lines, uint32_t number, const std::string &text) {
    const std::string n = std::to_string(number);
    Append(lines, {"OutTagBegin 0xA0010004 " + n + " {" + n + "}", "OutCharSet 0x14E40100"});
    Append(lines, CharLines(text));
    Append(lines, {"OutTagEnd 0xA0010004 -1"});  // push_back of a literal made GCC 12 at -O3 warn falsely
}

// The two cases press on the two halves of the budget: 3000 entries at 8 bytes each take 24000
// bytes of property list, and the two long strings hold 35000 characters. Neither may lose
// anything.
TEST(WorkBudget, ManyEntriesAndLongStringsWithoutOverlapComeOutWhole) {
    const struct {
        const char *name;
        size_t unsentEntries;  // template properties, listed before the strings
        size_t titleLength;
        size_t authorLength;
    } kCases[] = {
        {"nearly all of the stream is property list", 3000, 10, 5},
        {"nearly all of the stream is characters", 0, 20000, 15000},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        PropertySection section = PropertySection::Summary().CodePage(1252);
        // These properties use up entries without adding a line to the trace. As they come before
        // the strings, an entry budget that was too tight would lose the title and the author.
        for (size_t entry = 0; entry < c.unsentEntries; ++entry) {
            section.Typed(id::kTemplate, writer::kTypeInteger, {});
        }
        const std::string title = Letters(c.titleLength);
        // Starts at 'h' where the title starts at 'a'.
        const std::string author = Letters(c.authorLength, 7);
        section.String(id::kTitle, title).String(id::kAuthor, author);
        Lines expected = {"OutCodePage 0x14E40100 0 0"};
        AppendProperty(expected, 6, title);
        AppendProperty(expected, 4, author);
        EXPECT_EQ(ReadStream(Routine::kSummary, PropertySetWriter().Add(std::move(section)).Build()).lines, expected);
    }
}

// Mixes two long strings with 400 named properties of three kinds, so names, values and list
// entries draw on one stream's budget together.
TEST(WorkBudget, ManyNamedPropertiesWithoutOverlapComeOutWhole) {
    constexpr uint32_t kNamed = 400;
    const std::string category = Letters(3000);
    const std::string company = Letters(2000, 3);
    PropertySection normal =
        PropertySection::DocumentSummary().CodePage(1252).String(id::kCategory, category).String(id::kCompany, company);
    Lines expected = {"OutCodePage 0x14E40100 0 0"};
    AppendProperty(expected, 16, category);
    AppendProperty(expected, 61, company);

    std::vector<DictionaryEntry> names;
    // Identifiers run from 2 to 401 and carry the names Name1 to Name400.
    for (uint32_t index = 1; index <= kNamed; ++index) names.emplace_back(index + 1, "Name" + std::to_string(index));
    PropertySection user = PropertySection::UserDefined().Dictionary(names);
    for (uint32_t index = 1; index <= kNamed; ++index) {
        // Named properties are numbered on from 63: index 1, with identifier 2, comes out as 63,
        // and index 400 as 462.
        const std::string n = std::to_string(62 + index);
        // Lengths run from 60 to 109 and the first letter moves with the index, so a value
        // attached to the wrong name would differ.
        const std::string value = Letters(60 + index % 50, index);
        Append(expected, {"OutTagBegin 0xA0010004 " + n + " {" + n + "}", "OutCharSet 0x14E40100",
                          "OutTagBegin 0x201C0000 " + n + " {" + n + "}"});
        // The name is sent inside its own tag, before the value.
        Append(expected, CharLines("Name" + std::to_string(index)));
        expected.push_back("OutTagEnd 0x201C0000 -1");
        // Index 1 is a wide string, index 2 a boolean and index 3 a byte string, and so on in
        // turn.
        switch (index % 3) {
            case 0:
                user.String(index + 1, value);
                Append(expected, CharLines(value));
                break;
            case 1:
                user.WideString(index + 1, Wide(value));
                // A wide value is wrapped in a switch to the Unicode set and back, which the byte
                // strings do without.
                expected.push_back("OutCharSet 0x14B00000");
                Append(expected, CharLines(value));
                expected.push_back("OutCharSet 0x14E40100");
                break;
            default:
                user.Boolean(index + 1, false);
                // A false boolean is still sent, unlike a zero integer, and adds no characters.
                expected.push_back("OutBoolean 65838");
                break;
        }
        expected.push_back("OutTagEnd 0xA0010004 -1");
    }
    // The user-defined section sets no code page, yet its properties are expected in the set of
    // code page 1252. That set has to carry over from the section before it, so the order of the
    // two matters.
    const Bytes stream = PropertySetWriter().Add(std::move(normal)).Add(std::move(user)).Build();
    const Output out = ReadStream(Routine::kDocumentSummary, stream);
    EXPECT_EQ(out.status, 0u);
    EXPECT_EQ(out.lines, expected);
}

}  // namespace
}  // namespace ppt95::properties
