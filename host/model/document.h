// The document model: what a presentation holds, built from the filter's
// output calls and shared by every output format (text, Markdown, JSON,
// properties, pictures, rendering). Nothing here refers to the calls
// themselves: coordinates are document units (576 per inch, as the section
// header says), colours are resolved against the slide's palette, text is
// UTF-8 as it shows: fields filled in, symbol-font codes as the Unicode
// characters they stand for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/byte_order.h"

namespace ppt95::model {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point &) const = default;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // In 64 bits: the corners may lie anywhere in 32, and their distance with them.
    int64_t width() const { return int64_t{right} - left; }
    int64_t height() const { return int64_t{bottom} - top; }
    bool operator==(const Rect &) const = default;
};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb &) const = default;
};

// A colour that may be absent (the filter sent "no colour", or a palette
// index the palette does not hold).
using Colour = std::optional<Rgb>;

enum class PenStyle { Solid, Dash, Dot, DashDot, None };

enum class LineEndKind { None, Arrow, Round };

// A head at one end of an open line: an arrowhead whose tip is the end
// point, or a round end centred on it.
struct LineEnd {
    LineEndKind kind = LineEndKind::None;
    int32_t width = 0;   // document units across the line
    int32_t length = 0;  // document units along the line
    bool operator==(const LineEnd &) const = default;
};

struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 0;  // document units; 0 is the thinnest line
    Colour colour;
};

struct LineEnds {
    LineEnd start;  // at the first point of a line or point list, the start angle of an arc
    LineEnd end;    // at the last point, the end angle
    bool any() const { return start.kind != LineEndKind::None || end.kind != LineEndKind::None; }
    bool operator==(const LineEnds &) const = default;
};

enum class BrushKind {
    Solid,
    None,
    Pattern,      // an 8x8 monochrome bitmap: set bits in the foreground colour
    Gradient,
    Background,   // fill kind 2: the slide's background shows through
    PictureFill,  // a picture tiled or stretched over the shape
};

enum class GradientKind {
    Linear,     // along the angle, turning back at the middle when a focus is at 50
    FromFocus,  // from the focus point outwards
};

struct Gradient {
    GradientKind kind = GradientKind::Linear;
    int focusX = 0;  // percent of the box
    int focusY = 0;
    int angle = 0;   // degrees
    Colour from;     // the brush colour
    Colour to;       // the background colour sent with the gradient
};

struct Brush {
    BrushKind kind = BrushKind::None;
    Colour colour;               // solid colour, pattern foreground, gradient start
    Colour background;           // pattern background (nullopt: transparent)
    std::array<uint8_t, 8> pattern{};  // rows, top first, leftmost pixel in the high bit
    Gradient gradient;
    int picture = -1;            // index into Document::pictures for PictureFill
};

// Applied to an object in order: rotations about a centre, mirrors about a
// vertical axis through the centre.
struct Transform {
    enum class Kind { Rotation, Mirror };
    Kind kind = Kind::Rotation;
    Point centre;
    int32_t angle = 0;  // tenths of a degree, counter-clockwise as the document states it
};

enum class ShapeKind {
    Polygon,    // closed point list
    Polyline,   // open point list
    Curve,      // closed Bezier path: a start point, then (guide, guide, end) triples
    Line,       // points[0] to points[1]
    Box,        // bounds
    Ellipse,    // the ellipse inside bounds
    RoundedBox, // bounds, corner
    Arc,        // open arc of the ellipse in bounds from startAngle to endAngle
    Pie,        // closed arc (a chord or pie as the document gives it)
};

struct Shape {
    ShapeKind kind = ShapeKind::Polygon;
    std::vector<Point> points;
    Rect bounds;          // box of boxes and arcs; bounding box of point lists
    Point corner;         // rounded box corner width and height
    int32_t startAngle = 0;  // tenths of a degree
    int32_t endAngle = 0;
    Pen pen;
    LineEnds ends;        // heads of open lines, arcs and point lists
    Brush brush;
    std::vector<Transform> transforms;
};

// A group the filter opens around several shapes (the balloon's body and
// pointer, for instance).
struct Group {
    Rect bounds;
    std::vector<Shape> shapes;
};

