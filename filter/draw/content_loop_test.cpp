// The content loop over writer-built record streams, with the instance set
// up by hand as the section start leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/record.h"
#include "draw/draw_fixture.h"
#include "host/writer/atoms.h"
#include "host/writer/presentation.h"
#include "tests/support/byte_orders.h"

namespace ppt95::draw {
namespace {

using testing::Copy;
using writer::ByteOrder;
using writer::RecordWriter;

// No record in these small streams ends this far out, so a master pass with this end is not closed
// by position.
constexpr uint32_t kFarAway = 0xFFFFFFF0;

// Tests append records to w and set the instance's fields before Run. Positions taken from w while
// writing are document positions, which is how expected seek targets are obtained.
class LoopTest : public testing::DrawFixture, public ::testing::WithParamInterface<ByteOrder> {
protected:
    RecordWriter w{GetParam()};

    // Starts reading at position 0. A test that wants a following call on the same stream calls
    // VwStreamRead directly, since the reader then goes on from where the last call left it.
    uint16_t Run() {
        UseDocument(w.bytes(), GetParam());
        return VwStreamRead(nullptr, &instance());
    }

    // Codes after the call's opening attributes and object 259.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> codes = Codes();
        EXPECT_GE(codes.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + 3),
                  (std::vector<std::string>{"attr 263", "attr 261", "object 259"}));
        return std::vector<std::string>(codes.begin() + 3, codes.end());
    }

    // Two records, because the line atom only stores the coordinates and the style atom does the
    // drawing. A pass that ends between them draws nothing.
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        writer::LineAtom(w, {x1, y1, x2, y2});
        writer::StyleAtom(w, {});
    }

    // With masterEnd 0 the pass is over after the first record, unless that record is a list
    // container, which supplies the real end.
    void MasterPass(uint32_t masterEnd = kFarAway) {
        resume().MasterPass = 1;
        resume().MasterEndPos = masterEnd;
    }

    std::vector<std::vector<int32_t>> LinesDrawn() const {
        std::vector<std::vector<int32_t>> lines;
        for (const host::Call &call : CallsOf(OutGraphicObject)) {
            if (call.args[0] == 773) lines.push_back(Words(call));
        }
        return lines;
    }

    // Adds a text container holding one paragraph "AB".
    void Text() {
        writer::WriteTextFrame(w, writer::MakeText("AB\r", {100, 100, 900, 400}));
    }

    bool CharSent(char c) const {
        for (const host::Call &call : CallsOf(OutChar)) {
            if (call.args[0] == static_cast<uint32_t>(c)) return true;
        }
        return false;
    }
};

TEST_P(LoopTest, FirstRecordOfUnknownTypeEndsTheData) {
    w.Atom(999, [](writer::Payload &p) { p.Zeros(4); });
    EXPECT_EQ(Run(), 0xFFFE);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"OutGraphicAttr 263 4 {1}", "OutGraphicAttr 261 4 {13}",
                                                  "OutGraphicObject 259 4 {1}", "OutEndOfData 1"}));
}

// The end comes from the failed record read, not from DocumentEnd, which would send break 2 and
// return 0.
TEST_P(LoopTest, EmptyStreamEndsTheData) {
    EXPECT_EQ(Run(), 0xFFFE);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"end"}));
}

