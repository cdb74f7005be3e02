// A whole small deck, written out line by line in advance: the properties of
// both property-set streams, the palette and patterned master background of
// each slide, the master pass (slide number placeholder, rotated open arc)
// and the slide pass (polygon, cropped picture), in both byte orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/writer/presentation.h"
#include "host/writer/property_set_writer.h"
#include "tests/support/byte_orders.h"
#include "tests/support/pulled_document.h"

namespace ppt95::host {
namespace {

using writer::ByteOrder;
using Lines = std::vector<std::string>;

// Builds a two-slide deck with a shared master, pulls it through the whole run and compares the
// recorded output calls with a trace written by hand. The upper half makes the plan: Deck joins
// Master, Slide and the two property streams. The lower half makes the expected lines, and
// ExpectedTrace puts them in call order: section start, master pass, slide pass, break. A second
// test repeats the master's arc alone in four forms. The two halves are tied only by their
// numbers, so a changed value in the deck needs its line in the trace changed as well.
constexpr uint32_t kMasterId = 100;
constexpr uint32_t kFirstSlideId = 256;
constexpr uint32_t kSecondSlideId = 257;
constexpr uint32_t kPictureRecordType = 2012;
constexpr uint8_t kSlideNumberPlaceholder = 7;
constexpr uint32_t kBoxPrimitive = 4095;
constexpr uint8_t kSolidFill = 1;
constexpr uint8_t kPatternFill = 4;
constexpr uint32_t kCheckerboard = 6;
// A scheme reference keeps its index in the top byte. It resolves to 0x01000000 plus the palette
// base plus the index: with two slide colours in front of the master's, index 0 becomes 16777218
// and index 1 becomes 16777219.
constexpr uint32_t kSchemeColour0 = 0x00000000;
constexpr uint32_t kSchemeColour1 = 0x01000000;
// An explicit colour comes out with 0x02 as its top byte, whether that byte was stored as 0xFF or
// 0xFE: 0xFF302010 gives 0x02302010, which is 36708368, and 0xFE00FF00 gives 33619712.
constexpr uint32_t kExplicitLine = 0xFF302010;
constexpr uint32_t kExplicitFill = 0xFE00FF00;

// The length shows up in the trace as @652=6 of the embedded object.
const writer::Bytes kPictureData = {1, 2, 3, 4, 5, 6};

// The code page reappears inside the expected value 0x14E40100, since 1252 is 0x4E4. Title and
// author are sent in the order they are added here.
writer::Bytes SummaryStream() {
    using namespace writer;
    return PropertySetWriter()
        .Add(PropertySection::Summary()
                 .CodePage(1252)
                 .String(property_id::kTitle, "Deck")
                 .String(property_id::kAuthor, "Ann"))
        .Build();
}

writer::Bytes DocumentSummaryStream() {
    using namespace writer;
    // The same number must stand in the dictionary and on the integer, as it is what joins the
    // name "Count" to the value 7.
    constexpr uint32_t kCountId = 2;
    return PropertySetWriter()
        .Add(PropertySection::UserDefined().Dictionary({DictionaryEntry(kCountId, "Count")}).Integer(kCountId, 7))
        .Build();
}

// In the trace the missing line becomes pen style 5 and the missing fill becomes brush style 1,
// the latter with colour 0.
writer::StyleFields NoLineNoFill() {
    writer::StyleFields style;
    style.lineNone = 1;
    style.fillOff = 1;
    return style;
}

// Master: a checkerboard frame style, the slide number placeholder (a box
// with a one-character text frame) and an open, filled, rotated arc.
writer::SlidePlan Master() {
    using namespace writer;
    SlidePlan master;
    master.identifier = kMasterId;
    // Four colours follow the slide's two in the palette, so they take entries 2 to 5.
    master.colours = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {255, 255, 255}};
    // A pattern fill needs both colours. The first becomes the foreground 16777218 and the second
    // the background 16777219 of the section header.
    master.frameStyle.fillKind = kPatternFill;
    master.frameStyle.fillCode = kCheckerboard;
    master.frameStyle.fillColour1 = kSchemeColour0;
    master.frameStyle.fillColour2 = kSchemeColour1;