enum class Alignment { Left, Centre, Right, Justify };

// A run that is a field carries its value as text all the same: the slide's
// number, or the date or time the document was saved.
enum class FieldKind { None, SlideNumber, Date, Time };

struct Run {
    std::string text;            // UTF-8 as shown; tabs as '\t', line breaks as '\n'
    std::string font;            // the document's font name
    double size = 0;             // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool shadow = false;
    int baseline = 0;            // +1 raised, -1 lowered, 0 neither
    Colour colour;
    uint32_t charSet = 0;        // the character-set code the run was converted from
    FieldKind field = FieldKind::None;
};

struct Bullet {
    std::string character;       // UTF-8 as shown; empty: no bullet
    std::string font;
    double size = 0;             // points
    Colour colour;
    int32_t indent = 0;          // document units from the bullet to the text
};

enum class TabKind { Left, Centre, Right, Decimal };

struct TabStop {
    TabKind kind = TabKind::Left;
    int32_t position = 0;        // document units from the frame's left edge
};

struct Spacing {
    bool proportional = true;    // true: lines (1.0 = single); false: points
    double value = 0;
};

struct Paragraph {
    Alignment alignment = Alignment::Left;
    int32_t firstIndent = 0;     // document units, the first line
    int32_t indent = 0;          // document units, the other lines
    Spacing lineSpacing{true, 1.0};
    Spacing spaceBefore{true, 0};
    Spacing spaceAfter{true, 0};
    std::optional<Bullet> bullet;
    int level = 0;               // 0 for the outermost indent of the frame
    double endSize = 0;          // points: the text size in force at its end, how tall it is when empty
    std::vector<Run> runs;
    std::string text() const;    // the runs' text joined
};

enum class VerticalAnchor { Top, Middle, Bottom };

struct TextFrame {
    Rect bounds;
    bool wrap = true;
    VerticalAnchor anchor = VerticalAnchor::Top;
    std::optional<Transform> rotation;  // vertical text is a frame turned by 270 degrees
    std::vector<TabStop> tabs;
    std::vector<Paragraph> paragraphs;
    bool fromMaster = false;     // drawn by the master pass (date, footer, slide number)
    bool title = false;          // the slide's title (its title or centred title text)
    bool body = false;           // the slide's body text, its outline below the title
    std::string text() const;    // paragraphs joined by '\n'
};

struct PictureRef {
    int picture = -1;            // index into Document::pictures
    Rect frame;                  // where the picture goes, before cropping
    Rect crop;                   // document units cut from each side (left, top, right, bottom)
    std::vector<Transform> transforms;
};

using Item = std::variant<Shape, Group, TextFrame, PictureRef>;

// The slide's items [first, end) that the author grouped, so that they move
// as one piece. Groups nest: one inside another lies within its range and
// comes after it in Slide::groups, at most kMaxGroupDepth deep.
struct ItemGroup {
    size_t first = 0;
    size_t end = 0;
    Rect bounds;  // around the group's objects
    bool operator==(const ItemGroup &) const = default;
};
inline constexpr size_t kMaxGroupDepth = 16;

struct Slide {
    int number = 0;              // 1-based, in document order
    Rect bounds;                 // the slide's box
    int unitsPerInch = 576;
    std::vector<Rgb> palette;
    Colour backgroundColour;
    Brush background;
    std::vector<Item> items;     // in drawing order: the master's objects first
    std::vector<ItemGroup> groups;  // the author's groups of items, in the order they open
    bool damaged = false;        // the slide lost something its container holds (cut short, records unreadable)

    // The slide's own text, not what its master draws on every slide: what
    // every text output shows.
    std::vector<const TextFrame *> ownFrames() const;
    std::vector<const Paragraph *> ownParagraphs() const;
    // The first paragraph that is not blank of the first own title frame: a
    // slide's title is what its file marks as one, not the first text drawn.
    // A slide without one takes a text box set in the title's place (the
    // topmost text, in the top quarter, across at least half the slide).
    const Paragraph *titleParagraph() const;
    std::string title() const;   // that paragraph as one line; empty when there is none
    std::string text() const;    // the own paragraphs joined by '\n'
    // Indexes into the document's pictures of every picture the slide shows
    // (its background's fill, its pictures, its shapes' and their groups'
    // fills), each once, in drawing order.
    std::vector<int> pictures() const;
};