// Past the slides the call ends whatever the host answers: a "go on" must
// neither bring the same break again nor lead into a master's records. Any
// break after the first is answered "stop", so a loop that goes on ends.
TEST_P(LoopTest, BreakTwoEndsTheCallWhateverTheAnswer) {
    enum class Where { kDocumentEnd, kMasterInSlidePass, kMasterOnlyPassEnd };
    struct Case {
        Where where;
        int32_t answer;
    };
    // One case for each way past the slides. The answers 0 and 0x10000 both mean "go on", as only
    // the low half counts.
    const Case cases[] = {
        {Where::kDocumentEnd, 0},       {Where::kDocumentEnd, 0x10000},       {Where::kDocumentEnd, 1},
        {Where::kMasterInSlidePass, 0}, {Where::kMasterInSlidePass, 0x10000}, {Where::kMasterOnlyPassEnd, 0},
        {Where::kMasterOnlyPassEnd, 0x10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << static_cast<int>(c.where) << " answer " << c.answer);
        host().Clear();
        w = RecordWriter{GetParam()};
        if (c.where == Where::kMasterInSlidePass) w.Begin(1016);
        Line(1, 2, 3, 4);
        if (c.where == Where::kMasterInSlidePass) w.End();
        Line(5, 6, 7, 8);
        // With DocumentEnd 0 the reader is at the end before the first record. The other cases
        // need it out of reach, so that the container or the end of the master pass brings the
        // break.
        doc().DocumentEnd = c.where == Where::kDocumentEnd ? 0 : 0xFFFFFFFF;
        doc().MasterOnly = c.where == Where::kMasterOnlyPassEnd ? 1 : 0;
        resume().MasterPass = c.where == Where::kMasterOnlyPassEnd ? 1 : 0;
        resume().MasterEndPos = 0;
        host().ScriptBreakAnswers({c.answer, 1, 1, 1});
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Drawn(), (std::vector<std::string>{"break 2"}));
        // A host that reads on all the same gets that call back too.
        host().ScriptBreakAnswers({0, 0, 0, 0});
        // After the master container the reader stands behind its header, so this call draws both
        // lines and runs out of data with 0xFFFE. The other two cases meet break 2 again and
        // return 0.
        const uint16_t next = VwStreamRead(nullptr, &instance());
        EXPECT_TRUE(next == 0 || next == 0xFFFE) << next;
    }
}

TEST_P(LoopTest, ObjectsAreDrawnUntilTheHostAnswersNonzero) {
    Line(1, 2, 3, 4);
    Line(5, 6, 7, 8);
    Line(9, 10, 11, 12);
    host().ScriptBreakAnswers({0, 0x10000, 7});
    EXPECT_EQ(Run(), 0);
    // 0x10000 has a zero low half: the loop goes on.
    EXPECT_EQ(LinesDrawn(), (std::vector<std::vector<int32_t>>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}));
    host().Clear();
    // The answer 7 ended the first call after the third style atom, so this one starts behind it
    // and finds no more records.
    EXPECT_EQ(VwStreamRead(nullptr, &instance()), 0xFFFE);
}

TEST_P(LoopTest, NextSlideInTheSlidePass) {
    Line(1, 2, 3, 4);
    // Taken before Begin, so it is the position of the container's header. The reader has to be
    // put back there, as the next section starts from NextSlidePos.
    const uint32_t slideAt = static_cast<uint32_t>(w.position());
    w.Begin(1006);
    Line(5, 6, 7, 8);
    w.End();
    resume().SectionNumber = 4;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"attr 257", "attr 258", "object 773", "break 10", "break 3"}));
    EXPECT_EQ(DocTell(instance()), slideAt);
    EXPECT_EQ(Copy(resume().NextSlidePos), slideAt);
    EXPECT_EQ(Copy(resume().SectionNumber), 5);
}

// If the loop took the 0 as "go on", it would read the same header again and raise SectionNumber
// on every turn.
TEST_P(LoopTest, ZeroAnswerToNextSlideStillEndsTheCall) {
    w.Begin(1006);
    w.End();
    host().ScriptBreakAnswers({0});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Copy(resume().SectionNumber), 1);
    EXPECT_EQ(DocTell(instance()), 0u);
}

TEST_P(LoopTest, MasterContainerInTheSlidePassEndsTheSlides) {
    w.Begin(1016);
    Line(1, 2, 3, 4);
    w.End();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"break 2"}));
}

