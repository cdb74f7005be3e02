#include "host/writer/demo_deck.h"

#include <algorithm>
#include <string>
#include <utility>

#include "host/writer/property_set_writer.h"
#include "host/writer/sample_document.h"
#include "host/writer/wmf_writer.h"

namespace ppt95::writer {

namespace {

// ---- Stored values ----------------------------------------------------------------

// Shape kinds of the object atom; the orientation code sits above bit 12.
enum ShapeKind : uint32_t {
    kDiamond = 0,
    kTriangle = 1,
    kRightTriangle = 2,
    kParallelogram = 3,
    kTrapezoid = 4,
    kHexagon = 5,
    kOctagon = 6,
    kCross = 7,
    kStar = 8,
    kWideArrow = 9,
    kSlimArrow = 10,
    kPentagonArrow = 11,
    kCube = 12,
    kBalloon = 13,
    kSeal = 14,
    // 4093 to 4095 are 0xFFD to 0xFFF, the last values that fit in the twelve bits below the
    // orientation code.
    kBox = 4093,
    kRoundedBox = 4094,
    kEllipse = 4095,  // drawn as the ellipse inside its box
};
constexpr uint32_t kOrientationShift = 12;
// The kind must stay below 4096 or it would run into the code. A wide arrow (9) with its tip down
// (7) becomes 7 << 12 | 9 = 0x7009.
constexpr uint32_t Oriented(uint32_t kind, uint32_t code) { return kind | code << kOrientationShift; }
// Arrow orientation codes: tip right, up, left, down.
constexpr uint32_t kTipRight = 0;
constexpr uint32_t kTipUp = 1;
// The same value as kMirrorCode: an arrow pointing left is the right-pointing one mirrored.
constexpr uint32_t kTipLeft = 4;
constexpr uint32_t kTipDown = 7;
// Goes into the object's flip field, which is separate from the orientation code inside the kind.
constexpr uint8_t kMirrored = 1;

// Adjust values: 21600 is the whole width or height.
constexpr int32_t kAdjustWhole = 21600;
// 21600 / 4 = 5400.
constexpr int32_t kAdjustQuarter = kAdjustWhole / 4;

// Rotations in sixteenths of a degree.
constexpr int32_t Degrees(int32_t degrees) { return degrees * 16; }

// Fill kinds and codes of the style atom.
constexpr uint8_t kSolidFill = 1;
constexpr uint8_t kTransparentPattern = 3;
constexpr uint8_t kPatternFill = 4;
constexpr uint8_t kShadedFill = 5;
// With this kind the fill code carries a picture index instead of a pattern or shading code.
constexpr uint8_t kPictureFill = 6;
// Shading codes: the low twelve bits pick the direction or the focus; a top
// byte of zero makes the second colour a tint of the first by the amount in
// bits 16-23 (positive darkens, negative lightens).
constexpr uint32_t kTwoColours = 0x01000000;
// The amount goes through uint8_t first so that a negative one does not spread its sign into the
// top byte. -3 becomes 0xFD, and with code 0x102 the result is 0x00FD0102; sign-extended, the top
// byte would be 0xFF and no longer mean one colour.
constexpr uint32_t OneColour(int8_t amount, uint32_t code) {
    return static_cast<uint32_t>(static_cast<uint8_t>(amount)) << 16 | code;
}

// Line dash codes and width indexes of the style atom.
enum LineDash : uint8_t { kSolidLine = 0, kDotLine = 1, kDashLine = 2, kLongDashLine = 3, kDashDotLine = 4 };
// An index into a set of line widths, not a measure; PensSlide draws the indexes 0 to 6.
constexpr uint8_t kThinLine = 1;
constexpr uint8_t kMediumLine = 2;
constexpr uint8_t kThickLine = 3;

// Placeholder kinds; the master's title is not drawn on the slides.
constexpr uint8_t kTitlePlaceholder = 1;
constexpr uint8_t kDatePlaceholder = 6;
constexpr uint8_t kSlideNumberPlaceholder = 7;
constexpr uint8_t kFooterPlaceholder = 8;
constexpr uint16_t kDateAndTimeFormat = 8;

// Character switches and paragraph alignments.
constexpr uint16_t kBold = 1;
constexpr uint16_t kItalic = 2;
constexpr uint16_t kUnderline = 4;
constexpr int32_t kRaised = 30;
constexpr int32_t kLowered = -25;
enum Alignment : uint32_t { kLeft = 0, kCentre = 1, kRight = 2, kJustified = 3 };
constexpr int32_t kSingleSpacing = 100;

// Text flags: words wrap at the frame's edge when bits 2-3 of the first value
// hold 1; the vertical switch lives in bits 8-9 of the second value.
constexpr uint16_t kWrapWords = 0x04;
// Bit 8, which is the value 1 in the two-bit switch.
constexpr uint32_t kVerticalText = 0x100;

// Fonts, in the font list's order.
constexpr int16_t kTimes = 0;
constexpr int16_t kArial = 1;
constexpr int16_t kCourier = 2;
constexpr int16_t kWingdings = 3;

// Rulers, in the ruler list's order.
constexpr uint32_t kPlainRuler = 0;
constexpr uint32_t kBulletRuler = 1;
constexpr uint32_t kTabbedRuler = 2;

constexpr int16_t kRoundBullet = static_cast<int16_t>(0x95);
constexpr int16_t kDashBullet = static_cast<int16_t>(0x96);
constexpr int16_t kWingdingsDiamond = static_cast<int16_t>(0x75);
// Goes into bulletFontRef; the font's own index is stored separately in bulletFont.
constexpr int16_t kBulletFontFromList = 2;

constexpr uint32_t kTitleSize = 40;
constexpr uint32_t kBodySize = 24;
constexpr uint32_t kLabelSize = 12;
constexpr uint32_t kFooterSize = 14;

// Scheme colours.
constexpr uint32_t kBackground = SchemeColour(0);
// Scheme colours are indexes into the colours that the masters and slides take from
// SampleScheme(), while the explicit ones further down carry their own red, green and blue.
constexpr uint32_t kInk = SchemeColour(1);
constexpr uint32_t kGrey = SchemeColour(2);
constexpr uint32_t kNavy = SchemeColour(3);
constexpr uint32_t kCream = SchemeColour(4);
constexpr uint32_t kBlue = SchemeColour(5);
constexpr uint32_t kRed = SchemeColour(6);
constexpr uint32_t kGreen = SchemeColour(7);
constexpr uint32_t kOrange = ExplicitColour(240, 140, 20);
constexpr uint32_t kPurple = ExplicitColour(120, 40, 160);
constexpr uint32_t kTeal = ExplicitColour(0, 140, 140);

// Slide layout: the title band, the content area and the footer band.
constexpr Box kTitleBox{480, 240, 5280, 960};
// 4800 wide and 2760 high. It starts below the master's line at 1000 and ends above the footer
// boxes at 3960.
constexpr Box kContentArea{480, 1080, 5280, 3840};
constexpr int32_t kLabelHeight = 200;
constexpr int32_t kCellMargin = 90;
// PowerPoint sets a frame's text inside its shape by these inner margins.
constexpr int32_t kInnerMarginX = 58;
constexpr int32_t kInnerMarginY = 29;
constexpr uint32_t kMirrorCode = 4;  // the orientation code of a mirrored shape

// ---- Styles and objects ---------------------------------------------------------------

StyleFields Pen(uint32_t colour, uint8_t width = kThinLine, uint8_t dash = kSolidLine) {
    StyleFields s;
    s.lineColour = colour;
    s.lineWidthIndex = width;
    s.lineDash = dash;
    // A pen alone draws no interior. Fill builds on this function and has to switch the filling
    // back on.
    s.fillOff = 1;
    return s;
}

// Starts from a thin solid line in kInk, so a filled shape is outlined unless its caller changes
// the line. The meaning of the code depends on the kind: a pattern number, a shading code or a
// picture index.
StyleFields Fill(uint8_t kind, uint32_t colour1, uint32_t colour2 = 0, uint32_t code = 0) {
    StyleFields s = Pen(kInk);
    s.fillOff = 0;
    s.fillKind = kind;
    s.fillColour1 = colour1;
    s.fillColour2 = colour2;
    s.fillCode = code;
    return s;
}

StyleFields Solid(uint32_t colour) { return Fill(kSolidFill, colour); }

// Flip, rotation and text rotation keep their defaults; callers that need them set them on the
// result.
ObjectFields Object(uint32_t kind, const Box &box, int32_t adjust = 0) {
    ObjectFields o;
    o.kind = kind;
    o.adjust = adjust;
    o.box = box;
    return o;
}

// The empty third member means that the shape carries no text.
ShapeItem Shape(uint32_t kind, const Box &box, const StyleFields &style, int32_t adjust = 0) {
    return {Object(kind, box, adjust), style, std::nullopt};
}

// ---- Text -----------------------------------------------------------------------------

CharacterRunEntry Characters(int16_t font, uint32_t size, uint32_t colour, uint16_t style = 0) {
    // The character count is not set here, because the length is known only once the text is put
    // together; ComposeText fills it in.
    CharacterRunEntry run;
    run.fontRef = font;
    run.fontSize = size;
    run.textColour = colour;
    run.styleBits = style;
    return run;
}

// As with character runs, the count is left to the code that joins the text.
ParagraphRunEntry Paragraph(uint32_t alignment = kLeft, uint32_t level = 0) {
    ParagraphRunEntry p;
    p.alignment = alignment;
    p.level = level;
    p.lineSpacing = kSingleSpacing;
    return p;
}

// Each optional property needs both its switch and its value. The bullet's font switch stays at
// its default, so a bullet from a particular font needs the extra fields that BulletsSlide sets.
ParagraphRunEntry Bulleted(uint32_t level, int16_t bullet, uint32_t colour, int32_t sizePercent) {
    ParagraphRunEntry p = Paragraph(kLeft, level);
    p.hasBullet = 1;
    p.bulletChar = bullet;
    p.bulletHasColour = 1;
    p.bulletColour = colour;
    p.bulletHasSize = 1;
    p.bulletSize = sizePercent;
    return p;
}

// A stretch of characters in one character run.
struct Span {
    std::string text;
    // Any count in here is overwritten by ComposeText with the length of the text.
    CharacterRunEntry style;
};

// A paragraph: its spans and its paragraph run; '\r' ends every paragraph but the last.
struct Para {
    // Needs at least one span: the '\r' is added to the last span, so a paragraph without spans
    // would get no ending.
    std::vector<Span> spans;
    ParagraphRunEntry style;
};

// The box {480, 1140, 5280, 2280} becomes {538, 1169, 5222, 2251}. It must be more than 116 wide
// and 58 high, or the edges would cross.
Box Inner(const Box &box) {
    return {box.left + kInnerMarginX, box.top + kInnerMarginY, box.right - kInnerMarginX, box.bottom - kInnerMarginY};
}

// Words wrap at the frame's edge, as in the frames PowerPoint makes.
TextPlan Wrapping(TextPlan text) {
    // Replaces the whole first value: 0x04 is the number 1 in bits 2-3. The second value is left
    // alone, so the vertical switch can be set before or after.
    text.flags.w = kWrapWords;
    return text;
}

// Joins all spans into one string while recording a character run per span and a paragraph run per
// paragraph. Both lists cover the whole text, so each adds up to its length. In "Left
// aligned\rCentred\r..." the first paragraph counts 12 + 1 = 13 characters and the second 7 + 1 =
// 8.
TextPlan ComposeText(const std::vector<Para> &paragraphs, const Box &rect, uint32_t ruler = kPlainRuler) {
    TextPlan text;
    text.box.rect = Inner(rect);
    text.ruler = ruler;
    std::string all;
    for (size_t index = 0; index < paragraphs.size(); ++index) {
        const Para &para = paragraphs[index];
        // Remembers where the paragraph begins, so that its count can be taken as a difference
        // once its spans are in.
        const size_t start = all.size();
        for (size_t spanIndex = 0; spanIndex < para.spans.size(); ++spanIndex) {
            // A copy, because the paragraph mark may be added to it and the caller's paragraphs
            // are const.
            Span span = para.spans[spanIndex];
            const bool lastSpan = spanIndex + 1 == para.spans.size();
            // The mark belongs to the last span, so it is counted in that span's character run as
            // well as in the paragraph run. The final paragraph gets none.
            if (lastSpan && index + 1 < paragraphs.size()) span.text += '\r';
            all += span.text;
            CharacterRunEntry run = span.style;
            // Taken after the mark has been added; taken earlier, the character runs would fall
            // one short for each paragraph that ends in a mark. The size counts bytes, so the text
            // is expected to use one byte per character.
            run.charCount = static_cast<uint32_t>(span.text.size());
            text.characterRuns.push_back(run);
        }
        ParagraphRunEntry run = para.style;
        run.charCount = static_cast<uint32_t>(all.size() - start);
        text.paragraphRuns.push_back(run);
    }
    // Converted once at the end, when the text is complete and the counts are fixed.
    text.characters = CharacterBytes(all);
    return Wrapping(text);
}

// Gives the whole text one character run style and one paragraph style; text of mixed styles goes
// through ComposeText. The object gets the full box, the text the smaller inner one.
ShapeItem TextShape(const Box &box, std::string_view text, const CharacterRunEntry &characters,
                    const ParagraphRunEntry &paragraph, const StyleFields &style = NoLineNoFill()) {
    return {Object(kBox, box), style, Wrapping(MakeText(text, Inner(box), characters, paragraph))};
}

ShapeItem Title(std::string_view text) {
    // The slides use bold here, while the master's own title placeholder has the same font, size
    // and colour without it.
    return TextShape(kTitleBox, text, Characters(kTimes, kTitleSize, kNavy, kBold), Paragraph(kLeft));
}

ShapeItem Label(const Box &box, std::string_view text) {
    return TextShape(box, text, Characters(kArial, kLabelSize, kInk), Paragraph(kCentre));
}

// ---- Grids of labelled items -------------------------------------------------------------

struct Cell {
    // Where the item itself is drawn; the caption's box lies below it.
    Box shape;
    Box label;
};

// Worked for the content area in 4 columns and 3 rows: cells are 1200 by 920, so the first is
// {480, 1080, 1680, 2000}. Its shape gets {570, 1125, 1590, 1755} and its label {480, 1785, 1680,
// 1985}.
Cell GridCell(int column, int row, int columns, int rows, const Box &area = kContentArea) {
    // Whole-number division: a remainder would be left unused at the right or bottom edge of the
    // area. The grids in this deck divide evenly.
    const int32_t width = (area.right - area.left) / columns;
    const int32_t height = (area.bottom - area.top) / rows;
    const Box cell{area.left + column * width, area.top + row * height, area.left + (column + 1) * width,
                   area.top + (row + 1) * height};
    Cell out;
    out.shape = {cell.left + kCellMargin, cell.top + kCellMargin / 2, cell.right - kCellMargin,
                 cell.bottom - kLabelHeight - kCellMargin / 2};
    // The label starts 30 below the shape and is 200 high. The shape ends 245 above the cell's
    // bottom, so 15 remain before the next row.
    out.label = {cell.left, out.shape.bottom + kCellMargin / 3, cell.right,
                 out.shape.bottom + kCellMargin / 3 + kLabelHeight};
    return out;
}

// A shape drawn into a cell; the label comes first, so that what a shape's
// geometry leaves behind never reaches the next item.
struct Entry {
    std::string label;
    // Called by AddGrid once the cell is known, which lets the entries be listed without any
    // coordinates.
    std::function<ContentItem(const Box &)> make;
};

void AddGrid(std::vector<ContentItem> &content, const std::vector<Entry> &entries, int columns, int rows,
             const Box &area = kContentArea) {
    // Fills row by row. With 4 columns, index 5 lands in column 1 of row 1. The caller must give
    // enough rows, since further entries would be placed below the area.
    for (size_t index = 0; index < entries.size(); ++index) {
        const Cell cell =
            GridCell(static_cast<int>(index) % columns, static_cast<int>(index) / columns, columns, rows, area);
        content.push_back(Label(cell.label, entries[index].label));
        content.push_back(entries[index].make(cell.shape));
    }
}

// Wraps the shape's settings in a function that waits for its box. The lambda captures by value,
// so it holds its own copy of the style and stays valid after the arguments are gone.
Entry ShapeEntry(std::string label, uint32_t kind, const StyleFields &style, int32_t adjust = 0, uint8_t flip = 0,
                 int32_t rotation = 0) {
    return {std::move(label), [=](const Box &box) -> ContentItem {
                ShapeItem shape = Shape(kind, box, style, adjust);
                // Set afterwards because Shape takes neither a flip nor a rotation.
                shape.object.flip = flip;
                shape.object.rotation = rotation;
                return shape;
            }};
}

// ---- Master, title master and the slide frame -------------------------------------------

ShapeItem FooterText(const Box &box, uint32_t alignment) {
    // The date, footer and slide number all hold the same "*"; what tells them apart is the
    // placeholder kind around them.
    return TextShape(box, "*", Characters(kArial, kFooterSize, kGrey), Paragraph(alignment));
}

PlaceholderStrings FooterStrings() {
    // The digits in the settings' names match the placeholder kinds above: 6 for the date, 7 for
    // the slide number and 8 for the footer. The same settings go to the master and to each slide,
    // but not to the title master.
    PlaceholderStrings strings;
    strings.settings.on6 = 1;
    strings.settings.auto6 = 1;
    strings.settings.format = kDateAndTimeFormat;
    strings.settings.on7 = 1;
    strings.settings.on8 = 1;
    strings.settings.fixed8 = 1;
    strings.strings = {"ppt95 demo: made by the project's own writer"};
    strings.stringFlags = kContainerFlags;
    return strings;
}

SlidePlan Master() {
    SlidePlan master;
    // The slides and the title master refer to this number in their masterIdentifier.
    master.identifier = kDemoMasterId;
    master.colours = SampleScheme();
    master.frameStyle = Solid(kBackground);
    master.placeholders = FooterStrings();
    // The line at y = 1000 runs between the title box, which ends at 960, and the content area,
    // which starts at 1080. The three footer boxes meet at x = 1560 and x = 4200 and together span
    // the content's width.
    master.content = {
        PlaceholderItem{kTitlePlaceholder, TextShape(kTitleBox, "Click to edit the title",
                                                     Characters(kTimes, kTitleSize, kNavy), Paragraph())},
        LineItem{{480, 1000, 5280, 1000}, Pen(kBlue, kMediumLine)},
        PlaceholderItem{kDatePlaceholder, FooterText({480, 3960, 1560, 4200}, kLeft)},
        PlaceholderItem{kFooterPlaceholder, FooterText({1560, 3960, 4200, 4200}, kCentre)},
        PlaceholderItem{kSlideNumberPlaceholder, FooterText({4200, 3960, 5280, 4200}, kRight)},
    };
    return master;
}

SlidePlan TitleMaster() {
    SlidePlan master;
    master.identifier = kDemoTitleMasterId;
    // The title master names the ordinary master as its own master.
    master.masterIdentifier = kDemoMasterId;
    master.colours = SampleScheme();
    master.frameStyle = Fill(kShadedFill, kCream, kBlue, kTwoColours | 0x102);
    // The adjust value of 2160 is a tenth of the whole 21600. TitleSlide places its two text
    // frames inside this box.
    master.content = {
        Shape(kRoundedBox, {360, 1320, 5400, 3000}, Fill(kSolidFill, kBackground), 2160),
    };
    return master;
}

// The common frame of the slides. Content stays empty, so a slide function first assigns a list
// that starts with its title and then appends to it.
SlidePlan Slide(uint32_t identifier, uint32_t masterIdentifier = kDemoMasterId) {
    SlidePlan slide;
    slide.identifier = identifier;
    slide.masterIdentifier = masterIdentifier;
    slide.colours = SampleScheme();
    slide.frameStyle = Solid(kBackground);
    slide.placeholders = FooterStrings();
    return slide;
}

// A slide that draws its own background instead of the master's.
void OwnBackground(SlidePlan &slide, const StyleFields &style) {
    // Both steps are needed: with the new frame style alone, the slide would still be marked as
    // following its master's background.
    slide.slideAtom.followMasterBackground = 0;
    slide.frameStyle = style;
}

// ---- The slides ------------------------------------------------------------------------------

constexpr uint32_t kFirstSlideId = 256;

SlidePlan TitleSlide() {
    // The one slide that uses the title master. Identifiers run from 256 to 265, and the number
    // added to the first one is also the slide's index in kDemoSlideTitles.
    SlidePlan slide = Slide(kFirstSlideId, kDemoTitleMasterId);
    // Title() is not used here: this slide sets its title larger, centred and lower down, within
    // the title master's rounded box.
    slide.content = {
        TextShape({480, 1500, 5280, 2220}, kDemoSlideTitles[0], Characters(kTimes, 54, kNavy, kBold),
                  Paragraph(kCentre)),
        TextShape({720, 2280, 5040, 2880}, "A presentation the project writes itself\rto show what the filter reads",
                  Characters(kArial, kBodySize, kInk, kItalic), Paragraph(kCentre)),
        Shape(kStar, {480, 3240, 1080, 3840}, Solid(kOrange)),
        Shape(kSeal, {4680, 3240, 5280, 3840}, Solid(kRed)),
    };
    return slide;
}

SlidePlan ShapesSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 1);
    // Has to come before AddGrid, which appends; assigning afterwards would drop the grid.
    slide.content = {Title(kDemoSlideTitles[1])};
    const StyleFields fill = Fill(kSolidFill, kCream);
    // Twelve entries fill the 4 by 3 grid. The numbers in brackets are the stored ShapeKind
    // values, so a caption must change along with its kind.
    AddGrid(slide.content,
            {
                ShapeEntry("diamond (0)", kDiamond, Solid(kBlue)),
                ShapeEntry("triangle (1)", kTriangle, fill, kAdjustQuarter),
                // Mirrored by its orientation, its points stored mirrored as PowerPoint stores them.
                ShapeEntry("triangle, flipped", Oriented(kTriangle, kMirrorCode), fill, kAdjustQuarter, kMirrored),
                ShapeEntry("right triangle (2)", kRightTriangle, Solid(kGreen)),
                ShapeEntry("parallelogram (3)", kParallelogram, fill, kAdjustQuarter),
                ShapeEntry("trapezoid (4)", kTrapezoid, Solid(kRed), kAdjustQuarter),
                ShapeEntry("hexagon (5)", kHexagon, fill, kAdjustQuarter),
                ShapeEntry("octagon (6)", kOctagon, Solid(kTeal), 6300),
                ShapeEntry("cross (7)", kCross, Solid(kOrange), kAdjustQuarter),
                ShapeEntry("box (4093)", kBox, fill),
                ShapeEntry("rounded box (4094)", kRoundedBox, Solid(kPurple), 3600),
                ShapeEntry("ellipse (4095)", kEllipse, Pen(kNavy, kThickLine)),
            },
            4, 3);
    return slide;
}

