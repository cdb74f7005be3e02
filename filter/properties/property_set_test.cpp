/*
 * Tests the reader that turns OLE property set streams into host output calls. Each case builds a
 * stream with the writer classes, runs it through one of the two SUMHandle entry points and
 * compares the recorded calls, printed one per line, with an expected list. The character set word
 * is passed by address, so a code page found in one section or stream governs the strings that
 * follow it. The later groups damage counts, sizes and offsets, or cut the stream short, and check
 * that what can still be read is sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/writer/property_set_writer.h"
#include "properties/charset.h"
#include "properties/property_test_support.h"

namespace ppt95::properties {
namespace {

using host::Bytes;
using testing::CharLines;
using testing::PropertyHarness;
using testing::Text;
using writer::DictionaryEntry;
using writer::PropertySection;
using writer::PropertySetWriter;
namespace id = writer::property_id;
using Lines = std::vector<std::string>;

// The high half, 0x14E4, is 0x1000 plus the code page: 1252 is 0x4E4.
constexpr uint32_t kWestern = 0x14E40100;  // code page 1252
// Differs from every word the code pages in these tests produce, so a set that was left alone can
// be told from one that was replaced.
constexpr uint32_t kInitialSet = 0x12340100;

// What one run leaves behind. The charSet field is the word after the call, not the one passed in,
// so it shows whether a code page property took effect.
struct Result {
    uint32_t status;
    uint32_t charSet;
    Lines lines;
    std::string text;
};

// The by-value charSet is this run's own copy: the call overwrites it through its address and the
// result carries it back. The recorded calls are read only after the call has returned.
Result Summary(const Bytes &stream, uint32_t charSet = kInitialSet) {
    PropertyHarness h(stream);
    const uint32_t status = SUMHandleSummaryInformation(h.reader(), &charSet, h.instance());
    return {status, charSet, h.Lines(), Text(h.host())};
}

// Takes a starting set because the document summary stream continues with the set the summary
// stream ended with; a test can pass the charSet of an earlier run.
Result DocumentSummary(const Bytes &stream, uint32_t charSet = kInitialSet) {
    PropertyHarness h(stream);
    const uint32_t status = SUMHandleDocumentSummaryInformation(h.reader(), &charSet, h.instance());
    return {status, charSet, h.Lines(), Text(h.host())};
}

Bytes StreamOf(PropertySection section) { return PropertySetWriter().Add(std::move(section)).Build(); }

// The lines of a byte string sent as plain characters.
Lines Join(std::initializer_list<Lines> parts) {
    // Concatenates the parts in order, which lets an expected list mix literal lines with the
    // results of the other helpers.
    Lines all;
    for (const Lines &part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Expected output of one byte string property: opening tag with the host number, the set in force,
// the characters, closing tag. The number is the host's, not the identifier in the stream; a
// title, for example, is sent as 6.
Lines PropertyLines(uint32_t number, const std::string &charSetHex, const std::string &text) {
    const std::string n = std::to_string(number);
    return Join({{"OutTagBegin 0xA0010004 " + n + " {" + n + "}", "OutCharSet " + charSetHex},
                 CharLines(text),
                 {"OutTagEnd 0xA0010004 -1"}});
}

// ---- Summary section ----------------------------------------------------------

TEST(SummaryInformation, CodePageBeforeTheTitleSetsItsCharacterSet) {
    const Result r = Summary(StreamOf(PropertySection::Summary().CodePage(1252).String(id::kTitle, "Meeting")));
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.charSet, kWestern);
    EXPECT_EQ(r.lines, Join({{"OutCodePage 0x14E40100 0 0"}, PropertyLines(6, "0x14E40100", "Meeting")}));
}

// Properties are handled in list order. "Old" goes out in the initial set, then the code page is
// announced, and only "New" carries 0x14E40100.
TEST(SummaryInformation, CodePageAfterTheTitleAffectsOnlyWhatFollows) {
    const Result r = Summary(
        StreamOf(PropertySection::Summary().String(id::kTitle, "Old").CodePage(1252).String(id::kAuthor, "New")));
    EXPECT_EQ(r.lines, Join({PropertyLines(6, "0x12340100", "Old"),
                             {"OutCodePage 0x14E40100 0 0"},
                             PropertyLines(4, "0x14E40100", "New")}));
    EXPECT_EQ(r.charSet, kWestern);
}

TEST(SummaryInformation, IdentifiersMapToHostNumbers) {
    constexpr struct {
        uint32_t identifier;
        uint32_t number;
    } kCases[] = {{id::kTitle, 6},    {id::kSubject, 5},     {id::kAuthor, 4},   {id::kKeywords, 2},
                  {id::kComments, 1}, {id::kLastSavedBy, 3}, {id::kRevision, 48}};
    for (const auto &c : kCases) {
        const Result r = Summary(StreamOf(PropertySection::Summary().String(c.identifier, "x")));
        ASSERT_FALSE(r.lines.empty()) << c.identifier;
        EXPECT_EQ(r.lines.front(),
                  "OutTagBegin 0xA0010004 " + std::to_string(c.number) + " {" + std::to_string(c.number) + "}")
            << c.identifier;
    }
}

// The title stands last, so its lines also prove that the skipped properties do not stop the walk.
// As a signed number 0x80000001 is negative, and a signed "below ten" comparison would let it
// through.
TEST(SummaryInformation, TemplateAndIdentifiersTenAndAboveAreNotSent) {
    const Result r = Summary(StreamOf(PropertySection::Summary()
                                          .String(id::kTemplate, "Normal.pot")
                                          .String(10, "ten")
                                          .String(0x12, "Application")
                                          .String(0x80000001, "high")
                                          .String(id::kDictionary, "zero")
                                          .String(id::kTitle, "T")));
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.lines, PropertyLines(6, "0x12340100", "T"));
}

// The current set is announced first as for a byte string, then the characters are enclosed by a
// switch to 0x14B00000 and a switch back, so the current set is in force again at the closing tag.
// U+4E2D is 20013.
TEST(SummaryInformation, WideTitleIsWrappedInTheUnicodeSet) {
    const Result r = Summary(StreamOf(PropertySection::Summary().WideString(id::kTitle, u"A\u4E2D")));
    EXPECT_EQ(r.lines, (Lines{"OutTagBegin 0xA0010004 6 {6}", "OutCharSet 0x12340100", "OutCharSet 0x14B00000",
                              "OutChar 65 'A'", "OutChar 20013", "OutCharSet 0x12340100", "OutTagEnd 0xA0010004 -1"}));
}

// The set line depends on the type and not on the length: the integer gets bare tags, while both
// empty strings still announce their set. The author's four zero bytes are a count of zero with no
// characters after it.
TEST(SummaryInformation, OtherTypesAndEmptyStringsSendOnlyTheTags) {
    const Result r = Summary(StreamOf(PropertySection::Summary()
                                          .Integer(id::kRevision, 20)
                                          .String(id::kTitle, "")
                                          .Typed(id::kAuthor, writer::kTypeByteString, {0, 0, 0, 0})));
    EXPECT_EQ(r.lines, (Lines{"OutTagBegin 0xA0010004 48 {48}", "OutTagEnd 0xA0010004 -1",
                              "OutTagBegin 0xA0010004 6 {6}", "OutCharSet 0x12340100", "OutTagEnd 0xA0010004 -1",
                              "OutTagBegin 0xA0010004 4 {4}", "OutCharSet 0x12340100", "OutTagEnd 0xA0010004 -1"}));
}

// The same two bytes tell the decoders apart. Under 10001 and 1200 the first byte stands alone as
// 0xC3; under 65001 they form one UTF-8 character, 0x03 * 64 + 0x29 = 0xE9.
TEST(SummaryInformation, CodePagesChooseHowStringsAreDecoded) {
    constexpr struct {
        uint16_t codePage;
        const char *code;
        uint32_t character;  // of the bytes C3 A9
    } kCases[] = {
        {10001, "0x80010100", 0xC3},
        {1200, "0x14B00100", 0xC3},
        {65001, "0x14B00000", 0xE9},
    };
    for (const auto &c : kCases) {
        const Result r =
            Summary(StreamOf(PropertySection::Summary().CodePage(c.codePage).String(id::kTitle, "\xC3\xA9")));
        // Indexes 0 to 3 are read below: code page, opening tag, set and first character.
        ASSERT_GE(r.lines.size(), 4u) << c.codePage;
        EXPECT_EQ(r.lines[0], std::string("OutCodePage ") + c.code + " 0 0");
        EXPECT_EQ(r.lines[2], std::string("OutCharSet ") + c.code);
        // Compares only "OutChar " (8 characters) and the digits, since a line may go on with the
        // character in quotes, as in "OutChar 65 'A'".
        EXPECT_EQ(r.lines[3].substr(0, 8 + std::to_string(c.character).size()),
                  "OutChar " + std::to_string(c.character));
    }
}

// The lead byte 0x82 joins the byte after it: 0x82 * 256 + 0xA0 = 33440. The "A" is a separate
// literal because a hex escape takes in all hex digits that follow, and would read \xA0A as one
// value.
TEST(SummaryInformation, DoubleByteCodePagePairsLeadBytes) {
    const Result r = Summary(StreamOf(PropertySection::Summary().CodePage(932).String(id::kTitle,
                                                                                      "\x82\xA0"
                                                                                      "A")));
    EXPECT_EQ(r.lines, (Lines{"OutCodePage 0x13A40000 0 0", "OutTagBegin 0xA0010004 6 {6}", "OutCharSet 0x13A40000",
                              "OutChar 33440", "OutChar 65 'A'", "OutTagEnd 0xA0010004 -1"}));
}

// The stream must begin with the bytes FE FF and a zero version. The intact stream is checked
// first, so a failure of the altered copies can only come from the one byte changed in each. The
// last two inputs end before the header is complete. Status 1 goes with an untouched character
// set.
TEST(SummaryInformation, NotAPropertySetGivesOneAndNoOutput) {
    const Bytes good = StreamOf(PropertySection::Summary().String(id::kTitle, "T"));
    Bytes wrongVersion = good;
    wrongVersion[2] = 1;
    Bytes wrongMark = good;
    wrongMark[0] = 0xFF;
    ASSERT_EQ(Summary(good).status, 0u);
    ASSERT_FALSE(Summary(good).lines.empty());
    for (const Bytes &bad : {wrongVersion, wrongMark, Bytes{0xFE, 0xFF}, Bytes{}}) {
        const Result r = Summary(bad);
        EXPECT_EQ(r.status, 1u);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_EQ(r.charSet, kInitialSet);
    }
}

// A valid set without a summary section is no error: status 0 and no calls, unlike the status 1 of
// a stream that is not a property set. The other two section kinds are passed over here, even
// though they hold identifiers the reader could map.
TEST(SummaryInformation, NoKnownSectionGivesZeroAndNoOutput) {
    writer::FormatId unknown{};
    unknown.fill(0x11);
    const Bytes stream = PropertySetWriter()
                             .Add(PropertySection(unknown).String(id::kTitle, "a"))
                             .Add(PropertySection::DocumentSummary().String(id::kCategory, "b"))
                             .Add(PropertySection::UserDefined().String(id::kTitle, "c"))
                             .Build();
    const Result r = Summary(stream);
    EXPECT_EQ(r.status, 0u);
    EXPECT_TRUE(r.lines.empty());
}

// The walk does not stop at the first match; both titles are sent, in the order of the section
// list.
TEST(SummaryInformation, AllSummarySectionsOfTheListAreRead) {
    const Bytes stream = PropertySetWriter()
                             .Add(PropertySection::Summary().String(id::kTitle, "one"))
                             .Add(PropertySection::Summary().String(id::kTitle, "two"))
                             .Build();
    EXPECT_EQ(Summary(stream).text, "onetwo");
}

// ---- Document summary section ----------------------------------------------------

TEST(DocumentSummaryInformation, CategoryManagerAndCompanyAreSent) {
    const Result r = DocumentSummary(StreamOf(PropertySection::DocumentSummary()
                                                  .String(id::kCategory, "C")
                                                  .String(3, "On-screen Show")
                                                  .String(13, "x")
                                                  .String(id::kManager, "M")
                                                  .String(id::kCompany, "Co")
                                                  .String(16, "y")));
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.lines, Join({PropertyLines(16, "0x12340100", "C"), PropertyLines(60, "0x12340100", "M"),
                             PropertyLines(61, "0x12340100", "Co")}));
}

// The one charSet variable links the two streams: the first run leaves 0x14E40100 in it, and the
// second uses that without any code page of its own. Reading the streams in the other order would
// lose this.
TEST(DocumentSummaryInformation, StartsWithTheSetTheFirstStreamLeft) {
    uint32_t charSet = kInitialSet;
    {
        PropertyHarness h(StreamOf(PropertySection::Summary().CodePage(1252)));
        SUMHandleSummaryInformation(h.reader(), &charSet, h.instance());
    }
    const Result r = DocumentSummary(StreamOf(PropertySection::DocumentSummary().String(id::kCompany, "Co")), charSet);
    EXPECT_EQ(r.lines, PropertyLines(61, "0x14E40100", "Co"));
}

// ---- User-defined section --------------------------------------------------------

PropertySection NamedString(const std::string &name, const std::string &value) {
    return PropertySection::UserDefined().Dictionary({{5, name}}).CodePage(1252).String(5, value);
}

// Expected output of one user-defined property: the name has its own tag pair, nested inside the
// property's and under the same number, and the value follows the name's closing tag. An empty
// value list stands for a property of which only the name is sent.
Lines NamedLines(uint32_t number, const std::string &charSetHex, const std::string &name, Lines value) {
    const std::string n = std::to_string(number);
    return Join({{"OutTagBegin 0xA0010004 " + n + " {" + n + "}", "OutCharSet " + charSetHex,
                  "OutTagBegin 0x201C0000 " + n + " {" + n + "}"},
                 CharLines(name),
                 {"OutTagEnd 0x201C0000 -1"},
                 value,
                 {"OutTagEnd 0xA0010004 -1"}});
}

// The number is 62 plus the zero-based place in the list, and every entry counts, sent or not.
// Dictionary 0, code page 1, string 2 gives 64.
TEST(UserDefined, ThirdListedPropertyIsNumberSixtyFour) {
    const Result r = DocumentSummary(StreamOf(NamedString("Checked by", "Ann")));
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.lines, NamedLines(64, "0x12340100", "Checked by", CharLines("Ann")));
    EXPECT_EQ(r.charSet, kInitialSet) << "the user-defined section's code page changes nothing";
}

// The set chosen by the document summary section stays in force for the user-defined section after
// it, for the name as well as the value.
TEST(UserDefined, FollowsTheDocumentSummarySectionAndItsCodePage) {
    const Bytes stream = PropertySetWriter()
                             .Add(PropertySection::DocumentSummary().CodePage(1252).String(id::kCompany, "Co"))
                             .Add(NamedString("N", "V"))
                             .Build();
    const Result r = DocumentSummary(stream);
    EXPECT_EQ(r.lines, Join({{"OutCodePage 0x14E40100 0 0"},
                             PropertyLines(61, "0x14E40100", "Co"),
                             NamedLines(64, "0x14E40100", "N", CharLines("V"))}));
}

// Zero suppresses the whole value, number picture included, whereas -7 sends both. Place 1 in the
// list, after the dictionary, gives 63.
TEST(UserDefined, ZeroIntegerSendsTheTagsAndNoValue) {
    const Result r = DocumentSummary(StreamOf(PropertySection::UserDefined().Dictionary({{2, "Count"}}).Integer(2, 0)));
    EXPECT_EQ(r.lines, NamedLines(63, "0x12340100", "Count", {}));
}

// The dictionary is found although it is not first in the list. The unnamed string still uses up
// 62 and the dictionary 63, so "Named" is 64; the name for 9 matches no property and vanishes.
TEST(UserDefined, OnlyPropertiesWithANameAreSent) {
    const Result r = DocumentSummary(StreamOf(PropertySection::UserDefined()
                                                  .String(7, "unnamed")
                                                  .Dictionary({{9, "no such property"}, {8, "Named"}})
                                                  .String(8, "v")));
    EXPECT_EQ(r.lines, NamedLines(64, "0x12340100", "Named", CharLines("v")));
}

// With a repeated identifier the first property takes the name; the second is left without one and
// so is not sent.
TEST(UserDefined, ANameGoesToTheFirstPropertyWithItsIdentifier) {
    const Result r = DocumentSummary(StreamOf(
        PropertySection::UserDefined().Dictionary({{5, "N"}}).String(5, "first").String(5, "second")));
    EXPECT_EQ(r.lines, NamedLines(63, "0x12340100", "N", CharLines("first")));
}

// Only the user-defined section is passed over; the walk goes on to the section after it.
TEST(UserDefined, WithoutADictionaryNothingIsSent) {
    const Bytes stream = PropertySetWriter()
                             .Add(PropertySection::UserDefined().String(2, "a"))
                             .Add(PropertySection::DocumentSummary().String(id::kCompany, "Co"))
                             .Build();
    EXPECT_EQ(DocumentSummary(stream).lines, PropertyLines(61, "0x12340100", "Co"));
}

// The contrast to a section without a dictionary: an oversized claim stops the walk, so the intact
// section after it is not read either. The status stays 0.
TEST(UserDefined, ASectionReachingBeyondTheStreamEndsTheSectionList) {
    const Bytes stream = PropertySetWriter()
                             .Add(NamedString("N", "V").ClaimSize(100000))
                             .Add(PropertySection::DocumentSummary().String(id::kCompany, "Co"))
                             .Build();
    const Result r = DocumentSummary(stream);
    EXPECT_EQ(r.status, 0u);
    EXPECT_TRUE(r.lines.empty());
}

// The set passed in decides the decoding, as no code page is given. C3 A9 becomes 233 and E4 B8 AD
// becomes 20013. These are byte strings, so no set switches enclose the value, unlike wide ones.
TEST(UserDefined, NamesAndStringsUseTheCharacterSetWord) {
    const Result r = DocumentSummary(
        StreamOf(PropertySection::UserDefined().Dictionary({{3, "\xC3\xA9"}}).String(3, "\xE4\xB8\xAD")),
        VwCharSetUnicode);
    EXPECT_EQ(r.lines,
              (Lines{"OutTagBegin 0xA0010004 63 {63}", "OutCharSet 0x14B00000", "OutTagBegin 0x201C0000 63 {63}",
                     "OutChar 233", "OutTagEnd 0x201C0000 -1", "OutChar 20013", "OutTagEnd 0xA0010004 -1"}));
}

// ---- User-defined values by type -------------------------------------------------

// The lines of the value of one user-defined property.
Lines UserValueLines(const PropertySection &withValueAtIdentifier2, uint32_t charSet = kInitialSet) {
    const Result r = DocumentSummary(StreamOf(withValueAtIdentifier2), charSet);
    const auto nameEnd = std::find(r.lines.begin(), r.lines.end(), "OutTagEnd 0x201C0000 -1");
    // The marker keeps a property that was not sent apart from one sent without a value, which
    // gives an empty list. An empty output has no end tag to find, so the check stops before
    // back() is called.
    if (nameEnd == r.lines.end() || r.lines.back() != "OutTagEnd 0xA0010004 -1") return {"(no property)"};
    return Lines(nameEnd + 1, r.lines.end() - 1);
}

// Starts a section that names identifier 2; the caller must add the value under that identifier or
// nothing is sent.
PropertySection Named() { return PropertySection::UserDefined().Dictionary({{2, "P"}}); }

Lines Repeat(const std::string &line, int times) { return Lines(static_cast<size_t>(times), line); }

// The picture is defined as -15 first, then the field type refers to that number, and the value
// comes last.
TEST(UserValue, IntegerHasThirteenDigitPicture) {
    const Lines expected = Join({{"OutTagBegin 0xA0100000 -15"},
                                 Repeat("OutSpecialChar 257", 13),
                                 {"OutTagEnd 0xA0100000 -15", "OutFieldType 2 0 -15", "OutFieldValue 0 0 {-7 0 0}"}});
    EXPECT_EQ(UserValueLines(Named().Integer(2, -7)), expected);
}

// Format -14 refers to -13 and -12, which are defined after it; the field type names only -14. The
// stored -2.5 appears once, at the end; the 99999999999999 values belong to the definition of -14.
TEST(UserValue, DoubleHasItsThreeFormatsAndTheStoredBytes) {
    const Lines expected =
        Join({{"OutTagBegin 0xA0100000 -14", "OutTextAttr 128 2 0 -13", "OutFieldValue 4 0 {double 99999999999999}",
               "OutTextAttr 128 4 0 -12", "OutFieldValue 4 0 {double 99999999999999}", "OutTagEnd 0xA0100000 -14",
               "OutTagBegin 0xA0100000 -13", "OutSpecialChar 257", "OutSpecialChar 259"},
              Repeat("OutSpecialChar 257", 13),
              {"OutSpecialChar 267", "OutSpecialChar 257", "OutSpecialChar 257", "OutTagEnd 0xA0100000 -13",
               "OutTagBegin 0xA0100000 -12"},
              Repeat("OutSpecialChar 257", 13),
              {"OutSpecialChar 259"},
              Repeat("OutSpecialChar 257", 13),
              {"OutTagEnd 0xA0100000 -12", "OutFieldType 2 0 -14", "OutFieldValue 4 0 {double -2.5}"}});
    EXPECT_EQ(UserValueLines(Named().Double(2, -2.5)), expected);
}

// True is 65837 and false 65838; the stored value is 16 bits, the padding after
// it does not count.
TEST(UserValue, BooleanCodeTellsTrueFromFalse) {
    EXPECT_EQ(UserValueLines(Named().Boolean(2, true)), (Lines{"OutBoolean 65837"}));
    EXPECT_EQ(UserValueLines(Named().Boolean(2, false)), (Lines{"OutBoolean 65838"}));
    EXPECT_EQ(UserValueLines(Named().Typed(2, writer::kTypeBoolean, {1, 0, 0, 0})), (Lines{"OutBoolean 65837"}));
    EXPECT_EQ(UserValueLines(Named().Typed(2, writer::kTypeBoolean, {1, 0, 0, 1})), (Lines{"OutBoolean 65837"}));
    // Read as 32 bits this value would be nonzero, so it separates a 16-bit read from a wider one.
    // The cases with a stored 1 show that true does not need all bits set.
    EXPECT_EQ(UserValueLines(Named().Typed(2, writer::kTypeBoolean, {0, 0, 0xFF, 0xFF})), (Lines{"OutBoolean 65838"}));
}

TEST(UserValue, StringsInTheirCharacterSets) {
    EXPECT_EQ(UserValueLines(Named().String(2, "ab")), CharLines("ab"));
    EXPECT_EQ(UserValueLines(Named().String(2, "")), Lines{});
    EXPECT_EQ(UserValueLines(Named().WideString(2, u"\u4E2D")),
              (Lines{"OutCharSet 0x14B00000", "OutChar 20013", "OutCharSet 0x12340100"}));
    EXPECT_EQ(UserValueLines(Named().Typed(2, writer::kTypeWideString, {0, 0, 0, 0})), Lines{});
}

// A tick is 100 nanoseconds, and a day has 864000000000 of them; the factor 1.1574074074074074e-12
// is the reciprocal. For 1 January 2000, 125911584000000000 ticks make 145731 days.
TEST(UserValue, TimeIsSentAsDaysSince1601) {
    const Lines picture = {"OutTextAttr 84 2305814 0 0", "OutTagBegin 0xA0100000 -16", "OutSpecialChar 292",
                           "OutSpecialChar 304",         "OutSpecialChar 290",         "OutSpecialChar 304",
                           "OutSpecialChar 295",         "OutSpecialChar 306",         "OutTagEnd 0xA0100000 -16",
                           "OutFieldType 2 0 -16"};
    EXPECT_EQ(UserValueLines(Named().Time(2, 0)), Join({picture, {"OutFieldValue 4 0 {double 0}"}}));

    constexpr struct {
        uint64_t ticks;
        double days;
    } kCases[] = {
        {uint64_t{1} << 32, 4294967296.0 * 1.1574074074074074e-12},  // high 1, low 0
        {1, 1.1574074074074074e-12},
        {125911584000000000, 125911584000000000.0 * 1.1574074074074074e-12},  // 1 January 2000
    };
    for (const auto &c : kCases) {
        PropertyHarness h(StreamOf(Named().Time(2, c.ticks)));
        uint32_t charSet = kInitialSet;
        SUMHandleDocumentSummaryInformation(h.reader(), &charSet, h.instance());
        const host::Call *value = nullptr;
        for (const host::Call &call : h.host().calls()) {
            // Keeps the last match; the time picture holds no field value of its own, so this is
            // the property's value.
            if (call.id == OutFieldValue) value = &call;
        }
        ASSERT_NE(value, nullptr);
        ASSERT_EQ(value->record.size(), sizeof(double));
        double days = 0;
        // Copies the recorded bytes, so the comparison is made on the exact double and not on its
        // printed form. Exact equality also fixes the arithmetic: multiplying by the factor and
        // dividing by ticks per day may round differently.
        std::memcpy(&days, value->record.data(), sizeof(days));
        EXPECT_EQ(days, c.days) << c.ticks;
    }
    EXPECT_NEAR(125911584000000000.0 * 1.1574074074074074e-12, 145731.0, 1e-9);
}

// The property itself is still sent with its name: a missing one would give the "(no property)"
// marker and not an empty list.
TEST(UserValue, OtherTypesSendNoValue) {
    EXPECT_EQ(UserValueLines(Named().Typed(2, writer::kTypeShort, {1, 0, 0, 0})), Lines{});
    EXPECT_EQ(UserValueLines(Named().Typed(2, 0x1003, {1, 0, 0, 0})), Lines{});
}

// ---- Hostile counts and offsets ---------------------------------------------------

// A section size that keeps a cut stream's section in bounds.
constexpr uint32_t kHeaderOnly = 8;

// The first argument of ValueOffset is the place in the property list, so title and subject are
// lost and the author between them is kept. As signed numbers the offsets are -256 and a large
// positive, which covers both directions.
TEST(Hostile, ValueOffsetsOutsideTheStreamLeaveThePropertyOut) {
    const Bytes stream = StreamOf(PropertySection::Summary()
                                      .String(id::kTitle, "lost")
                                      .String(id::kAuthor, "kept")
                                      .String(id::kSubject, "lost too")
                                      .ValueOffset(0, 0xFFFFFF00)
                                      .ValueOffset(2, 0x7FFFFFF0));
    EXPECT_EQ(Summary(stream).lines, PropertyLines(4, "0x12340100", "kept"));
}

// The title is added last so that the cut falls on it. Its value is 12 bytes, type, count and
// "abc" with its terminator; six remain, the type and half the count.
TEST(Hostile, AValueWhoseCountLiesPastTheEndIsLeftOut) {
    Bytes stream = StreamOf(
        PropertySection::Summary().String(id::kAuthor, "kept").String(id::kTitle, "abc").ClaimSize(kHeaderOnly));
    stream.resize(stream.size() - 6);  // the title's type stays, its count is cut
    EXPECT_EQ(Summary(stream).lines, PropertyLines(4, "0x12340100", "kept"));
}

// In the summary section an integer sends only its tags and its content is not needed, so the
// readable type is enough to keep the property.
TEST(Hostile, ANormalValueThatIsNotReadMayBeCutByTheStreamsEnd) {
    Bytes stream = StreamOf(
        PropertySection::Summary().String(id::kTitle, "T").Integer(id::kRevision, 20).ClaimSize(kHeaderOnly));
    stream.resize(stream.size() - 2);  // the revision's type stays, half its integer is cut
    EXPECT_EQ(Summary(stream).lines, Join({PropertyLines(6, "0x12340100", "T"),
                                           {"OutTagBegin 0xA0010004 48 {48}", "OutTagEnd 0xA0010004 -1"}}));
}

// The eight stored bytes are "abcdefg" and a terminator; dropping five leaves three, though the
// count still says more. The closing tag must come even so, or the host's tags would no longer
// pair up.
TEST(Hostile, AStringCutByTheStreamsEndSendsWhatIsThere) {
    Bytes stream = StreamOf(PropertySection::Summary().String(id::kTitle, "abcdefg").ClaimSize(kHeaderOnly));
    stream.resize(stream.size() - 5);  // "abc" remain
    const Result r = Summary(stream);
    EXPECT_EQ(r.text, "abc");
    EXPECT_EQ(r.lines.back(), "OutTagEnd 0xA0010004 -1");
}

// The code page property is dropped as a whole: no OutCodePage line, and the title goes out in the
// set passed in.
TEST(Hostile, CodePageOutsideTheStreamIsIgnored) {
    const Result r =
        Summary(StreamOf(PropertySection::Summary().CodePage(1252).String(id::kTitle, "T").ValueOffset(0, 0x10000)));
    EXPECT_EQ(r.charSet, kInitialSet);
    EXPECT_EQ(r.lines, PropertyLines(6, "0x12340100", "T"));
}

// The result must equal that of the true count. A list entry is an identifier and an offset, 8
// bytes, so 0x40000000 entries make 2^33 bytes, which is 0 in 32 bits; a bound computed that way
// would pass.
TEST(Hostile, HugePropertyCountsAreBoundedByTheStream) {
    for (uint32_t claimed : {0x15555556u, 0x40000000u, 0xFFFFFFFFu}) {
        const Result r =
            Summary(StreamOf(PropertySection::Summary().String(id::kTitle, "T").ClaimPropertyCount(claimed)));
        EXPECT_EQ(r.lines, PropertyLines(6, "0x12340100", "T")) << claimed;
        const Result u = DocumentSummary(StreamOf(NamedString("N", "V").ClaimPropertyCount(claimed)));
        EXPECT_EQ(u.lines, NamedLines(64, "0x12340100", "N", CharLines("V"))) << claimed;
    }
}

// A section list entry takes 20 bytes, a 16-byte format identifier and an offset. 0x0CCCCCCD
// entries make 0x100000004 bytes, which 32 bits cut down to 4, so the bound must not rest on a
// wrapped product.
TEST(Hostile, HugeSectionCountsAreBoundedByTheStream) {
    for (uint32_t claimed : {0x0CCCCCCDu, 0x40000000u, 0xFFFFFFFFu}) {
        const Bytes stream = PropertySetWriter()
                                 .Add(PropertySection::Summary().String(id::kTitle, "T"))
                                 .ClaimSectionCount(claimed)
                                 .Build();
        const Result r = Summary(stream);
        EXPECT_EQ(r.status, 0u);
        EXPECT_EQ(r.lines, PropertyLines(6, "0x12340100", "T")) << claimed;
    }
}

// 0x00100000 is simply too far. The other two lie near the top of the 32-bit range, where adding a
// few bytes can wrap: 0xFFFFFFFF + 8 is 7.
TEST(Hostile, SectionsOutsideTheStreamSendNothing) {
    for (uint32_t offset : {0xFFFFFFF0u, 0x00100000u, 0xFFFFFFFFu}) {
        const Bytes stream = PropertySetWriter()
                                 .Add(PropertySection::Summary().String(id::kTitle, "T"))
                                 .SectionOffset(0, offset)
                                 .Build();
        const Result r = Summary(stream);
        EXPECT_EQ(r.status, 0u);
        EXPECT_TRUE(r.lines.empty()) << offset;
    }
}

// Pins the exact limit: the section is the last thing in the stream, so its true size plus 4 is
// accepted and plus 5 is refused. Each claim is made on a fresh copy of the section.
TEST(Hostile, NormalSectionMayClaimFourBytesBeyondTheStreamButNoMore) {
    const PropertySection section = PropertySection::Summary().String(id::kTitle, "T");
    const uint32_t size = static_cast<uint32_t>(section.Build().size());
    EXPECT_FALSE(Summary(StreamOf(PropertySection(section).ClaimSize(size + 4))).lines.empty());
    EXPECT_TRUE(Summary(StreamOf(PropertySection(section).ClaimSize(size + 5))).lines.empty());
}

// An entry has at least an identifier and a length, 8 bytes, and 0x20000000 * 8 is exactly 2^32,
// or 0 in 32 bits. The one real name must still be found.
TEST(Hostile, HugeDictionaryCountsAreBoundedByTheStream) {
    for (uint32_t claimed : {0x20000000u, 0xFFFFFFFFu}) {
        const Result r =
            DocumentSummary(StreamOf(PropertySection::UserDefined().Dictionary({{5, "N"}}, claimed).String(5, "V")));
        EXPECT_EQ(r.lines, NamedLines(63, "0x12340100", "N", CharLines("V"))) << claimed;
    }
}

// Names read before the bad entry stay valid; the bad one and those after it are lost, because the
// next entry's place depends on the length. 0xFFFFFFF8 plus the entry's 8 leading bytes wraps to
// 0. "Good" belongs to the third property added after the dictionary's place is counted from 62: x
// is 63, y is 64.
TEST(Hostile, DictionaryNameLongerThanTheStreamEndsTheDictionary) {
    for (uint32_t length : {0x7FFFFFFFu, 0xFFFFFFF8u, 0xFFFFFFFFu}) {
        DictionaryEntry liar{5, "Liar", length};
        const Result r = DocumentSummary(StreamOf(PropertySection::UserDefined()
                                                      .Dictionary({{6, "Good"}, liar, {7, "After"}})
                                                      .String(5, "x")
                                                      .String(6, "y")
                                                      .String(7, "z")));
        EXPECT_EQ(r.lines, NamedLines(64, "0x12340100", "Good", CharLines("y"))) << length;
    }
}

// Place 0 is the dictionary. Without names no user-defined property is sent, though the string
// itself is intact.
TEST(Hostile, DictionaryOutsideTheStreamNamesNothing) {
    const Result r = DocumentSummary(StreamOf(NamedString("N", "V").ValueOffset(0, 0xFFFFF000)));
    EXPECT_EQ(r.status, 0u);
    EXPECT_TRUE(r.lines.empty());
}

// The dropped time value still uses up 63, so "B" keeps 64. Numbering follows places in the list,
// not the properties actually sent.
TEST(Hostile, UserValueOutsideTheStreamLeavesThePropertyOutButKeepsTheNumbering) {
    const Result r = DocumentSummary(StreamOf(PropertySection::UserDefined()
                                                  .Dictionary({{2, "A"}, {3, "B"}})
                                                  .Time(2, 5)
                                                  .String(3, "b")
                                                  .ValueOffset(1, 0x00FFFFFF)));
    EXPECT_EQ(r.lines, NamedLines(64, "0x12340100", "B", CharLines("b")));
}

// Seven of the eight value bytes remain. A user-defined value is needed in full, so the tags and
// the name are left out too, unlike the cut integer in the summary section.
TEST(Hostile, UserDoubleCutByTheStreamsEndIsLeftOut) {
    Bytes stream = StreamOf(Named().Double(2, 1.0).ClaimSize(kHeaderOnly));
    stream.resize(stream.size() - 1);
    const Result r = DocumentSummary(stream);
    EXPECT_EQ(r.status, 0u);
    EXPECT_TRUE(r.lines.empty());
}

}  // namespace
}  // namespace ppt95::properties