TEST_P(LoopTest, TextContainerOfThirtyTwoBytesHasNoText) {
    // Two empty atoms of 16 header bytes each give a length of exactly 32, and text needs more
    // than that. The pending rotation is still cleared, but without object 783, and break 10 is
    // sent as usual.
    w.Begin(4001);
    w.Atom(2028, [](writer::Payload &) {});
    w.Atom(2028, [](writer::Payload &) {});
    w.End();
    Line(1, 2, 3, 4);
    resume().TextRotationPending = 1;
    host().ScriptBreakAnswers({0, 1});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"break 10", "attr 257", "attr 258", "object 773", "break 10"}));
    EXPECT_EQ(Copy(resume().TextRotationPending), 0u);
}

TEST_P(LoopTest, RotatedTextFrameIsClosedAfterTheText) {
    Text();
    resume().TextRotationPending = 1;
    resume().ShapeTextRotation = 1;
    resume().ShapeRotation = 480;
    EXPECT_EQ(Run(), 0xFFFE);
    const std::vector<std::string> codes = Drawn();
    ASSERT_GE(codes.size(), 4u);
    // Object 782 opens the rotated frame and 783 closes it, after the text and before the break.
    EXPECT_EQ(codes.front(), "object 782");
    EXPECT_EQ(std::vector<std::string>(codes.end() - 3, codes.end()),
              (std::vector<std::string>{"object 783", "break 10", "end"}));
    EXPECT_TRUE(CharSent('A'));
    EXPECT_EQ(Copy(resume().TextRotationPending), 0u);
}

// The text output's mode by the placeholder around the text: mode 0 writes
// the container's own characters, 1 the date and time field, 2 the kind-6
// string, 3 the slide number, 4 the kind-8 string; "" is no frame at all.
TEST_P(LoopTest, TextModeByPlaceholderKindAndSwitches) {
    struct Case {
        uint8_t kind;
        uint32_t on6, auto6, fixed6, text6, on7, on8, text8;
        std::string written;
    };
    // Only the switches of the text's own kind count, as the rows with the others turned on show.
    // For kind 6 the automatic date wins over a fixed string; the string needs both fixed6 and a
    // length. Kind 5 has no mode, so it gives no text.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, "AB"},
        {6, 1, 1, 0, 0, 0, 0, 0, "<9> <10>"},
        {6, 1, 1, 1, 2, 0, 0, 0, "<9> <10>"},
        {6, 1, 0, 1, 2, 0, 0, 0, "XY"},
        {6, 1, 0, 0, 2, 0, 0, 0, ""},
        {6, 1, 0, 1, 0, 0, 0, 0, ""},
        {6, 0, 1, 1, 2, 1, 1, 3, ""},
        {7, 0, 0, 0, 0, 1, 0, 0, "1"},
        {7, 1, 1, 1, 2, 0, 1, 3, ""},
        {8, 0, 0, 0, 0, 0, 1, 3, "QRS"},
        {8, 0, 0, 0, 0, 0, 1, 0, ""},
        {8, 1, 1, 1, 2, 1, 0, 3, ""},
        {5, 1, 1, 1, 2, 1, 1, 3, ""},
    };
    for (const Case &c : cases) {
        host().Clear();
        w = RecordWriter{GetParam()};
        writer::StringAtom(w, "XY");
        writer::StringAtom(w, "QRS");
        Text();
        resume().PlaceholderKind = c.kind;
        resume().PlaceholderOn6 = c.on6;
        resume().PlaceholderAuto6 = c.auto6;
        resume().PlaceholderFixed6 = c.fixed6;
        resume().PlaceholderText6 = c.text6;
        // The characters of "XY" start behind the first atom's 16-byte header. "QRS" starts at 34,
        // after that header, its 2 characters and the second header.
        resume().PlaceholderText6Pos = 16;
        resume().PlaceholderOn7 = c.on7;
        resume().PlaceholderOn8 = c.on8;
        resume().PlaceholderText8 = c.text8;
        resume().PlaceholderText8Pos = 2 * 16 + 2;
        resume().PlaceholderFormat = 8;
        resume().SectionNumber = 0;
        EXPECT_EQ(Run(), 0xFFFE);
        std::string written;
        bool framed = false;
        for (const host::Call &call : host().calls()) {
            if (call.id == OutGraphicObject && call.args[0] == 804) framed = true;
            if (call.id == OutChar) written += static_cast<char>(call.args[0]);
            // Appended in place: a temporary "<" + number made GCC 12 at -O3 warn falsely.
            if (call.id == OutSpecialChar) written.append("<").append(std::to_string(call.args[0])).append(">");
        }
        SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind) << " expects '" << c.written << "'");
        EXPECT_EQ(framed, !c.written.empty());
        EXPECT_EQ(written, c.written);
        const std::vector<std::string> codes = Codes();
        // The break and the reset of the kind do not depend on whether any text was written.
        EXPECT_EQ(std::vector<std::string>(codes.end() - 2, codes.end()), (std::vector<std::string>{"break 10", "end"}));
        EXPECT_EQ(Copy(resume().PlaceholderKind), 0);
    }
}