SlidePlan ArrowsSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 2);
    slide.content = {Title(kDemoSlideTitles[2])};
    const StyleFields wide = Solid(kBlue);
    const StyleFields slim = Solid(kGreen);
    // Right and up arrows use an adjust of 14400, left and down ones 21600 - 14400 = 7200, so the
    // mirrored directions carry the complement. Fifteen entries fill the 5 by 3 grid.
    AddGrid(slide.content,
            {
                ShapeEntry("arrow right (9)", Oriented(kWideArrow, kTipRight), wide, 14400),
                ShapeEntry("arrow up", Oriented(kWideArrow, kTipUp), wide, 14400),
                ShapeEntry("arrow left", Oriented(kWideArrow, kTipLeft), wide, 7200),
                ShapeEntry("arrow down", Oriented(kWideArrow, kTipDown), wide, 7200),
                ShapeEntry("pentagon arrow (11)", kPentagonArrow, Solid(kOrange), 15000),
                ShapeEntry("slim right (10)", Oriented(kSlimArrow, kTipRight), slim, 14400),
                ShapeEntry("slim up", Oriented(kSlimArrow, kTipUp), slim, 14400),
                ShapeEntry("slim left", Oriented(kSlimArrow, kTipLeft), slim, 7200),
                ShapeEntry("slim down", Oriented(kSlimArrow, kTipDown), slim, 7200),
                ShapeEntry("pentagon, mirrored", Oriented(kPentagonArrow, 4), Solid(kOrange), 15000),
                ShapeEntry("star (8)", kStar, Solid(kRed)),
                ShapeEntry("cube (12)", kCube, Fill(kSolidFill, kCream), kAdjustQuarter),
                ShapeEntry("balloon (13)", kBalloon, Fill(kSolidFill, kBackground), 4320),
                ShapeEntry("seal (14)", kSeal, Solid(kOrange)),
                ShapeEntry("star, mirrored", kStar, Solid(kPurple), 0, kMirrored),
            },
            5, 3);
    return slide;
}

