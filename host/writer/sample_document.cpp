#include "host/writer/sample_document.h"

namespace ppt95::writer {

namespace {

// Shape kinds of the object atom.
constexpr uint32_t kDiamond = 0;
constexpr uint32_t kStar = 8;
constexpr uint32_t kRoundedBox = 4094;
constexpr uint32_t kBox = 4095;

// Placeholder kinds: date, slide number, footer; title and body are not drawn
// from the master.
constexpr uint8_t kTitlePlaceholder = 1;
constexpr uint8_t kDatePlaceholder = 6;
constexpr uint8_t kSlideNumberPlaceholder = 7;
constexpr uint8_t kFooterPlaceholder = 8;

// Fill kinds of the style atom.
constexpr uint8_t kSolidFill = 1;
constexpr uint8_t kPatternFill = 4;
constexpr uint8_t kShadedFill = 5;

constexpr uint16_t kBold = 1;
constexpr uint16_t kItalic = 2;
constexpr int16_t kBulletCharacter = static_cast<int16_t>(0x95);
constexpr uint32_t kTitleSize = 44;
constexpr uint32_t kBodySize = 28;
constexpr uint32_t kFooterSize = 14;

// Font list: Times New Roman, Arial, an empty entry, Wingdings.
constexpr int16_t kTimes = 0;
constexpr int16_t kArial = 1;

// An outline with the fill switched off, used for lines, the arc and the title master's rounded
// box.
StyleFields Outlined(uint32_t lineColour, uint8_t width = 1) {
    StyleFields s;
    s.lineColour = lineColour;
    s.lineWidthIndex = width;
    s.fillOff = 1;
    return s;
}

StyleFields Filled(uint8_t kind, uint32_t colour1, uint32_t colour2 = 0, uint32_t code = 0) {
    StyleFields s;
    s.lineColour = SchemeColour(1);
    s.fillKind = kind;
    s.fillColour1 = colour1;
    s.fillColour2 = colour2;
    s.fillCode = code;
    return s;
}

ObjectFields Object(uint32_t kind, Box box, int32_t adjust = 0) {
    ObjectFields o;
    o.kind = kind;
    o.adjust = adjust;
    o.box = box;
    return o;
}

CharacterRunEntry Characters(int16_t font, uint32_t size, uint32_t colour, uint16_t style = 0) {
    CharacterRunEntry run;
    run.fontRef = font;
    run.fontSize = size;
    run.textColour = colour;
    run.styleBits = style;
    return run;
}

// The bullet's colour and size are set together with their flags; without a bullet these fields
// keep their defaults.
ParagraphRunEntry Paragraphs(uint32_t alignment, bool bullet = false) {
    ParagraphRunEntry p;
    p.alignment = alignment;
    if (bullet) {
        p.hasBullet = 1;
        p.bulletChar = kBulletCharacter;
        p.bulletHasColour = 1;
        p.bulletColour = SchemeColour(6);
        p.bulletHasSize = 1;
        p.bulletSize = 90;
    }
    return p;
}

ShapeItem TextShape(Box box, std::string_view text, const CharacterRunEntry &chars, const ParagraphRunEntry &paras,
                    uint32_t ruler = 0) {
    // The same box goes to the object and to MakeText, so the shape and its text agree. MakeText
    // fills the optional text, which lets the next line reach into it.
    ShapeItem shape{Object(kBox, box), NoLineNoFill(), MakeText(text, box, chars, paras)};
    shape.text->ruler = ruler;
    return shape;
}

PlaceholderItem Placeholder(uint8_t kind, Box box, std::string_view text, uint32_t alignment) {
    return {kind, TextShape(box, text, Characters(kArial, kFooterSize, SchemeColour(2)), Paragraphs(alignment))};
}

// The numbers in the setting names match the placeholder kinds above: 6 date, 7 slide number, 8
// footer. Master and Slide use the same set, while TitleMaster leaves its own at the default.
PlaceholderStrings FooterStrings() {
    PlaceholderStrings strings;
    strings.settings.on6 = 1;
    strings.settings.auto6 = 1;
    strings.settings.on7 = 1;
    strings.settings.on8 = 1;
    strings.settings.fixed8 = 1;
    strings.strings = {"ppt95 demo deck"};
    strings.stringFlags = kContainerFlags;
    return strings;
}

// The three footer boxes lie left, middle and right with alignments 0, 1 and 2. The title and the
// middle box are both centred on x = 2880, halfway between 480 and 5280.
SlidePlan Master() {
    SlidePlan master;
    master.identifier = kSampleMasterId;
    master.colours = SampleScheme();
    master.frameStyle = Filled(kSolidFill, SchemeColour(0));
    master.placeholders = FooterStrings();
    master.content = {
        PlaceholderItem{kTitlePlaceholder, TextShape({480, 240, 5280, 960}, "Click to edit the title",
                                                     Characters(kTimes, kTitleSize, SchemeColour(3)),
                                                     Paragraphs(1))},
        LineItem{{480, 1000, 5280, 1000}, Outlined(SchemeColour(5), 2)},
        Placeholder(kDatePlaceholder, {480, 3960, 1680, 4200}, "*", 0),
        Placeholder(kSlideNumberPlaceholder, {4080, 3960, 5280, 4200}, "*", 2),
        Placeholder(kFooterPlaceholder, {1920, 3960, 3840, 4200}, "*", 1),
    };
    return master;
}

// Names the main master as its own master, so TitleSlide is linked to that one through this. The
// rounded box encloses both text boxes of TitleSlide, so moving either means checking the other.
SlidePlan TitleMaster() {
    SlidePlan master;
    master.identifier = kSampleTitleMasterId;
    master.masterIdentifier = kSampleMasterId;
    master.colours = SampleScheme();
    master.frameStyle = Filled(kShadedFill, SchemeColour(4), SchemeColour(0), 1);
    master.content = {
        ShapeItem{Object(kRoundedBox, {360, 1440, 5400, 2880}, 2160), Outlined(SchemeColour(3), 3), std::nullopt},
    };
    return master;
}

SlidePlan Slide(uint32_t identifier, uint32_t masterIdentifier) {
    SlidePlan slide;
    slide.identifier = identifier;
    slide.masterIdentifier = masterIdentifier;
    slide.colours = SampleScheme();
    slide.frameStyle = Filled(kSolidFill, SchemeColour(0));
    slide.placeholders = FooterStrings();
    return slide;
}

SlidePlan TitleSlide() {
    SlidePlan slide = Slide(256, kSampleTitleMasterId);
    slide.content = {
        TextShape({480, 1560, 5280, 2280}, "ppt95 import filter", Characters(kTimes, kTitleSize, SchemeColour(3), kBold),
                  Paragraphs(1)),
        TextShape({960, 2400, 4800, 2760}, "A demo presentation\rwritten by the project itself",
                  Characters(kArial, kBodySize, SchemeColour(1), kItalic), Paragraphs(1)),
    };
    return slide;
}

// The body text takes ruler 1 and bullets, where the other texts keep ruler 0. Its box ends at x =
// 3600, left of the two shapes, which begin at 3840 and 3960.
SlidePlan BulletSlide() {
    SlidePlan slide = Slide(257, kSampleMasterId);
    slide.content = {
        TextShape({480, 240, 5280, 960}, "What it reads", Characters(kTimes, kTitleSize, SchemeColour(3)),
                  Paragraphs(0)),
        TextShape({480, 1200, 3600, 3600}, "Slides and masters\rShapes, lines and arcs\rText with bullets",
                  Characters(kArial, kBodySize, SchemeColour(1)), Paragraphs(0, true), 1),
        ShapeItem{Object(kStar, {3840, 1320, 5160, 2520}), Filled(kSolidFill, SchemeColour(7)), std::nullopt},
        ShapeItem{Object(kDiamond, {3960, 2760, 5040, 3600}), Filled(kPatternFill, SchemeColour(5), SchemeColour(0), 9),
                  std::nullopt},
    };
    return slide;
}

// The arc's sweep comes to 90 * 16 = 1440. Drawn through its points and back to the first, the
// polygon crosses itself at (3120, 2600), where the edge from (3600, 3000) to (2880, 2400) meets
// the one from (3360, 2400) to (2640, 3000).
SlidePlan DrawingSlide() {
    SlidePlan slide = Slide(258, kSampleMasterId);
    ArcFields arc;
    arc.box = {600, 1320, 2280, 3000};
    arc.start = 0;
    arc.sweep = 90 * 16;  // sixteenths of a degree
    slide.content = {
        TextShape({480, 240, 5280, 960}, "Lines, arcs, polygons", Characters(kTimes, kTitleSize, SchemeColour(3)),
                  Paragraphs(0)),
        LineItem{{600, 1200, 5160, 1200}, Outlined(ExplicitColour(204, 0, 0), 2)},
        ArcItem{arc, Outlined(SchemeColour(5), 2)},
        MakePolygon({{2640, 3000}, {3120, 1440}, {3600, 3000}, {2880, 2400}, {3360, 2400}}, true,
                    Filled(kSolidFill, SchemeColour(4))),
        PictureItem{Object(kBox, {3960, 1440, 5160, 2640}), NoLineNoFill(), {500, 0, 500, 0}, 0},
    };
    return slide;
}

EnvironmentPlan Environment() {
    EnvironmentPlan env;
    // The order must match kTimes and kArial. The empty third entry keeps its place, so Wingdings
    // is number 3.
    env.fonts = {FontPlan{"Times New Roman", 0}, FontPlan{"Arial", 0}, std::nullopt,
                 FontPlan{"Wingdings", kSymbolCharSet}};
    // A placeable metafile header is enough for a reference: the filter never
    // decodes picture data.
    const Bytes picture = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03,
                           0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 3, 0, 0, 0, 0};
    env.pictures = {PicturePlan{4033, picture}, std::nullopt, PicturePlan{2012, picture}};
    RulerPlan plain;
    // After the first level the pairs step by 576, from 288 to 2016, and the second number is 288
    // more than the first.
    plain.ruler.levels = {{{0, 0}, {288, 576}, {864, 1152}, {1440, 1728}, {2016, 2304}}};
    RulerPlan tabbed = plain;
    // The count is written by hand beside the list, so a tab stop added below needs it raised too.
    tabbed.ruler.tabStopCount = 2;
    tabbed.tabStops = {{720, 0}, {1440, 2}};
    env.rulers = {plain, tabbed};
    return env;
}

}  // namespace

// Eight entries, as many as the numbers 0 to 7 that the code above passes to SchemeColour.
std::vector<Rgb> SampleScheme() {
    return {{255, 255, 255}, {0, 0, 0}, {128, 128, 128}, {0, 0, 128},
            {255, 255, 204}, {0, 102, 204}, {204, 0, 0}, {0, 153, 0}};
}

// Leaves a text or picture shape with no outline around it and no fill behind it.
StyleFields NoLineNoFill() {
    StyleFields s;
    s.lineNone = 1;
    s.fillOff = 1;
    return s;
}

DocumentPlan SampleDocument() {
    DocumentPlan plan;
    plan.environment = Environment();
    plan.slides = {TitleSlide(), BulletSlide(), DrawingSlide()};
    plan.master = Master();
    plan.secondMaster = TitleMaster();
    plan.documentEndAtom = true;
    return plan;
}

}  // namespace ppt95::writer