TEST_P(LoopTest, DroppedPlaceholderLeavesTheNextTextInOwnMode) {
    w.Begin(3010);
    writer::PlaceholderAtom(w, 6);
    writer::ObjectAtom(w, {.box = {1, 2, 3, 4}});
    writer::StyleAtom(w, {});
    w.End();
    Text();
    MasterPass();
    // Were the kind left at 6, this switch would also suppress the text after the container. The
    // dropped placeholder resets it to 0, so "AB" is written as ordinary text.
    resume().PlaceholderOn6 = 0;
    resume().PlaceholderAuto6 = 1;
    EXPECT_EQ(Run(), 0xFFFE);
    for (const std::string &code : Drawn()) EXPECT_NE(code, "attr 257");
    EXPECT_TRUE(CharSent('A'));
    EXPECT_EQ(Copy(resume().PlaceholderKind), 0);
}

// A placeholder container that ends before its kind atom: what the search
// passed over is not read a second time.
TEST_P(LoopTest, DroppedPlaceholderNeverGoesBack) {
    for (int i = 0; i < 3; ++i) w.Header(3010, 0xFFFF, 0);
    Line(1, 2, 3, 4);
    writer::PlaceholderAtom(w, 6);
    Line(5, 6, 7, 8);
    MasterPass();
    resume().PlaceholderOn6 = 0;
    EXPECT_EQ(Run(), 0xFFFE);
    EXPECT_EQ(LinesDrawn(), (std::vector<std::vector<int32_t>>{{5, 6, 7, 8}}));
    EXPECT_EQ(Copy(resume().PlaceholderKind), 0);
}

TEST_P(LoopTest, ShownPlaceholderDrawsItsObject) {
    w.Begin(3010);
    writer::PlaceholderAtom(w, 8);
    writer::ObjectAtom(w, {.kind = 4095, .box = {1, 2, 3, 4}});
    writer::StyleAtom(w, {});
    w.End();
    MasterPass();
    resume().PlaceholderOn8 = 1;
    // Stops the call after the object. The kind is still 8 then, because a shown placeholder keeps
    // it for the text container that may follow.
    host().ScriptBreakAnswers({1});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"attr 257", "attr 258", "object 771", "attr 265", "break 10"}));
    EXPECT_EQ(Copy(resume().PlaceholderKind), 8);
}

// The search for the kind atom reads and drops the line and its style, then runs out of data.
// Nothing is drawn and no break is sent.
TEST_P(LoopTest, PlaceholderWithoutKindAtomEndsWithTheData) {
    w.Begin(3010);
    Line(1, 2, 3, 4);
    w.End();
    MasterPass();
    EXPECT_EQ(Run(), 0xFFFE);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"end"}));
}

// Pen and brush go out before the points are looked for. The search passes over the line that
// follows, so neither that line nor a break 10 appears.
TEST_P(LoopTest, PolygonWithoutPointsEndsWithTheData) {
    writer::PolygonAtom(w, {.frame = {}, .box = {}, .pointCount = 3});
    writer::StyleAtom(w, {});
    Line(1, 2, 3, 4);
    EXPECT_EQ(Run(), 0xFFFE);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"attr 257", "attr 258", "end"}));
}