SlidePlan FillsSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 3);
    // kTwoColours | 6 is 0x01000006, a shading between the background colour and cream.
    OwnBackground(slide, Fill(kShadedFill, kBackground, kCream, kTwoColours | 6));
    slide.content = {Title(kDemoSlideTitles[3])};
    // The codes passed in include kTwoColours; with a top byte of zero the second colour would be
    // a tint of the first instead.
    auto shaded = [](uint32_t code, uint32_t second = kBlue) { return Fill(kShadedFill, kCream, second, code); };
    // Twenty entries fill the 5 by 4 grid. The one-colour entries pass 0 as second colour because
    // their code holds the tint: OneColour(3, 1) is 0x00030001 and OneColour(-2, 7) is 0x00FE0007.
    AddGrid(slide.content,
            {
                ShapeEntry("solid", kEllipse, Solid(kBlue)),
                ShapeEntry("no fill", kEllipse, Pen(kInk, kMediumLine)),
                ShapeEntry("pattern 2", kEllipse, Fill(kPatternFill, kNavy, kCream, 2)),
                ShapeEntry("pattern 12", kEllipse, Fill(kPatternFill, kRed, kBackground, 12)),
                ShapeEntry("pattern 29", kEllipse, Fill(kPatternFill, kGreen, kCream, 29)),
                ShapeEntry("pattern 36", kRoundedBox, Fill(kPatternFill, kPurple, kBackground, 36), 2160),
                ShapeEntry("transparent pattern", kEllipse, Fill(kTransparentPattern, kRed, kBackground)),
                ShapeEntry("shaded, 180 degrees", kEllipse, shaded(kTwoColours | 1)),
                ShapeEntry("shaded, 90 degrees", kEllipse, shaded(kTwoColours | 0x102)),
                ShapeEntry("shaded, 45 from middle", kEllipse, shaded(kTwoColours | 0x203)),
                ShapeEntry("shaded, 315 swapped", kEllipse, shaded(kTwoColours | 0x304)),
                ShapeEntry("from a corner", kEllipse, shaded(kTwoColours | 5, kRed)),
                ShapeEntry("from the centre", kEllipse, shaded(kTwoColours | 6, kRed)),
                ShapeEntry("from the top right", kEllipse, shaded(kTwoColours | 0x105, kGreen)),
                ShapeEntry("from the bottom left", kEllipse, shaded(kTwoColours | 0x205, kGreen)),
                ShapeEntry("from the bottom right", kEllipse, shaded(kTwoColours | 0x305, kPurple)),
                ShapeEntry("one colour, darker", kEllipse, Fill(kShadedFill, kBlue, 0, OneColour(3, 1))),
                ShapeEntry("one colour, lighter", kEllipse, Fill(kShadedFill, kRed, 0, OneColour(-3, 0x102))),
                ShapeEntry("one colour, centre", kEllipse, Fill(kShadedFill, kGreen, 0, OneColour(-2, 7))),
                ShapeEntry("picture fill", kEllipse, Fill(kPictureFill, 0, 0, kDemoPictureIndex)),
            },
            5, 4);
    return slide;
}