    PlaceholderItem number;
    number.kind = kSlideNumberPlaceholder;
    number.shape.object.kind = kBoxPrimitive;
    number.shape.object.box = {4000, 3800, 5500, 4200};
    number.shape.style = NoLineNoFill();
    // Worked values for the trace: size 18 times 8 gives 144, style bit 0 turns on attribute 8 2
    // alone, and line spacing 100 gives 240 * 100 / 100 = 240.
    CharacterRunEntry characters;
    characters.fontSize = 18;
    characters.styleBits = 1;
    characters.textColour = kSchemeColour1;
    ParagraphRunEntry paragraph;
    paragraph.alignment = 2;
    paragraph.lineSpacing = 100;
    TextPlan text = MakeText("#", {4000, 3800, 5500, 4200}, characters, paragraph);
    text.box.boxCode = 3;
    // Only two bit fields count: (4 >> 2) & 3 = 1 and (0x10 >> 4) & 15 = 1. With them the frame's
    // switches are 0x40 + 0x800 = 2112.
    text.flags.w = 4;     // flags value 1 = 1
    text.flags.d = 0x10;  // flags value 4 = 1, not vertical
    number.shape.text = text;
    master.content.push_back(number);

    ArcItem arc;
    // Angles are stored in sixteenths of a degree and sent in tenths. Start 160 is 10 degrees and
    // the sweep of 1600 adds 100, so the trace has 100 and 1100; rotation 480 is 30 degrees, sent
    // as 300.
    arc.arc = {.box = {1000, 2000, 5000, 4000}, .start = 160, .sweep = 1600, .rotation = 480, .closed = 0};
    arc.style.lineWidthIndex = 3;
    arc.style.lineColour = kExplicitLine;
    arc.style.fillKind = kSolidFill;
    arc.style.fillColour1 = kSchemeColour0;
    master.content.push_back(arc);
    return master;
}

writer::PolygonItem Triangle() {
    using namespace writer;
    PolygonItem polygon;
    polygon.points = {{0, 0}, {1000, 0}, {500, 500}};
    // The points are in the coordinates of the frame, 1000 by 500, and are stretched onto the box,
    // 2000 by 2000. That is a factor of 2 across and 4 down, so (500, 500) lands on (2000, 3000).
    // The point count must agree with the list above.
    polygon.polygon = {.frame = {0, 0, 1000, 500}, .box = {1000, 1000, 3000, 3000}, .pointCount = 3, .closed = 1};
    polygon.style.lineDash = 2;
    polygon.style.lineWidthIndex = 1;
    polygon.style.lineColour = kSchemeColour1;
    polygon.style.fillKind = kSolidFill;
    polygon.style.fillColour1 = kExplicitFill;
    return polygon;
}

// Content is drawn in the order it is pushed, so the triangle comes before the picture in the
// expected trace.
writer::SlidePlan Slide(uint32_t identifier, std::vector<writer::Rgb> colours, bool withPicture) {
    using namespace writer;
    SlidePlan slide;
    slide.identifier = identifier;
    slide.masterIdentifier = kMasterId;
    // Because the master's scheme is followed, the triangle's scheme colour 1 means the master's
    // entry 3 and not the slide's own entry 1, although the slide's colours still lead the
    // palette.
    slide.slideAtom = {.followMasterObjects = 1, .followMasterScheme = 1, .followMasterBackground = 1};
    slide.colours = std::move(colours);
    PlaceholderStrings placeholders;
    placeholders.settings.on7 = 1;
    slide.placeholders = placeholders;
    slide.content.push_back(Triangle());
    if (withPicture) {
        PictureItem picture;
        picture.object.box = {100, 200, 5860, 4520};
        // Cropping is in ten-thousandths of the picture's size: left 1000 of a width of 5760 is
        // 576.
        picture.crop = {.left = 1000, .top = 2000, .right = 500, .bottom = 0};
        picture.pictureIndex = 0;
        slide.content.push_back(picture);
    }
    return slide;
}

writer::DocumentPlan Deck() {
    using namespace writer;
    DocumentPlan deck;
    // This is the picture that index 0 on the second slide refers to. Its data offset of 80 in the
    // trace holds while it is the first record in the picture list.
    deck.environment.pictures.push_back(PicturePlan{kPictureRecordType, kPictureData});
    RulerPlan ruler;
    // The pair for level 0 gives the indents 200 and 100 in attribute 13 and the tab stop at 200;
    // the second value below gives attribute 88 its 300.
    ruler.ruler.levels[0] = {200, 100};
    ruler.ruler.values = {0, 300};
    deck.environment.rulers.push_back(ruler);
    deck.environment.fonts.push_back(FontPlan{"Arial", 0});
    deck.slides.push_back(Slide(kFirstSlideId, {{10, 20, 30}, {40, 50, 60}}, false));
    deck.slides.push_back(Slide(kSecondSlideId, {{70, 80, 90}, {100, 110, 120}}, true));
    deck.master = Master();
    // Saved documents close their document container with this atom; the
    // master list is then not the stream's last record.
    deck.documentEndAtom = true;
    deck.extraStreams[writer::kSummaryStreamName] = SummaryStream();
    deck.extraStreams[writer::kDocumentSummaryStreamName] = DocumentSummaryStream();
    return deck;
}

// ---- The expected trace --------------------------------------------------------

void Append(Lines &lines, const Lines &more) { lines.insert(lines.end(), more.begin(), more.end()); }

// The title and author come first, then the user-defined property with its name and value. These
// lines belong to the first section only.
Lines Properties() {
    Lines lines = {
        "OutCodePage 0x14E40100 0 0",
        "OutTagBegin 0xA0010004 6 {6}",
        "OutCharSet 0x14E40100",
        "OutChar 68 'D'",
        "OutChar 101 'e'",
        "OutChar 99 'c'",
        "OutChar 107 'k'",
        "OutTagEnd 0xA0010004 -1",
        "OutTagBegin 0xA0010004 4 {4}",
        "OutCharSet 0x14E40100",
        "OutChar 65 'A'",
        "OutChar 110 'n'",
        "OutChar 110 'n'",
        "OutTagEnd 0xA0010004 -1",
        // The dictionary takes number 62, "Count" number 63; the second stream
        // keeps the code page the first one set.
        "OutTagBegin 0xA0010004 63 {63}",
        "OutCharSet 0x14E40100",
        "OutTagBegin 0x201C0000 63 {63}",
        "OutChar 67 'C'",
        "OutChar 111 'o'",
        "OutChar 117 'u'",
        "OutChar 110 'n'",
        "OutChar 116 't'",
        "OutTagEnd 0x201C0000 -1",
        "OutTagBegin 0xA0100000 -15",
    };
    // The field's tags enclose thirteen special characters, one call each; the number 7 itself
    // follows after the closing tag, in OutFieldValue.
    for (int i = 0; i < 13; ++i) lines.push_back("OutSpecialChar 257");
    Append(lines, {
                      "OutTagEnd 0xA0100000 -15",
                      "OutFieldType 2 0 -15",
                      "OutFieldValue 0 0 {7 0 0}",
                      "OutTagEnd 0xA0010004 -1",
                  });
    return lines;
}

// Palette: the slide's two colours, then the master's four (base 2), and the
// checkerboard background in scheme colours 0 and 1 of the master (2 and 3).
Lines SectionStart(const std::vector<std::string> &slideColours, int patternId) {
    // The pattern has to be made before the header, because the header's last value is the
    // identifier that OutPattern returned. The identifiers count on through the run: 1 for the
    // first slide, 2 for the second.
    Lines lines = {"OutPaletteBegin"};
    for (const std::string &colour : slideColours) lines.push_back("OutPaletteEntry " + colour);
    Append(lines, {
                      "OutPaletteEntry 200 0 0",
                      "OutPaletteEntry 0 200 0",
                      "OutPaletteEntry 0 0 200",
                      "OutPaletteEntry 255 255 255",
                      "OutPaletteEnd",
                      "OutPattern 1 40 1 {0 8 8 2 1 1 rows 55 AA 55 AA 55 AA 55 AA} -> " + std::to_string(patternId),
                      "OutGraphicAttr 262 4 {16777218}",
                      "OutGraphicSectionInfo {48 0 0 5760 4320 576 576 268435458 16777219 3 16777218 " +
                          std::to_string(patternId) + "}",
                  });
    return lines;
}

// One entry that turns nothing, sent after an object to undo a rotation. It must stay defined
// above kArcCases, whose initialiser copies it: within one source file such objects are
// constructed in order of definition.
const std::string kIdentityList = "OutGraphicAttr 265 44 {1 1 0 0 0 0 0 0 0 0 0}";

// The master's objects: the frame's style atom draws nothing; the slide
// number box and its text in mode 3; the arc turned by 30 degrees about the
// centre of its extent (2642, 2000, 4887, 3000).
Lines MasterPass(char digit) {
    // The digit is the slide's place in the deck, not its identifier: '1' and '2' for slides 256
    // and 257. It is written once as its code, 49 for '1', and once as the character.
    Lines lines = {
        "OutGraphicAttr 263 4 {1}",
        "OutGraphicAttr 261 4 {13}",
        "OutGraphicObject 259 4 {1}",
        "OutGraphicAttr 257 16 {5 2 2 16777218}",
        "OutGraphicAttr 258 12 {1 0 0}",
        "OutGraphicObject 771 16 {4000 3800 5500 4200}",
        kIdentityList,
        "OutBreak 10 0 -> 0",
        "OutGraphicObject 804 40 {4000 3800 5500 4200 2112 1500 0 0 0 0}",
        "OutGraphicObject 1024 0",
        "OutTextAttr 27 513 0 0",
        "OutTextAttr 88 300 0 0",
        "OutTextAttr 21 0 0 0",
        "OutTabStop {1 0 0 200}",
        "OutTextAttr 23 0 0 0",
        "OutTextAttr 12 2 0 0",
        "OutTextAttr 13 200 0 100",
        "OutTextAttr 14 4 240 0",
        "OutTextAttr 9 144 0 0",
        "OutTextAttr 8 2 1 0",
        "OutTextAttr 8 3 0 0",
        "OutTextAttr 8 4 0 0",
        "OutTextAttr 8 8 0 0",
        "OutTextAttr 8 11 0 0",
        "OutTextAttr 8 10 0 0",
        "OutTextAttr 64 1 0 0",
        "OutFontName 1 \"Arial\"",
        "OutCharSet 0x00030100",
        "OutTextColor 0 0x01000003",
        "OutChar " + std::to_string(static_cast<int>(digit)) + " '" + std::string(1, digit) + "'",
        "OutBreak 1 0 -> 0",
        "OutTextAttr 93 10 0 0",
        "OutGraphicObject 1025 0",
        "OutGraphicObject 805 0",
        "OutBreak 10 0 -> 0",
        "OutGraphicAttr 257 16 {0 30 30 36708368}",
        "OutGraphicAttr 258 12 {0 16777218 0}",
        "OutGraphicAttr 265 44 {1 2 3764 2500 0 0 0 0 0 0 300}",
        "OutGraphicAttr 257 16 {5 1 1 36708368}",
        "OutGraphicObject 790 24 {1000 2000 5000 4000 100 1100}",
        "OutGraphicAttr 257 16 {0 30 30 36708368}",
        "OutGraphicAttr 258 12 {1 16777218 0}",
        "OutGraphicObject 788 24 {1000 2000 5000 4000 100 1100}",
        "OutGraphicAttr 258 12 {0 16777218 0}",
        kIdentityList,
        "OutBreak 10 0 -> 0",
    };
    return lines;
}

// The points go out unscaled in object 787, and object 778 carries the scale as packed pairs:
// 65538000 is 1000 * 65536 + 2000, so 2000 over 1000, and 32770000 is 500 * 65536 + 2000, so 2000
// over 500.
Lines TrianglePass() {
    return {
        "OutGraphicAttr 257 16 {1 5 5 16777219}",
        "OutGraphicAttr 258 12 {0 33619712 0}",
        "OutGraphicObject 778 64 {24 1000 1000 3000 3000 1 60 1000 1000 -1000 -1000 65538000 32770000 0 0 0}",
        "OutGraphicObject 775 8 {2 3}",
        "OutGraphicObject 787 24 {0 0 1000 0 500 500}",
        "OutGraphicObject 776 0",
        "OutGraphicObject 779 0",
        "OutGraphicObject 781 4 {3}",
        "OutBreak 10 0 -> 0",
    };
}

// The picture record's data starts after the headers of the root and document
// containers, the document atom (its header and 44 bytes), the headers of the
// environment and picture list containers and its own: 6 x 16 + 44 bytes.
Lines PictureObject() {
    return {
        "OutTagBegin 0xA0090000 0",
        "OutEmbeddedObject {@0=1184 @8=1 @12=5000 @16=4320 @20=5760 @24=864 @28=576 @36=288 @40=3456 @44=4896 "
        "@128=8 @132=6 @648=140 @652=6} stream=\"PowerPoint Document\"",
        "OutTagEnd 0xA0090000 0",
        "OutObjectInfo 0 0 {@0=1 @4=2 @8=100 @12=200 @76=5760 @80=4320}",
        "OutBreak 10 0 -> 0",
    };
}

Lines ExpectedTrace() {
    Lines lines = {"OutSectionType 7 0 0"};
    Append(lines, Properties());
    Append(lines, SectionStart({"10 20 30", "40 50 60"}, 1));
    Append(lines, MasterPass('1'));
    Append(lines, TrianglePass());
    // Break 3 parts two slides, while break 2 at the end closes the last one.
    lines.push_back("OutBreak 3 0 -> 1");

    // The second section starts without the properties, and its master pass is sent again in full,
    // with a new number.
    lines.push_back("OutSectionType 7 0 0");
    Append(lines, SectionStart({"70 80 90", "100 110 120"}, 2));
    Append(lines, MasterPass('2'));
    Append(lines, TrianglePass());
    Append(lines, PictureObject());
    // The master list that follows the slides ends the document.
    lines.push_back("OutBreak 2 0 -> 1");
    return lines;
}

// The first line where two traces part, with a little context.
std::string FirstDifference(const Lines &actual, const Lines &expected) {
    // The search stops at the shorter length, so a trace that merely ends early is reported at the
    // first line it lacks.
    const size_t common = std::min(actual.size(), expected.size());
    size_t index = 0;
    while (index < common && actual[index] == expected[index]) ++index;
    // Both lengths must match here; otherwise a trace that is just the beginning of the other
    // would pass as identical.
    if (index == common && actual.size() == expected.size()) return "identical";
    std::string report = "first difference at line " + std::to_string(index) + "\n";
    for (size_t i = index; i < index + 3; ++i) {
        report += "  expected: " + (i < expected.size() ? expected[i] : std::string("<none>")) + "\n";
        report += "  actual:   " + (i < actual.size() ? actual[i] : std::string("<none>")) + "\n";
    }
    return report;
}

// ---- Arcs of the master, one at a time ----------------------------------------

struct ArcCase {
    const char *name;
    // The angle is measured at the centre of the ellipse, here (3000, 3000) with radii 2000 and
    // 1000, and is not its parameter. At 10 degrees the edge is about 1915 away, so x is near
    // 4886, close to the extent's 4887; the parametric reading would give about 4970. The centre
    // itself belongs to the extent, hence its bottom edge of 3000.
    int32_t start;
    // A negative sweep runs clockwise, and the trace then gives the smaller angle first: 160 with
    // -1600 goes from 10 to -90 degrees and is sent as -900 100.
    int32_t sweep;
    uint8_t closed;
    uint8_t fillOff;
    // Holds what differs between the cases; the test adds the shared opening lines and the closing
    // breaks itself.
    Lines drawn;  // from the pen to the identity list
};

// The open, filled arc sends its fill in the closed form without a line and
// its line along the open form without a fill; the others need one object.
const ArcCase kArcCases[] = {
    {"ClockwiseOpenFilled",
     160,
     -1600,
     0,
     0,
     {"OutGraphicAttr 257 16 {0 30 30 36708368}", "OutGraphicAttr 258 12 {0 16777218 0}",
      // Running clockwise from 10 to -90 degrees the arc passes the right end
      // of the ellipse: extent (3000, 2668, 5000, 4000).
      "OutGraphicAttr 265 44 {1 2 4000 3334 0 0 0 0 0 0 300}", "OutGraphicAttr 257 16 {5 1 1 36708368}",
      "OutGraphicObject 790 24 {1000 2000 5000 4000 -900 100}", "OutGraphicAttr 257 16 {0 30 30 36708368}",
      "OutGraphicAttr 258 12 {1 16777218 0}", "OutGraphicObject 788 24 {1000 2000 5000 4000 -900 100}",
      "OutGraphicAttr 258 12 {0 16777218 0}", kIdentityList}},
    {"FromZeroClosed",
     0,
     1600,
     1,
     0,
     {"OutGraphicAttr 257 16 {0 30 30 36708368}", "OutGraphicAttr 258 12 {0 16777218 0}",
      // Extent (2825, 2000, 5000, 3000).
      "OutGraphicAttr 265 44 {1 2 3912 2500 0 0 0 0 0 0 300}",
      "OutGraphicObject 790 24 {1000 2000 5000 4000 0 1000}", kIdentityList}},
    {"OpenWithoutFill",
     160,
     1600,
     0,
     1,
     {"OutGraphicAttr 257 16 {0 30 30 36708368}", "OutGraphicAttr 258 12 {1 0 0}",
      "OutGraphicAttr 265 44 {1 2 3764 2500 0 0 0 0 0 0 300}",
      "OutGraphicObject 788 24 {1000 2000 5000 4000 100 1100}", kIdentityList}},
    {"ClosedWithoutFill",
     160,
     1600,
     1,
     1,
     {"OutGraphicAttr 257 16 {0 30 30 36708368}", "OutGraphicAttr 258 12 {1 0 0}",
      "OutGraphicAttr 265 44 {1 2 3764 2500 0 0 0 0 0 0 300}",
      "OutGraphicObject 790 24 {1000 2000 5000 4000 100 1100}", kIdentityList}},
};

// One slide, its master holding the arc alone.
writer::DocumentPlan ArcDeck(const ArcCase &arcCase) {
    using namespace writer;
    DocumentPlan deck;
    SlidePlan master;
    master.identifier = kMasterId;
    // One colour is enough, as the arc uses only scheme index 0.
    master.colours = {{1, 2, 3}};
    ArcItem arc;
    arc.arc = {.box = {1000, 2000, 5000, 4000},
               .start = arcCase.start,
               .sweep = arcCase.sweep,
               .rotation = 480,
               .closed = arcCase.closed};
    arc.style.lineWidthIndex = 3;
    arc.style.lineColour = kExplicitLine;
    arc.style.fillOff = arcCase.fillOff;
    arc.style.fillKind = kSolidFill;
    arc.style.fillColour1 = kSchemeColour0;
    master.content.push_back(arc);
    deck.master = master;
    SlidePlan slide;
    slide.identifier = kFirstSlideId;
    slide.masterIdentifier = kMasterId;
    // Two colours, as in the full deck, keep the palette base at 2, so the arc's fill is 16777218
    // here too.
    slide.colours = {{10, 20, 30}, {40, 50, 60}};
    deck.slides.push_back(slide);
    deck.documentEndAtom = true;
    return deck;
}

Lines ReadLines(const Lines &all) {
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    const auto header = std::find_if(all.begin(), all.end(), [](const std::string &line) {
        return line.rfind("OutGraphicSectionInfo", 0) == 0;
    });
    // Without a header the result is empty, so the comparison fails with a readable report and no
    // iterator is moved past the end.
    return header == all.end() ? Lines{} : Lines(header + 1, all.end());
}

TEST(ExpectedArcTest, EachArcFormIsTurnedAboutItsExtentAndDrawnInItsForm) {
    for (const ArcCase &arcCase : kArcCases) {
        // The byte order changes only how the streams are stored, so both runs are held to the
        // same lines.
        for (ByteOrder order : {ByteOrder::kLittle, ByteOrder::kBig}) {
            SCOPED_TRACE(std::string(arcCase.name) + (order == ByteOrder::kLittle ? " little" : " big"));
            const Lines all = testing::PullStreams(writer::BuildStreamSet(ArcDeck(arcCase), order)).Lines();
            // The same three lines open the full deck's master pass; they come before the first
            // object drawn.
            Lines expected = {"OutGraphicAttr 263 4 {1}", "OutGraphicAttr 261 4 {13}", "OutGraphicObject 259 4 {1}"};
            Append(expected, arcCase.drawn);
            // The first break ends the arc and the second the document, this being a deck of one
            // slide.
            Append(expected, {"OutBreak 10 0 -> 0", "OutBreak 2 0 -> 1"});
            const Lines actual = ReadLines(all);
            EXPECT_EQ(actual, expected) << FirstDifference(actual, expected);
        }
    }
}

class ExpectedDeckTest : public ::testing::TestWithParam<ByteOrder> {};

TEST_P(ExpectedDeckTest, WholeRunMatchesTheTraceWorkedOutByHand) {
    // The result below is a reference into this object, which therefore has to outlive it.
    const testing::PulledDocument pulled = testing::PullStreams(writer::BuildStreamSet(Deck(), GetParam()));
    const RunResult &result = pulled.result;

    // These checks do not stop the test, so a wrong status still comes with the first differing
    // line of the trace.
    EXPECT_EQ(result.openStatus, 0);
    EXPECT_EQ(result.sections, 2);
    EXPECT_TRUE(result.slidesOver);
    EXPECT_FALSE(result.callLimitReached);
    const Lines actual = pulled.Lines();
    const Lines expected = ExpectedTrace();
    EXPECT_EQ(actual, expected) << FirstDifference(actual, expected);
}

// Runs the test once for each byte order; a parameterised test has no cases until it is
// instantiated.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ExpectedDeckTest, testing::kBothByteOrders, testing::ByteOrderName);

}  // namespace
}  // namespace ppt95::host