TEST_P(LoopTest, MasterPassEndsAfterTheFirstRecordWhileMasterEndIsZero) {
    // The line atom alone ends the master pass, and the reader jumps to SlideContentPos before
    // this line's style atom is read.
    Line(1, 2, 3, 4);
    resume().SlideContentPos = static_cast<uint32_t>(w.position());
    Line(5, 6, 7, 8);
    MasterPass(0);
    resume().SkipFirstStyle = 1;
    host().ScriptBreakAnswers({1});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Copy(resume().MasterPass), 0u);
    // The slide pass draws its first style: the skip is for the master's.
    EXPECT_EQ(LinesDrawn(), (std::vector<std::vector<int32_t>>{{5, 6, 7, 8}}));
}

TEST_P(LoopTest, ListContainerSetsTheMasterEnd) {
    w.Begin(2000);
    Line(1, 2, 3, 4);
    w.End();
    // The container's end becomes the end of the pass as soon as its header is read, before the
    // check that would take 0 as already reached. The style atom of the line inside ends exactly
    // here and closes the pass.
    const uint32_t masterEnd = static_cast<uint32_t>(w.position());
    Line(9, 9, 9, 9);  // beyond the master: never drawn in this section
    resume().SlideContentPos = static_cast<uint32_t>(w.position());
    Line(5, 6, 7, 8);
    MasterPass(0);
    EXPECT_EQ(Run(), 0xFFFE);
    EXPECT_EQ(Copy(resume().MasterEndPos), masterEnd);
    EXPECT_EQ(LinesDrawn(), (std::vector<std::vector<int32_t>>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
}

TEST_P(LoopTest, MasterOnlySectionEndsWithBreakTwo) {
    Line(1, 2, 3, 4);
    // The pass ends with the first record, and MasterOnly turns that into break 2 instead of a
    // jump to the slide's content.
    MasterPass(0);
    doc().MasterOnly = 1;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"break 2"}));
}

TEST_P(LoopTest, SchemeSelectorAfterTheMasterPass) {
    struct Case {
        uint8_t follow;
        uint32_t selector;
        int32_t penColour;
    };
    for (const Case &c : {Case{1, 1, 0x0100000A}, Case{0, 0, 0x01000000}}) {
        host().Clear();
        w = RecordWriter{GetParam()};
        w.Begin(1016);
        w.End();
        resume().SlideContentPos = static_cast<uint32_t>(w.position());
        Line(1, 2, 3, 4);
        // The empty container is just its 16-byte header, so the pass ends right after its scheme
        // has been chosen. With follow 0 the selector falls back to 0 for the slide.
        MasterPass(16);
        resume().FollowMasterScheme = c.follow;
        resume().FirstMasterRef = resume().SlideMasterRef = 7;
        resume().FirstMasterPaletteBase = 10;
        resume().SchemeSelector = 0;
        doc().SlideColourCount = 8;
        host().ScriptBreakAnswers({1});
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Copy(resume().SchemeSelector), c.selector);
        // Attributes 0 and 1 are the call's opening ones, so 2 is the line's pen. Following the
        // master adds its palette base to colour 0: 10 + 0 = 0x0A.
        EXPECT_EQ(CallsOf(OutGraphicAttr)[2].Word(12), c.penColour) << int(c.follow);
    }
}