// A horizontal line: both ends share the one y.
LineItem Line(int32_t x1, int32_t y, int32_t x2, const StyleFields &style) { return {{x1, y, x2, y}, style}; }

SlidePlan PensSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 4);
    slide.content = {Title(kDemoSlideTitles[4])};
    struct PenCase {
        const char *label;
        uint8_t dash;
        uint8_t width;
        uint32_t colour;
    };
    // Varies the dash at a constant width, so that the dash is what differs besides the colour.
    const PenCase dashes[] = {
        {"solid", kSolidLine, kMediumLine, kInk},         {"dotted", kDotLine, kMediumLine, kBlue},
        {"dashed", kDashLine, kMediumLine, kRed},         {"long dashes", kLongDashLine, kMediumLine, kGreen},
        {"dash-dot", kDashDotLine, kMediumLine, kPurple},
    };
    // Varies the width index with a solid line, the counterpart of the list above.
    const PenCase widths[] = {
        {"width 0", kSolidLine, 0, kNavy},   {"width 1", kSolidLine, 1, kNavy}, {"width 2", kSolidLine, 2, kNavy},
        {"width 3", kSolidLine, 3, kNavy},   {"width 4", kSolidLine, 4, kNavy}, {"width 5", kSolidLine, 5, kNavy},
        {"width 6", kSolidLine, 6, kOrange},
    };
    constexpr int32_t kTop = 1240;
    constexpr int32_t kStep = 360;
    int32_t y = kTop;
    for (const PenCase &pen : dashes) {
        // The label is 200 high and reaches from 110 above the line to 90 below it, which sets the
        // caption beside its line.
        slide.content.push_back(Label({480, y - 110, 1380, y + 90}, pen.label));
        slide.content.push_back(Line(1440, y, 2760, Pen(pen.colour, pen.width, pen.dash)));
        y += kStep;
    }
    // Back to the top for the second column.
    y = kTop;
    for (const PenCase &pen : widths) {
        slide.content.push_back(Label({2880, y - 110, 3720, y + 90}, pen.label));
        slide.content.push_back(Line(3780, y, 5160, Pen(pen.colour, pen.width, pen.dash)));
        // Seven rows share the height of the five on the left: 360 * 5 / 7 = 257, and 7 * 257 =
        // 1799 against 5 * 360 = 1800. The product has to come first, as 5 / 7 alone would be 0 in
        // whole numbers.
        y += kStep * 5 / 7;
    }
    // The four values are two end points, not a sorted box: the line rises from (600, 3720) to
    // (2760, 3120). It precedes the rounded box it crosses, whose left edge it meets at about y =
    // 3453.
    slide.content.push_back(LineItem{{600, 3720, 2760, 3120}, Pen(kRed, kThickLine)});
    slide.content.push_back(Shape(
        kRoundedBox, {1560, 3060, 2700, 3660},
        [] {
            // Fill gives a thin solid outline, so the line fields are replaced here to show a
            // thick dashed line around a filled shape.
            StyleFields s = Fill(kSolidFill, kCream);
            s.lineColour = kBlue;
            s.lineWidthIndex = kThickLine;
            s.lineDash = kDashLine;
            return s;
        }(),
        3600));
    return slide;
}

