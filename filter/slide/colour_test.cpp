/*
 * Checks colour resolution, channel tinting, gradient codes and each fill path except kind 7
 * against a recording host. A test sets fields of the document and resume state through the
 * fixture, makes the call, then compares the brush, the returned reference and the calls the host
 * recorded, often as whole trace lines so that their order counts too. Several tests run more than
 * one fill on the same instance on purpose, because picture numbers, frame numbers and host
 * identifiers carry over from one fill to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/record.h"
#include "slide/colour.h"
#include "slide/fill_patterns.h"
#include "slide/gradient.h"
#include "slide/slide_fixture.h"

namespace ppt95 {
namespace {

using testing::Copy;
using testing::SlideFixture;
using TraceLines = std::vector<std::string>;

class ColourTest : public SlideFixture {};

// One call of ResolveColour together with the four state fields it reads, in the column order of
// the table below.
struct ColourCase {
    uint32_t reference;
    uint32_t selector;
    uint16_t slideColourCount;
    uint8_t followMasterObjects;
    uint16_t firstBase;
    uint16_t secondBase;
    uint32_t expected;
};

// The first three rows resolve index 5 in three ways: plus the first base 8 it is 0x0D, unshifted
// it is 0x05, and plus the second base 16 it is 0x15. The rows with 0xFF on top show that an
// explicit colour ignores the selector, even the unknown 7.
TEST_F(ColourTest, ResolveColourCases) {
    const ColourCase cases[] = {
        {0x05000000, kFirstMasterScheme, 8, 0, 8, 16, 0x0100000D},
        {0x05000000, kSlideScheme, 8, 1, 8, 16, 0x01000005},
        {0x05000000, kSlideScheme, 8, 0, 8, 16, 0x01000015},
        {0x03000000, kSecondMasterScheme, 8, 1, 8, 16, 0x01000013},
        {0xFF3366CC, kSlideScheme, 8, 1, 8, 16, 0x023366CC},
        {0xFF3366CC, kFirstMasterScheme, 8, 1, 8, 16, 0x023366CC},
        {0xFF3366CC, kSecondMasterScheme, 8, 1, 8, 16, 0x023366CC},
        {0xFF3366CC, 7, 8, 1, 8, 16, 0x023366CC},
        // the first index past the slide's colours is explicit
        {0x08123456, kFirstMasterScheme, 8, 1, 8, 16, 0x02123456},
        // palette indexes wrap at 256
        {0x0A000000, kFirstMasterScheme, 16, 1, 250, 16, 0x01000004},
        {0x0A000000, kSecondMasterScheme, 16, 1, 8, 250, 0x01000004},
        {0x0A000000, kSlideScheme, 16, 0, 8, 250, 0x01000004},
        // no scheme colour without a known selector
        {0x02000000, 3, 8, 1, 8, 16, 0},
        // nothing is a scheme colour before a palette was sent
        {0x00000000, kSlideScheme, 0, 1, 0, 0, 0x02000000},
    };
    for (const ColourCase &c : cases) {
        // All four fields are written on each pass, so no row depends on the one before it.
        doc().SlideColourCount = c.slideColourCount;
        resume().FollowMasterObjects = c.followMasterObjects;
        resume().FirstMasterPaletteBase = c.firstBase;
        resume().SecondMasterPaletteBase = c.secondBase;
        EXPECT_EQ(ResolveColour(instance(), c.reference, c.selector), c.expected)
            << std::hex << "reference 0x" << c.reference << " selector " << c.selector;
    }
}

// Amount 2 gives a factor of 133, so 200 becomes 200 * 133 / 255 = 104. At 8 the factor truncates
// to 0, which turns any channel black when darkening and full when lightening. From 0, lightening
// by 1 yields exactly 255 - 177 = 78.
TEST(TintChannel, DarkensAndLightens) {
    struct Case {
        int channel, amount, expected;
    };
    const Case cases[] = {
        {200, 0, 200},   {200, 1, 138}, {200, -1, 217}, {200, 2, 104}, {200, 8, 0},
        {200, -8, 255},  {0, -1, 78},   {255, 1, 177},  // e itself when darkening full intensity
        {100, 127, 255},                                // far beyond the channel: clamped high
        {100, -128, 0},                                 // and low
        {255, -128, 255},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TintChannel(c.channel, c.amount), c.expected) << c.channel << " by " << c.amount;
    }
}

// The expected gradient fields for the low part of a fill code; `swap` tells whether the two
// colour references come back exchanged.
struct ShadingCase {
    uint32_t code;
    uint32_t kind, focusX, focusY, angle;
    bool swap;
};

// Every code of the shading table, and codes that keep the preliminary values.
constexpr ShadingCase kShadingCases[] = {
    {1, 0, 0, 0, 180, false},     {2, 0, 0, 0, 270, false},     {3, 0, 0, 0, 225, false},
    {4, 0, 0, 0, 315, false},     {257, 0, 0, 0, 0, false},     {258, 0, 0, 0, 90, false},
    {259, 0, 0, 0, 45, false},    {260, 0, 0, 0, 135, false},   {513, 0, 50, 0, 0, false},
    {514, 0, 50, 0, 90, false},   {515, 0, 50, 0, 45, false},   {516, 0, 50, 0, 135, false},
    {769, 0, 50, 0, 180, true},   {770, 0, 50, 0, 270, true},   {771, 0, 50, 0, 225, true},
    {772, 0, 50, 0, 315, true},   {5, 2, 0, 0, 0, true},        {6, 2, 50, 50, 0, false},
    {7, 2, 50, 50, 0, true},      {261, 2, 100, 0, 0, true},    {262, 2, 50, 50, 0, true},
    {263, 2, 50, 50, 0, false},   {517, 2, 0, 100, 0, true},    {773, 2, 100, 100, 0, true},
    {0, 0, 0, 0, 0, false},       {264, 2, 0, 0, 0, false},     {512, 0, 50, 0, 0, false},
    {768, 0, 50, 0, 0, true},     {0x0F05, 2, 50, 0, 0, false},  // bits 8-11 above 0x300: focus only
    {0x1001, 0, 0, 0, 180, false},                                 // bits 12-15 do not count
};

TEST_F(ColourTest, EveryShadingCodeGivesItsGradientAndSwap) {
    // The two references differ in every colour byte, so an exchange cannot go unnoticed.
    constexpr uint32_t kFirst = 0xFF010203;
    constexpr uint32_t kSecond = 0xFF040506;
    for (const ShadingCase &c : kShadingCases) {
        // Dropping the earlier calls lets the count below demand exactly one gradient per code.
        host().Clear();
        StyleAtom style{};
        style.FillCode = 0x01000000 | c.code;  // two-colour: the colours are taken as they are
        style.FillColour1 = kFirst;
        style.FillColour2 = kSecond;
        uint32_t first = 0;
        uint32_t second = 0;
        const uint32_t identifier = SendGradient(instance(), style, second, first);
        const std::vector<host::Call> gradients = CallsOf(OutGradient);
        // This has to be an ASSERT, since the next line indexes the first element.
        ASSERT_EQ(gradients.size(), 1u) << c.code;
        const host::Call &call = gradients[0];
        EXPECT_EQ(identifier, call.answer);
        // The gradient is read back as 32-bit words by byte offset: kind, the two focus values,
        // the angle, and a last word that stays 0 for every code.
        EXPECT_EQ(call.Word(0), static_cast<int32_t>(c.kind)) << "code " << c.code;
        EXPECT_EQ(call.Word(4), static_cast<int32_t>(c.focusX)) << "code " << c.code;
        EXPECT_EQ(call.Word(8), static_cast<int32_t>(c.focusY)) << "code " << c.code;
        EXPECT_EQ(call.Word(12), static_cast<int32_t>(c.angle)) << "code " << c.code;
        EXPECT_EQ(call.Word(16), 0);
        EXPECT_EQ(first, c.swap ? kSecond : kFirst) << "code " << c.code;
        EXPECT_EQ(second, c.swap ? kFirst : kSecond) << "code " << c.code;
    }
}

// With a zero top byte in the code, the second colour is computed from the first, and bits 16-23
// hold the tint as a signed byte: 0x01 is 1, 0xFF is -1, 0x08 is 8. Red is the low byte of a
// reference, so entry (12, 13, 14) comes out as 0xFF0E0D0C.
TEST_F(ColourTest, OneColourShadingTintsTheFirstColour) {
    SetSlideColours(8, 10);  // entry 2 is (12, 13, 14)
    doc().SlideColourCount = 8;
    Handle first = ColourBlock(8, 100);  // entry 2 is (102, 103, 104)
    doc().FirstMasterColours = first;
    struct Case {
        uint32_t code, colour, selector, expectedSecond;
    };
    const Case cases[] = {
        // amount 0: the explicit form of the scheme colour's own channels
        {0x00000001, 0x02000000, kSlideScheme, 0xFF0E0D0C},
        {0x00000001, 0x02000000, kFirstMasterScheme, 0xFF686766},
        // the second master's table is absent: the reference's own bits
        {0x00000001, 0x02112233, kSecondMasterScheme, 0xFF112233},
        // explicit colours tint their own channels: 200 by 1 is 138, by -1 217
        {0x00010001, 0xFFC8C8C8, kSlideScheme, 0xFF8A8A8A},
        {0x00FF0001, 0xFFC8C8C8, kSlideScheme, 0xFFD9D9D9},
        {0x00080001, 0xFFC8C8C8, kSlideScheme, 0xFF000000},
        // a scheme index that the slide's table does not hold: the bits
        {0x00000001, 0x07405060, kSlideScheme, 0xFF405060},
    };
    for (const Case &c : cases) {
        // Only the last row gets a four-entry table, which puts its index 7 out of reach; the
        // other rows get all eight entries back.
        SetSlideColours(c.colour == 0x07405060 ? 4 : 8, 10);
        resume().SchemeSelector = c.selector;
        StyleAtom style{};
        style.FillCode = c.code;
        style.FillColour1 = c.colour;
        // A value that no row expects: it would show up in the result if the style's own second
        // colour were used.
        style.FillColour2 = 0x12345678;
        uint32_t firstColour = 0;
        uint32_t secondColour = 0;
        SendGradient(instance(), style, secondColour, firstColour);
        // The low part of each code is 1, which does not swap, so the first reference returns
        // unchanged.
        EXPECT_EQ(firstColour, c.colour);
        EXPECT_EQ(secondColour, c.expectedSecond) << std::hex << "code 0x" << c.code << " colour 0x" << c.colour;
    }
}

// ---- ResolveFill ----------------------------------------------------------------

class FillTest : public SlideFixture {
protected:
    // The bases are set although the slide follows its master's objects, so a base added by
    // mistake would show in the colours. Pattern identifiers count up from 41 and gradient
    // identifiers from 71.
    FillTest() {
        doc().SlideColourCount = 8;
        resume().FollowMasterObjects = 1;
        resume().FirstMasterPaletteBase = 8;
        resume().SecondMasterPaletteBase = 16;
        host().SetFirstIdentifiers(41, 71);
    }

    // By default the first colour is scheme entry 3, which resolves to 0x01000003 (16777219 in the
    // traces), and the second is an explicit colour.
    static StyleAtom Style(uint8_t kind, uint32_t code, uint32_t colour1 = 0x03000000, uint32_t colour2 = 0xFF102030) {
        StyleAtom style{};
        style.FillKind = kind;
        style.FillCode = code;
        style.FillColour1 = colour1;
        style.FillColour2 = colour2;
        return style;
    }

    // Nonzero start values make a cleared field distinguishable from an untouched one.
    BrushRecord brush{99, 98, 97};
};

// No fill whatever the kind; an unknown kind leaves the brush style as it was.
TEST_F(FillTest, FillsThatSendNothing) {
    struct Case {
        uint8_t fillOff, kind;
        uint32_t brushStyle;
    };
    // In the first four rows FillOff wins over a valid kind. The last three have kinds without a
    // case, so the style stays 99 while colour and identifier are still cleared.
    const Case cases[] = {{1, 1, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}, {0, 0, 99}, {0, 8, 99}, {0, 255, 99}};
    for (const Case &c : cases) {
        // Without this reset the unknown kinds would find the style left by the rows before them.
        brush = BrushRecord{99, 98, 97};
        StyleAtom style = Style(c.kind, 2);
        style.FillOff = c.fillOff;
        EXPECT_EQ(ResolveFill(instance(), brush, style, kDrawing, 0), 0u) << int{c.kind};
        EXPECT_EQ(brush.Style, c.brushStyle) << int{c.kind};
        EXPECT_EQ(brush.Colour, 0u);
        EXPECT_EQ(brush.Identifier, 0u);
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FillTest, SolidAndKindTwoSendNothing) {
    StyleAtom solid = Style(1, 0, 0x02000000);
    EXPECT_EQ(ResolveFill(instance(), brush, solid, kDrawing, 0), 0u);
    EXPECT_EQ(brush.Style, 0u);
    EXPECT_EQ(brush.Colour, 0x01000002u);
    EXPECT_EQ(brush.Identifier, 0u);
    StyleAtom two = Style(2, 0);
    EXPECT_EQ(ResolveFill(instance(), brush, two, kDrawing, 0), 0u);
    EXPECT_EQ(brush.Style, 7u);
    // The solid fill above left a colour in this brush, so 0 here shows that each call clears it.
    EXPECT_EQ(brush.Colour, 0u);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FillTest, SolidUsesTheSchemeInForce) {
    resume().SchemeSelector = kFirstMasterScheme;
    StyleAtom solid = Style(1, 0, 0x02000000);
    ResolveFill(instance(), brush, solid, kDrawing, 0);
    // Index 2 plus the first master's base 8 is palette entry 10.
    EXPECT_EQ(brush.Colour, 0x0100000Au);
}

TEST_F(FillTest, PatternAtTheSectionStartSendsNoModes) {
    StyleAtom style = Style(4, 11);
    // The second colour comes back as the raw reference 0xFF102030, not in its host form
    // 0x02102030.
    EXPECT_EQ(ResolveFill(instance(), brush, style, kSectionStart, 0), 0xFF102030u);
    EXPECT_EQ(Lines(), (TraceLines{"OutPattern 1 40 1 {0 8 8 2 1 1 rows FF 00 FF 00 FF 00 FF 00} -> 41",
                              "OutGraphicAttr 262 4 {16777219}"}));
    EXPECT_EQ(brush.Style, 3u);
    EXPECT_EQ(brush.Colour, 0x01000003u);
    EXPECT_EQ(brush.Identifier, 41u);
}

TEST_F(FillTest, PatternWhileDrawingSendsBackgroundModeAndColour) {
    // Starting from mode 1 makes the opaque mode 2 a real change, both in the trace and in the
    // stored value.
    doc().BackModeValue = 1;
    // 37 is the last valid pattern index. The second colour is scheme entry 1, sent as 0x01000001
    // (16777217), and since it has been sent the function returns 0.
    StyleAtom style = Style(4, 37, 0x03000000, 0x01000000);
    EXPECT_EQ(ResolveFill(instance(), brush, style, kDrawing, 0), 0u);
    EXPECT_EQ(Lines(), (TraceLines{"OutPattern 1 40 1 {0 8 8 2 1 1 rows 7F BE DD EB F7 EB DD BE} -> 41",
                              "OutGraphicAttr 262 4 {16777219}", "OutGraphicAttr 263 4 {2}",
                              "OutGraphicAttr 264 4 {16777217}"}));
    EXPECT_EQ(doc().BackModeValue, 2u);
}

TEST_F(FillTest, TransparentPatternIsTheCheckerboard) {
    // The code 20 is a valid pattern of its own, so the rows in the trace show that kind 3 really
    // replaces it.
    StyleAtom style = Style(3, 20);
    EXPECT_EQ(ResolveFill(instance(), brush, style, kDrawing, 0), 0u);
    EXPECT_EQ(Copy(style.FillCode), 6u);  // changed in place
    // The background is explicit white, 0x02FFFFFF (50331647), and the style's second colour is
    // not sent. Draw mode, back mode and background colour must follow in this order.
    EXPECT_EQ(Lines(), (TraceLines{"OutPattern 1 40 1 {0 8 8 2 1 1 rows 55 AA 55 AA 55 AA 55 AA} -> 41",
                              "OutGraphicAttr 262 4 {16777219}", "OutGraphicAttr 261 4 {9}",
                              "OutGraphicAttr 263 4 {1}", "OutGraphicAttr 264 4 {50331647}"}));
    EXPECT_EQ(doc().DrawModeValue, 9u);
    EXPECT_EQ(doc().BackModeValue, 1u);
    EXPECT_EQ(brush.Identifier, 41u);

    host().Clear();
    StyleAtom atStart = Style(3, 0);
    EXPECT_EQ(ResolveFill(instance(), brush, atStart, kSectionStart, 0), 0xFF102030u);
    // Just the pattern and its foreground: the section start leaves out the modes and the
    // background for kind 3 too.
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(FillTest, PatternRowsKeepAZeroHighByte) {
    struct Case {
        uint32_t index;
        PatternRows rows;
    };
    const Case cases[] = {
        {0, {0x00, 0x04, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00}},
        {16, {0x27, 0x39, 0xF9, 0x9F, 0x9F, 0x72, 0x72, 0xE7}},
        {29, {0x08, 0x1C, 0x3E, 0x7F, 0xFF, 0x7F, 0x3E, 0x1C}},
        {36, {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33}},
    };
    for (const Case &c : cases) {
        host().Clear();
        StyleAtom style = Style(4, c.index);
        ResolveFill(instance(), brush, style, kSectionStart, 0);
        const std::vector<host::Call> patterns = CallsOf(OutPattern);
        ASSERT_EQ(patterns.size(), 1u);
        for (size_t row = 0; row < kPatternRows; ++row) {
            // The rows start after six 32-bit header fields, at byte 24, and take two bytes each,
            // which gives the 40-byte block. Reading 16 bits at a time also proves that the high
            // byte is zero.
            EXPECT_EQ(patterns[0].Half(24 + 2 * row), c.rows[row]) << "pattern " << c.index << " row " << row;
        }
    }
    // Three indexes share the same rows, so equal entries in the table are expected.
    EXPECT_EQ(kFillPatterns[0], kFillPatterns[1]);
    EXPECT_EQ(kFillPatterns[0], kFillPatterns[22]);
}

TEST_F(FillTest, PatternIndexOutsideTheTableSendsNothing) {
    // 38 is the first index past the table; the largest value guards against a signed comparison.
    for (uint32_t index : {38u, 255u, 0xFFFFFFFFu}) {
        brush = BrushRecord{99, 98, 97};
        StyleAtom style = Style(4, index);
        // The style has a nonzero second colour, yet a rejected index returns 0 rather than that
        // reference.
        EXPECT_EQ(ResolveFill(instance(), brush, style, kDrawing, 0), 0u);
        EXPECT_EQ(brush.Style, 99u);
        EXPECT_EQ(brush.Identifier, 0u);
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(FillTest, ShadedFillResolvesBothColours) {
    // Code 7 with amount 0 and a scheme colour: the tint is the colour's own
    // channels, and the swap makes it the brush colour.
    SetSlideColours(8, 10);  // entry 3 is (13, 14, 15)
    StyleAtom style = Style(5, 0x0007, 0x03000000, 0);
    EXPECT_EQ(ResolveFill(instance(), brush, style, kDrawing, 0), 0x03000000u);
    EXPECT_EQ(Lines(), (TraceLines{"OutGradient {2 50 50 0 0} -> 71", "OutGraphicAttr 264 4 {16777219}"}));
    EXPECT_EQ(brush.Style, 6u);
    // The swapped-in tint is 0xFF0F0E0D. Its top byte 0xFF lies past the eight scheme colours, so
    // it resolves as explicit.
    EXPECT_EQ(brush.Colour, 0x020F0E0Du);
    EXPECT_EQ(brush.Identifier, 71u);

    host().Clear();
    // The top byte 0x01 keeps both colours as given, and low part 0x0101 does not swap them. At
    // the section start the second reference is returned but no background colour is sent.
    StyleAtom twoColours = Style(5, 0x01000101, 0x02000000, 0x04000000);
    EXPECT_EQ(ResolveFill(instance(), brush, twoColours, kSectionStart, 0), 0x04000000u);
    EXPECT_EQ(Lines(), (TraceLines{"OutGradient {0 0 0 0 0} -> 72"}));
    EXPECT_EQ(brush.Colour, 0x01000002u);
}

// ---- Picture fills ----------------------------------------------------------------

// Two picture records, at 0 (24 data bytes) and at 40 (8 data bytes).
host::Bytes TwoPictureRecords() {
    // A record is a 16-byte header, with its type at 0 and its data length at 8, followed by the
    // data. The first ends at 16 + 24 = 40, exactly where the second starts.
    host::Bytes bytes(40 + 16 + 8, 0);
    auto put = [&](size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); };
    put(0, 4033);
    put(8, 24);
    put(40, 2012);
    put(48, 8);
    return bytes;
}

TEST_F(FillTest, PictureFillsAreNumberedAndReused) {
    UseDocument(TwoPictureRecords());
    UsePictureTable({0, 40});
    // The two counters start at different values so that the trace and the table entry show which
    // one went where.
    resume().PictureFillNumber = 3;
    resume().TextFrameNumber = 5;

    StyleAtom second = Style(6, 1);
    EXPECT_EQ(ResolveFill(instance(), brush, second, kDrawing, 0), 0u);
    // The counter's value 3 is both the tag number and the brush identifier. The object points at
    // the record's data, past the header: offset 40 + 16 = 56, length 8.
    EXPECT_EQ(Lines(), (TraceLines{"OutTagBegin 0xA0150000 3", "OutGraphicAttr 271 20 {15 0 0 0 0}",
                              "OutEmbeddedObject {@0=1184 @8=1 @12=5009 @128=4 @132=6 @648=56 @652=8} "
                              "stream=\"PowerPoint Document\"",
                              "OutTagEnd 0xA0150000 3"}));
    EXPECT_EQ(brush.Style, 8u);
    EXPECT_EQ(brush.Colour, 1u);
    EXPECT_EQ(brush.Identifier, 3u);
    EXPECT_EQ(Copy(Picture(1).PictureNumber), 3u);
    // The entry records frame 5, the value before the advance to 6; that difference is what lets
    // the next use find the picture at the host.
    EXPECT_EQ(Copy(Picture(1).PictureSentFrame), 5u);
    EXPECT_EQ(Copy(resume().PictureFillNumber), 4u);
    EXPECT_EQ(Copy(resume().TextFrameNumber), 6u);

    // The second use in the section finds it at the host.
    host().Clear();
    StyleAtom again = Style(6, 1);
    ResolveFill(instance(), brush, again, kDrawing, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(brush.Identifier, 3u);
    // The frame number advances on reuse as well, although nothing was sent.
    EXPECT_EQ(Copy(resume().TextFrameNumber), 7u);
    EXPECT_EQ(DocTell(instance()), 0u);  // the reader is where it was
}

TEST_F(FillTest, PictureSentAsNumberZeroIsSentAgain) {
    UseDocument(TwoPictureRecords());
    UsePictureTable({0, 40});
    // Number 0 counts as not sent: the second use sends it again as 1, which
    // the third use then refers to.
    for (uint32_t expected : {0u, 1u, 1u}) {
        StyleAtom style = Style(6, 0);
        ResolveFill(instance(), brush, style, kSectionStart, 0);
        EXPECT_EQ(brush.Identifier, expected);
    }
    const std::vector<host::Call> objects = CallsOf(OutEmbeddedObject);
    ASSERT_EQ(objects.size(), 2u);
    // The resent object is the first record's data: offset 16, length 24.
    EXPECT_EQ(objects[1].Word(648), 16);
    EXPECT_EQ(objects[1].Word(652), 24);
    EXPECT_EQ(Copy(Picture(0).PictureNumber), 1u);
    // The second use recorded frame 1. By the third use the frame is 2 and the number is nonzero,
    // so the picture counter stops at 2.
    EXPECT_EQ(Copy(Picture(0).PictureSentFrame), 1u);
    EXPECT_EQ(Copy(resume().PictureFillNumber), 2u);
}

TEST_F(FillTest, PictureIndexOutsideTheTableSendsNothing) {
    UseDocument(TwoPictureRecords());
    UsePictureTable({0, 40});
    // 2 is the first index past a table of two entries.
    for (uint32_t index : {2u, 0xFFFFFFFFu}) {
        brush = BrushRecord{99, 98, 97};
        StyleAtom style = Style(6, index);
        EXPECT_EQ(ResolveFill(instance(), brush, style, kDrawing, 0), 0u);
        EXPECT_EQ(brush.Style, 99u);
        EXPECT_EQ(brush.Identifier, 0u);
    }
    EXPECT_TRUE(Lines().empty());
    // The index is rejected before anything is sent or counted, so neither number moves.
    EXPECT_EQ(Copy(resume().TextFrameNumber), 0u);
    EXPECT_EQ(Copy(resume().PictureFillNumber), 0u);
}

// With no table set up, even index 0 is out of range and the brush style stays as it was.
TEST_F(FillTest, PictureFillWithoutPictureTable) {
    StyleAtom style = Style(6, 0);
    ResolveFill(instance(), brush, style, kDrawing, 0);
    EXPECT_EQ(brush.Style, 99u);
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace ppt95
