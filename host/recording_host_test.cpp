// The recording host and its trace format: one line per output routine call,
// the routine's name, then its arguments, then the record passed by address.
#include "host/recording_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "interface/instance.h"
#include "interface/output.h"

namespace ppt95::host {
namespace {

struct InstanceDeleter {
    // Lets unique_ptr release the instance through VwFreeProc, the counterpart of VwAllocProc, in
    // place of delete.
    void operator()(FilterInstance *instance) const { VwFreeProc(instance); }
};

// Each test gets a new instance and a new host, so calls, identifiers and break answers start from
// their defaults.
class Recording : public testing::Test {
protected:
    // Must come before the first out:: call, since it registers the recorders and the host's
    // address.
    void SetUp() override { host_.Install(instance_.get()); }
    const FilterInstance &i() const { return *instance_; }

    std::unique_ptr<FilterInstance, InstanceDeleter> instance_{VwAllocProc()};
    RecordingHost host_;
};

TEST_F(Recording, RendersEachRoutineAsOneLine) {
    out::Char(i(), 'A');
    // Lies above 126, so the expected line has the number 8226 and no quoted character.
    out::Char(i(), 0x2022);
    out::SpecialChar(i(), 9);
    out::TabStop(i(), TabStopRecord{4, 46, 0, 720});
    // Only the kind is given here; the expected line shows that the recorder receives two zeros
    // after it.
    out::SectionType(i(), 4);
    out::EndOfData(i());
    out::PaletteBegin(i());
    out::PaletteEntry(i(), 255, 0, 128);
    out::PaletteEnd(i());
    out::FontName(i(), 1, "Times New Roman");
    const int32_t box[4] = {10, 20, -30, 40};
    out::GraphicObject(i(), 773, sizeof(box), box);
    // Null with size 0 is the case without a record: the line ends after the arguments, with no
    // braces.
    out::GraphicObject(i(), 1, 0, nullptr);
    // Four bytes starting at the third element, hence the single word -30.
    out::GraphicAttr(i(), 261, 4, &box[2]);
    const uint32_t propertyNumber = 6;
    out::TagBegin(i(), 0xA0010004, 6, &propertyNumber);
    // kIndexNone appears as -1, because arguments that aren't codes print as signed.
    out::TagEnd(i(), 0xA0090000, kIndexNone);
    out::FieldType(i(), 2, 3, 0);
    // Kind 0 is the integer value. Its record is three words long, so the fourth element of the
    // box stays out of the line.
    out::FieldValue(i(), 0, &box[0]);
    out::TextColor(i(), 0x01FF8000);
    out::CharSet(i(), 0x00030100);
    out::Boolean(i(), 1);
    out::TextAttr(i(), 9, 1, 2, 3);
    out::CodePage(i(), 0x13A40000);

    const std::vector<std::string> expected = {
        "OutChar 65 'A'",
        "OutChar 8226",
        "OutSpecialChar 9",
        "OutTabStop {4 46 0 720}",
        "OutSectionType 4 0 0",
        "OutEndOfData 1",
        "OutPaletteBegin",
        "OutPaletteEntry 255 0 128",
        "OutPaletteEnd",
        "OutFontName 1 \"Times New Roman\"",
        "OutGraphicObject 773 16 {10 20 -30 40}",
        "OutGraphicObject 1 0",
        "OutGraphicAttr 261 4 {-30}",
        "OutTagBegin 0xA0010004 6 {6}",
        "OutTagEnd 0xA0090000 -1",
        "OutFieldType 2 3 0",
        "OutFieldValue 0 0 {10 20 -30}",
        "OutTextColor 0 0x01FF8000",
        "OutCharSet 0x00030100",
        "OutBoolean 1",
        "OutTextAttr 9 1 2 3",
        "OutCodePage 0x13A40000 0 0",
    };
    EXPECT_EQ(host_.Lines(), expected);
}

TEST_F(Recording, RendersRecordsByTheirFields) {
    SectionHeaderRecord header{48, 0, 0, 5760, 4320, 576, 576, 0x10000002, 3, 0, 3, 0};
    // Twelve words are within the limit of 16, so the zeros are listed as well. Records print in
    // decimal: 0x10000002 becomes 268435458.
    out::GraphicSectionInfo(i(), header);
    ::BulletInfo bullet{};
    bullet.Character = 8226;
    bullet.Indent = -144;
    bullet.Eight = 8;
    out::BulletInfo(i(), bullet);
    EmbeddedObjectRecord object{};
    // At 1184 bytes the record has 296 words, so only the nonzero ones appear, each with its byte
    // offset.
    object.Size = sizeof(object);
    object.ObjectKind = 5000;
    // Expected only as stream="...", not among the words, which shows that the name field was
    // blanked for the word list.
    std::strcpy(object.StreamName, "PowerPoint Document");
    object.DataPosition = 1234;
    out::EmbeddedObject(i(), object);
    ObjectInfoRecord info{};
    info.One = 1;
    info.Width = 300;
    out::ObjectInfo(i(), 2, info);
    PatternBitmap pattern{0, 8, 8, 2, 1, 1, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    uint32_t patternId = 0;
    out::Pattern(i(), pattern, &patternId);
    GradientRecord gradient{1, 50, 50, 900, 0};
    uint32_t gradientId = 0;
    out::Gradient(i(), gradient, &gradientId);
    // Kind 4 is rendered as a double. The recorder copies just the eight bytes of the number, so
    // the second member never shows.
    const DoubleFieldValue number{2.5, 0};
    out::FieldValue(i(), 4, &number);

    const std::vector<std::string> expected = {
        "OutGraphicSectionInfo {48 0 0 5760 4320 576 576 268435458 3 0 3 0}",
        "OutBulletInfo 10 0 {0 8226 0 0 -144 0 0 0 8}",
        "OutEmbeddedObject {@0=1184 @12=5000 @648=1234} stream=\"PowerPoint Document\"",
        "OutObjectInfo 0 2 {@0=1 @76=300}",
        "OutPattern 1 40 1 {0 8 8 2 1 1 rows AA 55 AA 55 AA 55 AA 55} -> 1",
        "OutGradient {1 50 50 900 0} -> 1",
        "OutFieldValue 4 0 {double 2.5}",
    };
    EXPECT_EQ(host_.Lines(), expected);
    EXPECT_EQ(patternId, 1u);
    EXPECT_EQ(gradientId, 1u);
    // Builds the trace from the expected lines to check that Trace() gives the same text as
    // Lines(), with a newline after each.
    EXPECT_EQ(host_.Trace(), [&] {
        std::string all;
        for (const std::string &line : expected) all += line + '\n';
        return all;
    }());
}

TEST_F(Recording, KeepsACopyOfEachRecord) {
    int32_t box[4] = {1, 2, 3, 4};
    out::GraphicObject(i(), 773, sizeof(box), box);
    box[0] = 99;  // the filter's memory is reused after the call
    const Call &call = host_.calls().at(0);
    EXPECT_EQ(call.id, OutGraphicObject);
    EXPECT_EQ(call.args, (std::vector<uint32_t>{773, 16}));
    EXPECT_EQ(call.Word(0), 1);
    EXPECT_EQ(call.Word(12), 4);
    // Offset 14 would need bytes up to 18 of a 16-byte record, so the answer is 0 and not a
    // partial value.
    EXPECT_EQ(call.Word(14), 0);  // outside the record
    // Byte 4 begins the second element. Its first two bytes hold the 2 because the low byte comes
    // first on a little-endian machine.
    EXPECT_EQ(call.Half(4), 2);
}

TEST_F(Recording, IdentifiersCountUpFromTheFirst) {
    // The two counters are separate: the patterns take 7 and 8, and the gradient still gets 20.
    host_.SetFirstIdentifiers(7, 20);
    uint32_t first = 0, second = 0, gradient = 0;
    out::Pattern(i(), PatternBitmap{}, &first);
    out::Pattern(i(), PatternBitmap{}, &second);
    out::Gradient(i(), GradientRecord{}, &gradient);
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(second, 8u);
    EXPECT_EQ(gradient, 20u);
}

TEST_F(Recording, BreaksStopOnlyAtSlideEndsByDefault) {
    // Code 10 is neither of the two slide codes, so the default answer is 0 and the filter would
    // go on.
    EXPECT_EQ(out::Break(i(), 10), 0);
    EXPECT_EQ(out::Break(i(), 3), 1);
    EXPECT_EQ(out::Break(i(), 2), 1);
    EXPECT_EQ(host_.lastBreak(), 2u);
    EXPECT_EQ(host_.Lines(), (std::vector<std::string>{"OutBreak 10 0 -> 0", "OutBreak 3 0 -> 1", "OutBreak 2 0 -> 1"}));
}

TEST_F(Recording, ScriptedBreakAnswersComeFirst) {
    // The script overrules the defaults both ways: code 10 gets 5 where 0 is usual, and the first
    // code 3 gets 0 where a stop is usual. The third break finds the script empty and gets the
    // stop answer.
    host_.ScriptBreakAnswers({5, 0});
    host_.SetStopAnswer(0x10000);  // only the low 16 bits count: this one does not stop
    EXPECT_EQ(out::Break(i(), 10), 5);
    EXPECT_EQ(out::Break(i(), 3), 0);
    EXPECT_EQ(out::Break(i(), 3), 0x10000);
    host_.ForgetBreak();
    EXPECT_EQ(host_.lastBreak(), RecordingHost::kNoBreak);
}

TEST_F(Recording, PassesItsOwnAddressAsTheFirstUserWord) {
    EXPECT_EQ(instance_->UserWord1, reinterpret_cast<UserWord>(&host_));
    EXPECT_EQ(std::string(RoutineName(OutGraphicAttr)), "OutGraphicAttr");
    // No row of the routine table has id 3, so the fallback name is returned.
    EXPECT_EQ(std::string(RoutineName(3)), "OutUnknown");
}

}  // namespace
}  // namespace ppt95::host