ArcItem Arc(const Box &box, int32_t startDegrees, int32_t sweepDegrees, bool closed, const StyleFields &style,
            int32_t rotationDegrees = 0) {
    // Takes whole degrees and stores sixteenths: a sweep of 180 becomes 2880. A negative sweep
    // runs clockwise, so -135 is stored as -2160.
    ArcFields arc;
    arc.box = box;
    arc.start = Degrees(startDegrees);
    arc.sweep = Degrees(sweepDegrees);
    arc.rotation = Degrees(rotationDegrees);
    arc.closed = closed ? 1 : 0;
    return {arc, style};
}

Entry ItemEntry(std::string label, std::function<ContentItem(const Box &)> make) {
    return {std::move(label), std::move(make)};
}

// Points spread over a box, given in tenths of its width and height.
std::vector<Point> PointsIn(const Box &box, const std::vector<std::pair<int, int>> &tenths) {
    std::vector<Point> points;
    const int32_t width = box.right - box.left;
    const int32_t height = box.bottom - box.top;
    // Multiplies before dividing, so a size that is not a multiple of ten loses less than one
    // unit. In a box 780 wide, 3 tenths are 234.
    for (const auto &[x, y] : tenths) points.push_back({box.left + width * x / 10, box.top + height * y / 10});
    return points;
}