// The slide's own master, of either kind, is entered with its scheme; a
// master-only section enters every slide container.
TEST_P(LoopTest, OwnMasterIsEnteredWithItsScheme) {
    struct Case {
        uint32_t type;
        uint32_t first, second, masterOnly;
        uint8_t follow;
        uint32_t selector;
    };
    // A slide container is entered when SecondMasterRef matches, a master container when
    // FirstMasterRef does. The last row matches neither but is entered because of masterOnly.
    const Case cases[] = {
        {1016, 7, 0, 0, 1, 1}, {1016, 7, 0, 0, 0, 0}, {1006, 0, 7, 0, 1, 2},
        {1006, 0, 7, 0, 0, 0}, {1006, 0, 0, 1, 1, 2},
    };
    for (const Case &c : cases) {
        host().Clear();
        w = RecordWriter{GetParam()};
        w.Begin(c.type);
        Line(1, 2, 3, 4);
        w.End();
        MasterPass();
        resume().SlideMasterRef = 7;
        resume().FirstMasterRef = c.first;
        resume().SecondMasterRef = c.second;
        doc().MasterOnly = c.masterOnly;
        resume().FollowMasterScheme = c.follow;
        // A value that no row expects, so a selector of 0 shows that it was written and not merely
        // left alone.
        resume().SchemeSelector = 5;
        host().ScriptBreakAnswers({1});
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Copy(resume().SchemeSelector), c.selector) << c.type << " " << int(c.follow);
        EXPECT_EQ(LinesDrawn(), (std::vector<std::vector<int32_t>>{{1, 2, 3, 4}})) << c.type;
    }
}

TEST_P(LoopTest, OtherMastersAreSkippedInTheMasterPass) {
    w.Begin(1016);
    Line(1, 2, 3, 4);
    w.End();
    w.Begin(1006);
    Line(5, 6, 7, 8);
    w.End();
    Line(9, 10, 11, 12);
    MasterPass();
    // Neither reference matches, so both containers are skipped whole and the pass goes on with
    // the line behind them.
    resume().SlideMasterRef = 3;
    resume().FirstMasterRef = 1;
    resume().SecondMasterRef = 2;
    EXPECT_EQ(Run(), 0xFFFE);
    EXPECT_EQ(LinesDrawn(), (std::vector<std::vector<int32_t>>{{9, 10, 11, 12}}));
}

TEST_P(LoopTest, SkippedContainerAndLyingLengthsStillMoveForward) {
    w.Begin(3012);
    Line(1, 2, 3, 4);
    w.End();
    w.Begin(3012);
    w.End();
    Line(5, 6, 7, 8);
    // Added in 32 bits, this length would wrap to 8 bytes before the header's end and send the
    // reader backwards. The skip lands at or past the document's end instead, so the next turn
    // sends break 2 and the call returns 0.
    w.Header(3012, 0xFFFF, 0xFFFFFFF8);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"attr 257", "attr 258", "object 773", "break 10", "break 2"}));
    EXPECT_EQ(LinesDrawn(), (std::vector<std::vector<int32_t>>{{5, 6, 7, 8}}));
}

TEST_P(LoopTest, ArcAndShapeThroughTheLoop) {
    writer::ObjectAtom(w, {.kind = 0, .box = {1000, 2000, 5000, 4000}});
    // The arc atom comes after the object atom and replaces its pending shape, so the style atom
    // draws object 788.
    writer::ArcAtom(w, {.box = {1000, 2000, 5000, 4000}, .start = 160, .sweep = 1600, .rotation = 480});
    writer::StyleAtom(w, {.fillOff = 1});
    EXPECT_EQ(Run(), 0xFFFE);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"attr 257", "attr 258", "attr 265", "object 788", "attr 265",
                                                  "break 10", "end"}));
    // Object 0 is the 259 of the call's start. The arc is sent with the full ellipse box, while
    // the turning centre, 3764, comes from the extent of the drawn part.
    const host::Call arc = CallsOf(OutGraphicObject)[1];
    EXPECT_EQ(Words(arc), (std::vector<int32_t>{1000, 2000, 5000, 4000, 100, 1100}));
    EXPECT_EQ(CallsOf(OutGraphicAttr)[4].Word(8), 3764);
}

// Each test above runs once for either byte order, so expected values must not depend on how the
// numbers are stored.
INSTANTIATE_TEST_SUITE_P(ByteOrders, LoopTest, testing::kBothByteOrders, testing::ByteOrderName);

}  // namespace
}  // namespace ppt95::draw