enum class PictureKind { Wmf, Emf, Pict, Bmp, Png, Jpeg, Gif, Tiff, Unknown };

struct Picture {
    std::string stream;          // the stream that holds the data ("PowerPoint Document")
    uint32_t position = 0;       // data start in that stream
    uint32_t length = 0;
    PictureKind kind = PictureKind::Unknown;
    std::vector<uint8_t> data;   // the bytes as stored (empty when they could not be read)
    std::vector<int> slides;     // numbers of the slides that show it
};

const char *ExtensionOf(PictureKind kind);  // "wmf", "emf", ..., "bin"
const char *NameOf(PictureKind kind);       // "WMF", "EMF", ...
PictureKind PictureKindOf(const std::vector<uint8_t> &data);  // by signature

// A point in time as stored (days since 1 January 1601, UTC), with its ISO 8601 form.
struct Time {
    double days = 0;
    std::string Iso8601() const;   // "2026-12-23T16:58:19Z"
};

// A document property: a standard one by name (title, author, ...) or a
// user-defined one by its own name.
struct Property {
    std::string name;
    bool userDefined = false;
    using Value = std::variant<std::monostate, std::string, int64_t, double, bool, Time>;
    Value value;
};

// A value as every output writes it: strings as they are, integers in
// decimal, numbers in the shortest decimal that reads back as the same number
// (0.1, not 0.10000000000000001; nothing for one that is not finite), true or
// false, times in ISO 8601, nothing for no value.
std::string ValueText(const Property::Value &value);

using ByteOrder = host::ByteOrder;

// What the build met that the output may lack; `ppt95` reports these as
// warnings with their counts.
struct Warnings {
    std::vector<int> damagedSlides;   // slides that lost something of what their container holds
    int unreadablePictures = 0;       // pictures whose data could not be read
    int unconvertedCharacters = 0;    // characters no character set could convert
    std::vector<int> unreadSlides;    // slides the slide list holds (and asked for) of which nothing could be read
    bool slideListCutShort = false;   // the slide list runs on past what could be read: how many it holds is unknown
    uint64_t documentReadTo = 0;      // bytes of the document stream that could be read ...
    uint64_t documentSize = 0;        // ... of the size the file gives it
    bool damagedProperties = false;   // a property set is damaged: what could be read of it is kept
    bool mastersLost = false;         // no master could be read whole: the slides show on a plain page
    std::vector<std::string> damagedFile;  // the compound file's damage, as the opener names it, a sentence each
    bool documentCutShort() const { return documentReadTo < documentSize; }
    bool any() const {
        return !damagedSlides.empty() || unreadablePictures != 0 || unconvertedCharacters != 0 ||
               !unreadSlides.empty() || slideListCutShort || documentCutShort() || damagedProperties || mastersLost ||
               !damagedFile.empty();
    }
};

struct Document {
    std::string format = "PowerPoint 95";
    ByteOrder byteOrder = ByteOrder::LittleEndian;
    std::vector<Property> properties;
    std::vector<std::string> fonts;     // every font name the slides use, in order of first use
    std::vector<Picture> pictures;
    std::vector<Slide> slides;
    int masters = 0;                    // masters the document holds (slide master, title master)
    std::optional<int> listedSlides;    // the slides its slide list holds, where one was found
    Warnings warnings;

    // The standard property of that name (null when there is none): a
    // user-defined property keeps its author's name, which may be any, and
    // never stands in for one.
    const Property *property(const std::string &name) const;
    // The user-defined property of that name.
    const Property *userProperty(const std::string &name) const;
    std::string title() const;          // the "title" property, else the first slide's title
    int words() const;                  // words of every slide's own text
};

// Words of a text: runs of characters between white space.
int CountWords(const std::string &utf8);
// Nothing but white space (spaces, tabs, line ends, form feeds), or empty.
bool IsBlank(const std::string &utf8);
// Line breaks and tabs as single spaces, no blanks at either end.
std::string OneLine(const std::string &utf8);

}  // namespace ppt95::model