SlidePlan ArcsSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 5);
    slide.content = {Title(kDemoSlideTitles[5])};
    const std::vector<std::pair<int, int>> zigzag = {{0, 10}, {2, 0}, {4, 10}, {6, 0}, {8, 10}, {10, 0}};
    // The first point is not repeated at the end; the closed flag passed to MakePolygon marks the
    // outline as closed.
    const std::vector<std::pair<int, int>> house = {{0, 4}, {5, 0}, {10, 4}, {9, 4}, {9, 10}, {1, 10}, {1, 4}};
    const std::vector<std::pair<int, int>> hook = {{0, 0}, {10, 0}, {10, 10}, {3, 10}, {3, 5}};
    AddGrid(
        slide.content,
        {
            ItemEntry("open arc", [](const Box &b) { return Arc(b, 0, 90, false, Pen(kBlue, kThickLine)); }),
            ItemEntry("open arc, filled", [](const Box &b) { return Arc(b, 0, 180, false, Fill(kSolidFill, kCream)); }),
            ItemEntry("closed arc", [](const Box &b) { return Arc(b, 90, 270, true, Pen(kRed, kMediumLine)); }),
            ItemEntry("closed arc, filled", [](const Box &b) { return Arc(b, 45, 180, true, Solid(kGreen)); }),
            ItemEntry("clockwise arc", [](const Box &b) { return Arc(b, 180, -135, false, Pen(kPurple, kThickLine)); }),
            ItemEntry("open polygon",
                      [=](const Box &b) { return MakePolygon(PointsIn(b, zigzag), false, Pen(kNavy, kMediumLine)); }),
            ItemEntry("closed polygon",
                      [=](const Box &b) { return MakePolygon(PointsIn(b, house), true, Solid(kOrange)); }),
            ItemEntry("open polygon, filled",
                      [=](const Box &b) { return MakePolygon(PointsIn(b, hook), false, Fill(kSolidFill, kCream)); }),
            ItemEntry("polygon, scaled",
                      [=](const Box &b) {
                          // Points in a frame of their own, stood in the cell.
                          PolygonItem item = MakePolygon(PointsIn({0, 0, 1000, 1000}, house), true, Solid(kTeal));
                          // Moves the box to the cell, here 780 by 1090, while the points keep
                          // their range of 0 to 1000. Points and box then differ in size, and the
                          // polygon has to be scaled by different amounts across and down.
                          item.polygon.box = b;
                          return item;
                      }),
            ItemEntry("pie", [](const Box &b) { return Arc(b, 30, 300, true, Fill(kPatternFill, kRed, kCream, 21)); }),
        },
        5, 2);
    return slide;
}

SlidePlan TextSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 6);
    const CharacterRunEntry body = Characters(kArial, 20, kInk);
    // Varies one property at a time from the plain body text; the defaults repeat the body's font,
    // size and colour, so they must change together with it.
    auto with = [&](uint16_t style, int32_t shift = 0, uint32_t colour = kInk, uint32_t size = 20,
                    int16_t font = kArial) {
        CharacterRunEntry run = Characters(font, size, colour, style);
        // Set on the result, since Characters has no parameter for the shift.
        run.baselineShift = shift;
        return run;
    };
    // Each span becomes a character run of its own, so the plain commas between the styled words
    // also check that a style ends where it should.
    const std::vector<Para> styles = {
        {{{"Bold", with(kBold)},
          {", ", body},
          {"italic", with(kItalic)},
          {", ", body},
          {"underlined", with(kUnderline)},
          {", all three", with(kBold | kItalic | kUnderline)},
          {", ", body},
          {"raised", with(0, kRaised)},
          {" and ", body},
          {"lowered", with(0, kLowered)},
          {" text.", body}},
         Paragraph()},
        {{{"Small, ", with(0, 0, kInk, 14)},
          {"medium, ", with(0, 0, kInk, 24)},
          {"large", with(0, 0, kInk, 36)},
          {" and ", body},
          {"red", with(0, 0, kRed)},
          {", ", body},
          {"green", with(0, 0, kGreen)},
          {", ", body},
          {"blue", with(0, 0, kBlue)},
          {", ", body},
          {"orange", with(kBold, 0, kOrange)},
          {".", body}},
         Paragraph()},
        {{{"Times New Roman, ", with(0, 0, kInk, 20, kTimes)},
          {"Arial, ", body},
          {"Courier New", with(0, 0, kInk, 20, kCourier)},
          {".", body}},
         Paragraph()},
    };
    // The justified paragraph has to be longer than one line, as spreading the words shows only on
    // a line that wraps.
    const std::vector<Para> alignments = {
        {{{"Left aligned", body}}, Paragraph(kLeft)},
        {{{"Centred", body}}, Paragraph(kCentre)},
        {{{"Right aligned", body}}, Paragraph(kRight)},
        {{{"Justified text spreads over the whole width of its frame when it wraps onto more lines, "
           "as this paragraph does.",
           body}},
         Paragraph(kJustified)},
    };
    constexpr Box kStyles{480, 1140, 5280, 2280};
    constexpr Box kAlignments{480, 2400, 5280, 3780};
    // Each frame's box is passed twice: as it is to the object, and to ComposeText, which takes
    // off the inner margins itself. Passing an already reduced box would apply the margins twice.
    slide.content = {
        Title(kDemoSlideTitles[6]),
        ShapeItem{Object(kBox, kStyles), NoLineNoFill(), ComposeText(styles, kStyles)},
        ShapeItem{Object(kBox, kAlignments), Fill(kSolidFill, kCream), ComposeText(alignments, kAlignments)},
    };
    return slide;
}

