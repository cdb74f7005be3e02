// One slide with a styled shape and a two-paragraph text frame, checked call
// by call against a trace worked out by hand from the document's values: the
// section start (section type, palette, header) and the whole content read
// (graphic state, shape, text frame with ruler, tab stops, paragraph and
// character attributes, bullet, characters, frame end, breaks).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "host/memory_file.h"
#include "host/recording_host.h"
#include "host/session.h"
#include "host/writer/presentation.h"
#include "host/writer/property_set_writer.h"

namespace ppt95::host {
namespace {

namespace w = ppt95::writer;

using Lines = std::vector<std::string>;

// ---- The document -----------------------------------------------------------

constexpr uint32_t kMasterIdentifier = 0x80000001;
constexpr uint32_t kSlideIdentifier = 256;
constexpr uint32_t kBoxPrimitiveKind = 4095;
constexpr int32_t kShapeRotation = 480;  // 30 degrees, sent as 300 tenths
constexpr uint8_t kJapaneseCharSet = 128;
constexpr uint8_t kDashed = 2;
constexpr uint8_t kWidthIndex = 3;
constexpr uint8_t kSolidFill = 1;
constexpr uint32_t kTextBoxCode = 3;
// Flags value 1 is (w >> 2) & 3 = 0, flags value 4 is (d >> 4) & 15 = 1;
// the other bits are set to show that only those two count.
constexpr uint16_t kTextFlagsWord = 0x0003;
constexpr uint32_t kTextFlagsDword = 0x0015;

// Colour references: scheme index in bits 24-31, 255 for an explicit colour.
constexpr uint32_t kSchemeColour1 = 0x01000000;
constexpr uint32_t kSchemeColour2 = 0x02000000;
constexpr uint32_t kExplicitBlue = 0xFF336699;
constexpr uint32_t kExplicitGreen = 0xFF00FF00;

w::RulerPlan MakeRuler() {
    w::RulerPlan ruler;
    ruler.ruler.levels = {{{360, 120}, {900, 300}, {0, 0}, {0, 0}, {0, 0}}};
    ruler.ruler.values = {11, 222};
    ruler.ruler.tabStopCount = 3;
    ruler.tabStops = {{.position = 1000, .kind = 0}, {.position = 2000, .kind = 2}, {.position = 3000, .kind = 5}};
    return ruler;
}

// "Ab<tab>c" and "Xy": character runs of 3 and 4 (the change at 'c'),
// paragraph runs of 5 and 2.
w::TextPlan MakeTextFrame() {
    w::TextPlan text;
    text.flags = {.w = kTextFlagsWord, .d = kTextFlagsDword};
    text.box.boxCode = kTextBoxCode;
    text.box.value16 = 77;
    text.box.rect = {100, 200, 1100, 700};
    text.ruler = 0;
    text.characters = w::CharacterBytes("Ab\tc\rXy");

    w::CharacterRunEntry first;
    first.charCount = 3;
    first.fontRef = 1;  // the Japanese font
    first.altFontRef = 0;
    first.fontSize = 20;
    first.styleBits = 0x0004;
    first.textColour = kSchemeColour1;
    first.baselineShift = -10;
    first.attr64Value = 7;

    w::CharacterRunEntry second;
    second.charCount = 4;
    second.fontRef = 0;
    second.altFontRef = -5;  // font 2
    second.fontSize = 28;
    second.styleBits = 0x0013;  // bold, italic and bit 4
    second.textColour = kExplicitGreen;
    second.baselineShift = 30;
    second.attr64Value = 9;
    text.characterRuns = {first, second};

    w::ParagraphRunEntry plain;
    plain.charCount = 5;
    plain.level = 0;
    plain.alignment = 2;
    plain.lineSpacing = 100;
    plain.spaceBefore = 50;
    plain.spaceAfter = -20;

    w::ParagraphRunEntry bulleted;
    bulleted.charCount = 2;
    bulleted.hasBullet = 1;
    bulleted.bulletHasFont = 1;
    bulleted.bulletHasColour = 1;
    bulleted.bulletHasSize = 1;
    bulleted.bulletColour = kSchemeColour2;
    bulleted.bulletChar = 0x2022;
    bulleted.bulletFont = 2;     // not used: the reference below is not 2
    bulleted.bulletFontRef = 3;  // font 0
    bulleted.bulletSize = 75;
    bulleted.level = 0x101;  // only the low byte selects the ruler pair
    bulleted.alignment = 3;
    bulleted.lineSpacing = -24;
    bulleted.spaceBefore = 10;
    bulleted.spaceAfter = 30;
    text.paragraphRuns = {plain, bulleted};
    return text;
}

w::ShapeItem MakeShape() {
    w::ShapeItem shape;
    shape.object.kind = kBoxPrimitiveKind;
    shape.object.box = {1000, 2000, 5000, 4000};
    shape.object.rotation = kShapeRotation;
    shape.object.textRotation = 0;
    shape.style.lineDash = kDashed;
    shape.style.lineWidthIndex = kWidthIndex;
    shape.style.lineColour = kSchemeColour2;
    shape.style.fillKind = kSolidFill;
    shape.style.fillColour1 = kExplicitBlue;
    shape.style.fillColour2 = kSchemeColour1;  // a solid fill ignores it
    shape.text = MakeTextFrame();
    return shape;
}

w::DocumentPlan MakeDocument() {
    w::DocumentPlan doc;
    doc.environment.fonts = {w::FontPlan{"Arial", 0}, w::FontPlan{"MS Mincho", kJapaneseCharSet},
                             w::FontPlan{"Times New Roman", 0}};
    doc.environment.rulers = {MakeRuler()};
    // Saved documents close their document container with this atom, so the
    // master list is not the stream's last record.
    doc.documentEndAtom = true;

    w::SlidePlan master;
    master.identifier = kMasterIdentifier;
    master.colours = {{1, 2, 3}, {4, 5, 6}};
    doc.master = master;

    w::SlidePlan slide;
    slide.identifier = kSlideIdentifier;
    slide.masterIdentifier = kMasterIdentifier;
    slide.slideAtom.followMasterObjects = 0;
    slide.slideAtom.followMasterScheme = 1;
    slide.slideAtom.followMasterBackground = 0;
    slide.colours = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    slide.frameStyle.fillKind = kSolidFill;
    slide.frameStyle.fillColour1 = kSchemeColour1;
    slide.content = {MakeShape()};
    doc.slides = {slide};
    return doc;
}

// ---- The expected trace --------------------------------------------------------
//
// Colours: the slide has 3 colours and the master 2, so scheme indexes 0 to 2
// are palette entries; with no second master its palette base is 0, and with
// the master's objects not followed, scheme index i resolves to 0x01000000 + i.

Lines ExpectedSectionStart() {
    return {
        "OutSectionType 7 0 0",
        "OutPaletteBegin",
        "OutPaletteEntry 10 20 30",
        "OutPaletteEntry 40 50 60",
        "OutPaletteEntry 70 80 90",
        "OutPaletteEntry 1 2 3",
        "OutPaletteEntry 4 5 6",
        "OutPaletteEnd",
        // Size, frame box, 576 units per inch both ways, flags 0x10000002,
        // background colour (the solid fill returns reference 0, scheme index
        // 0), brush: solid, scheme colour 1, no identifier.
        "OutGraphicSectionInfo {48 0 0 5760 4320 576 576 268435458 16777216 0 16777217 0}",
    };
}

Lines ExpectedShape() {
    return {
        // Pen: dash, width index 3 = 30 twice, scheme colour 2.
        "OutGraphicAttr 257 16 {1 30 30 16777218}",
        // Brush: solid, explicit 0x336699 as 0x02336699.
        "OutGraphicAttr 258 12 {0 36923033 0}",
        // One rotation entry about the centre (3000, 3000): 480 / 16 * 10.
        "OutGraphicAttr 265 44 {1 2 3000 3000 0 0 0 0 0 0 300}",
        "OutGraphicObject 771 16 {1000 2000 5000 4000}",
        "OutGraphicAttr 265 44 {1 1 0 0 0 0 0 0 0 0 0}",
        "OutBreak 10 0 -> 0",
    };
}

Lines ExpectedFrameStart() {
    return {
        // The rotation set by the shape is dropped: its text is not rotated.
        // Switches 0x04 + 0x40 + 0x800; width 1000.
        "OutGraphicObject 804 40 {100 200 1100 700 2116 1000 0 0 0 0}",
        "OutGraphicObject 1024 0",
        "OutTextAttr 27 513 0 0",
        "OutTextAttr 88 222 0 0",
        "OutTextAttr 21 0 0 0",
        "OutTabStop {1 0 0 360}",   // level 0 starts at 360
        "OutTabStop {4 46 0 1000}",  // stored kind 0
        "OutTabStop {3 0 0 2000}",   // stored kind 2
        "OutTabStop {1 0 0 3000}",   // stored kind 5
        "OutTextAttr 23 0 0 0",
    };
}

Lines ExpectedFirstParagraphAttributes() {
    return {
        "OutTextAttr 12 2 0 0",
        "OutTextAttr 13 360 0 120",
        "OutTextAttr 14 4 240 0",  // 240 * 100 / 100
        "OutTextAttr 98 2 0 0",    // first run of the frame: space before not sent
        "OutTextAttr 99 1 150 0",  // -75 * -20 / 10
    };
}

Lines ExpectedFirstRunAttributes() {
    return {
        "OutTextAttr 9 160 0 0",
        "OutTextAttr 8 2 0 0",
        "OutTextAttr 8 3 0 0",
        "OutTextAttr 8 4 1 0",
        "OutTextAttr 8 8 0 0",
        "OutTextAttr 8 11 0 0",
        "OutTextAttr 8 10 1 0",  // lowered
        "OutTextAttr 64 1 7 0",
        "OutFontName 1 \"MS Mincho\"",
        "OutCharSet 0x13A40000",
        "OutTextColor 0 0x01000001",
    };
}

Lines ExpectedSecondRunAttributes() {
    return {
        "OutTextAttr 9 224 0 0",
        "OutTextAttr 8 2 1 0",
        "OutTextAttr 8 3 1 0",
        "OutTextAttr 8 4 0 0",
        "OutTextAttr 8 8 1 0",
        "OutTextAttr 8 11 1 0",  // raised
        "OutTextAttr 8 10 0 0",
        "OutTextAttr 64 1 9 0",
        "OutFontName 1 \"Times New Roman\"",
        "OutCharSet 0x00030100",
        "OutTextColor 0 0x0200FF00",
    };
}

Lines ExpectedSecondParagraphAttributes() {
    return {
        "OutTextAttr 12 4 0 0",
        "OutTextAttr 13 900 0 300",  // ruler pair 1
        "OutTextAttr 14 3 180 0",    // -75 * -24 / 10
        "OutTextAttr 98 2 24 0",     // after a paragraph end: 240 * 10 / 100
        "OutTextAttr 99 2 72 0",     // 240 * 30 / 100
        "OutTagBegin 0xA0120000 0",
        "OutTextAttr 9 168 0 0",  // 28 * 75 * 8 / 100
        "OutTextAttr 8 2 0 0",
        "OutTextAttr 8 3 0 0",
        "OutTextAttr 8 8 1 0",
        "OutTextAttr 8 4 0 0",
        "OutFontName 1 \"Arial\"",
        "OutCharSet 0x00030100",
        "OutTextColor 0 0x01000002",
        "OutTextAttr 31 10 0 0",
        "OutTagEnd 0xA0120000 -1",
        // Character 0x2022, indent 900 - 300, bullet number 0.
        "OutBulletInfo 10 0 {0 8226 0 0 600 0 0 0 8}",
        "OutTextAttr 93 10 0 1",
    };
}

Lines ExpectedRead() {
    Lines lines = {
        "OutGraphicAttr 263 4 {1}",
        "OutGraphicAttr 261 4 {13}",
        "OutGraphicObject 259 4 {1}",
    };
    auto append = [&lines](const Lines &more) { lines.insert(lines.end(), more.begin(), more.end()); };
    append(ExpectedShape());
    append(ExpectedFrameStart());
    append(ExpectedFirstParagraphAttributes());
    append(ExpectedFirstRunAttributes());
    append({"OutChar 65 'A'", "OutChar 98 'b'", "OutSpecialChar 1"});
    append(ExpectedSecondRunAttributes());
    append({"OutChar 99 'c'", "OutBreak 1 0 -> 0", "OutTextAttr 93 10 0 0"});
    append(ExpectedSecondParagraphAttributes());
    // The bullet makes the character attributes follow again.
    append(ExpectedSecondRunAttributes());
    append({"OutChar 88 'X'", "OutChar 121 'y'"});
    append({
        "OutBreak 1 0 -> 0",
        "OutTextAttr 93 10 0 0",
        "OutGraphicObject 1025 0",
        "OutGraphicObject 805 0",
        "OutBreak 10 0 -> 0",
        // The master container after the slide list ends the slides.
        "OutBreak 2 0 -> 1",
    });
    return lines;
}

// ---- The runs ------------------------------------------------------------------

enum class FileKind { kDocumentStream, kCompound };

std::unique_ptr<MemoryFile> MakeFile(const w::DocumentPlan &doc, w::ByteOrder order, FileKind kind) {
    if (kind == FileKind::kDocumentStream) return MemoryFile::Stream(w::BuildDocumentStream(doc, order));
    return MemoryFile::Container(w::BuildStreamSet(doc, order));
}

void ExpectSameLines(const Lines &actual, const Lines &expected) {
    for (size_t index = 0; index < std::max(actual.size(), expected.size()); ++index) {
        const std::string got = index < actual.size() ? actual[index] : "<none>";
        const std::string want = index < expected.size() ? expected[index] : "<none>";
        EXPECT_EQ(got, want) << "line " << index;
    }
}

class ExpectedTextTest : public testing::TestWithParam<std::tuple<w::ByteOrder, FileKind>> {};

TEST_P(ExpectedTextTest, SectionStartAndContentGiveTheWorkedOutTrace) {
    const auto [order, kind] = GetParam();
    auto file = MakeFile(MakeDocument(), order, kind);
    RecordingHost host;
    FilterSession session(host);

    ASSERT_EQ(session.Open(file->file()), VwStatusOk);
    EXPECT_TRUE(host.Lines().empty());

    ASSERT_EQ(session.Section(), VwStatusOk);
    ExpectSameLines(host.Lines(), ExpectedSectionStart());
    // Both property streams are asked for, by name, from the host's file;
    // neither exists, and nothing is sent for them.
    std::vector<std::string> opened = {w::kSummaryStreamName, w::kDocumentSummaryStreamName};
    if (kind == FileKind::kCompound) opened.insert(opened.begin(), w::kDocumentStreamName);
    EXPECT_EQ(file->counts().openedNames, opened);

    host.Clear();
    EXPECT_EQ(session.Read(), VwStatusOk);
    ExpectSameLines(host.Lines(), ExpectedRead());
}

std::string CaseName(const testing::TestParamInfo<ExpectedTextTest::ParamType> &info) {
    const auto [order, kind] = info.param;
    return std::string(order == w::ByteOrder::kLittle ? "Little" : "Big") +
           (kind == FileKind::kDocumentStream ? "Stream" : "Compound");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ExpectedTextTest,
                         testing::Combine(testing::Values(w::ByteOrder::kLittle, w::ByteOrder::kBig),
                                          testing::Values(FileKind::kDocumentStream, FileKind::kCompound)),
                         CaseName);

}  // namespace
}  // namespace ppt95::host