SlidePlan BulletsSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 7);
    const CharacterRunEntry first = Characters(kArial, 24, kInk);
    const CharacterRunEntry second = Characters(kArial, 20, kNavy);
    // Bulleted chooses no font, so the switch, the reference kind and the font index are added
    // here. Without them the code 0x75 would not be tied to Wingdings.
    ParagraphRunEntry symbol = Bulleted(0, kWingdingsDiamond, kOrange, 100);
    symbol.bulletHasFont = 1;
    symbol.bulletFontRef = kBulletFontFromList;
    symbol.bulletFont = kWingdings;
    // The levels go 0, 1, 1, 0, 0, which shows the indent of the bullet ruler both growing and
    // returning.
    const std::vector<Para> bullets = {
        {{{"First level point", first}}, Bulleted(0, kRoundBullet, kRed, 100)},
        {{{"Second level point", second}}, Bulleted(1, kDashBullet, kBlue, 80)},
        {{{"Another second level point", second}}, Bulleted(1, kDashBullet, kBlue, 80)},
        {{{"Back at the first level", first}}, Bulleted(0, kRoundBullet, kRed, 100)},
        {{{"A bullet from the symbol font", first}}, symbol},
    };
    const CharacterRunEntry table = Characters(kCourier, 16, kInk);
    const CharacterRunEntry head = Characters(kArial, 16, kNavy, kBold);
    // Each row has four tabs, one for each stop of TabbedRuler, and the head names the stops in
    // order: left, right, centre and, for the price, decimal.
    const std::vector<Para> tabs = {
        {{{"Fruit\tLeft\tRight\tCentre\tPrice", head}}, Paragraph()},
        {{{"Apples\t12\t340\tred\t1.25", table}}, Paragraph()},
        {{{"Pears\t7\t1200\tgreen\t10.5", table}}, Paragraph()},
        {{{"Plums\t105\t8\tblue\t0.75", table}}, Paragraph()},
    };
    constexpr Box kBullets{480, 1140, 5280, 2520};
    constexpr Box kTabs{480, 2640, 5280, 3780};
    slide.content = {
        Title(kDemoSlideTitles[7]),
        ShapeItem{Object(kBox, kBullets), NoLineNoFill(), ComposeText(bullets, kBullets, kBulletRuler)},
        ShapeItem{Object(kBox, kTabs), Pen(kGrey), ComposeText(tabs, kTabs, kTabbedRuler)},
    };
    return slide;
}

// A box turned a quarter about its centre.
Box QuarterTurned(const Box &box) {
    // Swaps the half width and half height around the same centre. {0, 0, 400, 1000} has its
    // centre at (200, 500) and becomes {-300, 300, 700, 700}, which is 1000 wide and 400 high. An
    // odd size loses one unit to the halving.
    const int32_t cx = box.left + (box.right - box.left) / 2;
    const int32_t cy = box.top + (box.bottom - box.top) / 2;
    const int32_t halfWidth = (box.right - box.left) / 2;
    const int32_t halfHeight = (box.bottom - box.top) / 2;
    return {cx - halfHeight, cy - halfWidth, cx + halfHeight, cy + halfWidth};
}

// The largest box, two thirds as high as wide, that turned by 45 degrees still fits in `cell`.
Box TurnableBox(const Box &cell) {
    const int32_t room = std::min(cell.right - cell.left, cell.bottom - cell.top);
    // With the width at 3/2 of the height, the sum is 5/2 of the height, so height = room * 2 *
    // sqrt 2 / 5, with 1414 / 1000 for the root. A room of 780 gives 441 and a width of 661, and
    // (661 + 441) / sqrt 2 is just under 780. The product would overflow 32 bits for a room above
    // about 759,000.
    const int32_t height = room * 2 * 1414 / (5 * 1000);  // (width + height) / sqrt 2 = room
    const int32_t width = height * 3 / 2;
    const int32_t cx = cell.left + (cell.right - cell.left) / 2, cy = cell.top + (cell.bottom - cell.top) / 2;
    // Halving rounds down again, so the example's box ends up 660 by 440, still within the cell.
    return {cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
}

SlidePlan RotationSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 8);
    slide.content = {Title(kDemoSlideTitles[8])};
    const StyleFields fill = Solid(kBlue);
    constexpr Box kTop{480, 1080, 5280, 2400};
    // Six cells of 800 in one row. Codes 1 to 3 are the quarter turns, and 5 is kMirrorCode plus
    // one quarter turn. The entry captioned "mirrored" uses the flip field instead, with code 0.
    AddGrid(slide.content,
            {
                ShapeEntry("as drawn", kRightTriangle, fill),
                ShapeEntry("quarter turn", Oriented(kRightTriangle, 1), fill),
                ShapeEntry("half turn", Oriented(kRightTriangle, 2), fill),
                ShapeEntry("three quarters", Oriented(kRightTriangle, 3), fill),
                ShapeEntry("mirrored", kRightTriangle, Solid(kGreen), 0, kMirrored),
                ShapeEntry("turned, mirrored", Oriented(kRightTriangle, 5), Solid(kGreen)),
            },
            6, 1, kTop);
    constexpr Box kBottom{480, 2460, 5280, 3840};
    // This row turns items by an angle in sixteenths of a degree, so -60 is stored as -960, unlike
    // the quarter-turn codes of the row above.
    AddGrid(slide.content,
            {
                ShapeEntry("star, 30 degrees", kStar, Solid(kOrange), 0, 0, Degrees(30)),
                ShapeEntry("arrow, -60, flipped", kWideArrow, Solid(kRed), 14400, kMirrored, Degrees(-60)),
                ItemEntry("turned text",
                          [](const Box &b) -> ContentItem {
                              // Small enough that, turned, it stays clear of its caption.
                              const Box box = TurnableBox(b);
                              ShapeItem shape{Object(kBox, box), Fill(kSolidFill, kCream),
                                              Wrapping(MakeText("Turned 45 degrees", Inner(box),
                                                                Characters(kArial, 16, kRed, kBold), Paragraph(kCentre)))};
                              // Set on the finished shape, as neither Object nor the braces above
                              // set a rotation; 45 degrees are stored as 720.
                              shape.object.rotation = Degrees(45);
                              shape.object.textRotation = 1;
                              return shape;
                          }),
                ItemEntry("vertical text",
                          [](const Box &b) -> ContentItem {
                              // Takes 200 off each side, which leaves a frame 380 wide and 1090
                              // high from a cell shape 780 wide.
                              const Box tall{b.left + 200, b.top, b.right - 200, b.bottom};
                              // The text's rectangle is the frame turned a quarter, 1090 wide and
                              // 380 high, so the words are laid out along the long side. The
                              // margins come off after the turn and so apply to the turned frame.
                              ShapeItem shape{Object(kBox, tall), Pen(kNavy),
                                              Wrapping(MakeText("Vertical", Inner(QuarterTurned(tall)), Characters(kArial, 16, kNavy),
                                                                Paragraph(kCentre)))};
                              shape.object.textRotation = 1;
                              // Wrapping has set the other flag value, so the text keeps its word
                              // wrap as well as becoming vertical. The optional text is filled by
                              // the initialiser above, so it can be dereferenced.
                              shape.text->flags.d = kVerticalText;
                              return shape;
                          }),
                ItemEntry("arc, 30 degrees", [](const Box &b) { return Arc(b, 0, 180, true, Solid(kPurple), 30); }),
            },
            5, 1, kBottom);
    return slide;
}

SlidePlan PicturesSlide() {
    SlidePlan slide = Slide(kFirstSlideId + 9);
    OwnBackground(slide, Solid(ExplicitColour(235, 240, 250)));
    constexpr PictureCropFields kWhole{};
    constexpr PictureCropFields kCropped{2000, 1000, 1000, 2500};  // left, top, right, bottom
    // The two pictures and the fill share one picture index. The picture boxes, 1920 by 1440 and
    // 1200 by 900, both have the 4 to 3 shape of the 64 by 48 bitmap. Captions come before their
    // items, as in AddGrid.
    slide.content = {
        Title(kDemoSlideTitles[9]),
        Label({480, 3060, 2400, 3260}, "the picture, whole"),
        PictureItem{Object(kBox, {480, 1320, 2400, 2760}), NoLineNoFill(), kWhole, kDemoPictureIndex},
        Label({2640, 3060, 3840, 3260}, "cropped"),
        PictureItem{Object(kBox, {2640, 1560, 3840, 2460}), NoLineNoFill(), kCropped, kDemoPictureIndex},
        Label({4080, 3060, 5280, 3260}, "as a fill"),
        Shape(kSeal, {4080, 1440, 5280, 2760}, Fill(kPictureFill, 0, 0, kDemoPictureIndex)),
        TextShape({480, 3360, 5280, 3780}, "A placeable metafile holding a 64 by 48 bitmap, drawn by the project",
                  Characters(kArial, 16, kGrey, kItalic), Paragraph(kCentre)),
    };
    return slide;
}

// ---- Environment ------------------------------------------------------------------------------

RulerPlan PlainRuler() {
    RulerPlan ruler;
    // One pair per paragraph level, with levels 576 apart. Both values are 0 at the first level,
    // so plain text starts at the frame's edge.
    ruler.ruler.levels = {{{0, 0}, {288, 576}, {864, 1152}, {1440, 1728}, {2016, 2304}}};
    return ruler;
}

RulerPlan BulletRuler() {
    RulerPlan ruler;
    // Here the first level has its two values 288 apart like the others, unlike the plain ruler's
    // {0, 0}.
    ruler.ruler.levels = {{{0, 288}, {576, 864}, {1152, 1440}, {1728, 2016}, {2304, 2592}}};
    return ruler;
}

// Stops of every stored kind: left, right, centre and decimal.
RulerPlan TabbedRuler() {
    RulerPlan ruler = PlainRuler();
    // Positions rise from left to right, and the second value is the stop's kind: 3, 2, 1 and 0
    // for the kinds in the order named above.
    ruler.tabStops = {{1200, 3}, {2400, 2}, {3360, 1}, {4320, 0}};
    // The ruler stores the count apart from the list, so it is taken after the stops are set and
    // must be renewed if they change.
    ruler.ruler.tabStopCount = static_cast<int32_t>(ruler.tabStops.size());
    return ruler;
}

EnvironmentPlan Environment() {
    EnvironmentPlan env;
    // The position in this list is the font's number: kTimes is 0, kArial 1, kCourier 2 and
    // kWingdings 3. A font put in the middle would shift the meaning of the runs that name the
    // later ones.
    env.fonts = {FontPlan{"Times New Roman", 0}, FontPlan{"Arial", 0}, FontPlan{"Courier New", 0},
                 FontPlan{"Wingdings", kSymbolCharSet}};
    env.pictures = {PicturePlan{4033, wmf::DemoPicture()}};
    // The order must match kPlainRuler, kBulletRuler and kTabbedRuler, which ComposeText stores as
    // plain numbers.
    env.rulers = {PlainRuler(), BulletRuler(), TabbedRuler()};
    return env;
}

}  // namespace

StreamSet DemoPropertyStreams(uint16_t codePage) {
    namespace id = property_id;
    constexpr uint32_t kPurposeId = 2;
    constexpr uint32_t kSlidesId = 3;
    StreamSet streams;
    streams[kSummaryStreamName] = PropertySetWriter{}
                                      .Add(PropertySection::Summary()
                                               .CodePage(codePage)
                                               .String(id::kTitle, kDemoTitle)
                                               .String(id::kSubject, kDemoSubject)
                                               .String(id::kAuthor, kDemoAuthor)
                                               .String(id::kKeywords, kDemoKeywords)
                                               .String(id::kComments, "Written by ppt95-demo --write-demo")
                                               .Time(id::kCreated, TimeTicks(kDemoCreated))
                                               .Time(id::kLastSaved, TimeTicks(kDemoLastSaved)))
                                      .Build();
    streams[kDocumentSummaryStreamName] =
        PropertySetWriter{}
            .Add(PropertySection::DocumentSummary().CodePage(codePage).String(id::kCompany, kDemoCompany))
            .Add(PropertySection::UserDefined()
                     .Dictionary({{kPurposeId, "Purpose"}, {kSlidesId, "Slides"}})
                     .CodePage(codePage)
                     .String(kPurposeId, "Shows every kind of drawing the filter reads")
                     .Integer(kSlidesId, kDemoSlideCount))
            .Build();
    return streams;
}

DocumentPlan DemoDeck() {
    DocumentPlan plan;
    plan.environment = Environment();
    plan.slides = {TitleSlide(), ShapesSlide(), ArrowsSlide(),  FillsSlide(),    PensSlide(),
                   ArcsSlide(),  TextSlide(),   BulletsSlide(), RotationSlide(), PicturesSlide()};
    plan.master = Master();
    plan.secondMaster = TitleMaster();
    plan.documentEndAtom = true;
    plan.extraStreams = DemoPropertyStreams();
    plan.centredCoordinates = true;  // the deck people open in other programs too
    return plan;
}

}  // namespace ppt95::writer
