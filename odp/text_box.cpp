#include "odp/text_box.h"

#include <algorithm>
#include <cmath>

#include "odp/odf_names.h"
#include "odp/units.h"
#include "package/bullets.h"
#include "package/faces.h"

namespace ppt95::odp {
namespace {

constexpr int kListLevels = 10;  // OpenDocument's list levels

constexpr double kDefaultTextSize = 18;  // points, for runs that state none
constexpr double kLineHeight = 1.2;      // a single line, as a share of the text size
constexpr double kLargestSize = 4000;    // points
constexpr double kLargestLines = 132;    // line spacing, in lines
// The shift from the baseline, then the height of the shifted text, both as shares of the normal
// size.
constexpr const char *kRaised = "33% 58%";
constexpr const char *kLowered = "-33% 58%";

// Zero means no usable size: NaN, infinity, zero and negatives all give it, so callers test the
// result for being above zero. Larger sizes are cut to 4000.
double Size(double points) { return std::isfinite(points) && points > 0 ? std::min(points, kLargestSize) : 0; }

// The first run speaks for the whole paragraph, then the paragraph's end size, then 18 points. The
// result is above zero in every case, which ListStyle() needs because it divides by it.
double TextSizeOf(const model::Paragraph &paragraph) {
    if (!paragraph.runs.empty() && Size(paragraph.runs.front().size) > 0) return Size(paragraph.runs.front().size);
    return Size(paragraph.endSize) > 0 ? Size(paragraph.endSize) : kDefaultTextSize;
}

// ListStyle() dereferences the bullet without a test of its own, so it may be called only where
// this holds.
bool HasBullet(const model::Paragraph &paragraph) { return paragraph.bullet && !paragraph.bullet->character.empty(); }

// A face as fo:font-family takes it: quoted when it holds a space.
std::string Family(const std::string &font) {
    const std::string face = package::FaceOf(font);
    return face.find(' ') != std::string::npos ? "'" + face + "'" : face;
}

const char *AlignmentOf(model::Alignment alignment) {
    switch (alignment) {
    case model::Alignment::Centre: return "center";
    case model::Alignment::Right: return "end";
    case model::Alignment::Justify: return "justify";
    case model::Alignment::Left: break;
    }
    // With no default in the switch, Left and any value outside the enum both end here.
    return "start";
}

const char *TabTypeOf(model::TabKind kind) {
    switch (kind) {
    case model::TabKind::Centre: return "center";
    case model::TabKind::Right: return "right";
    case model::TabKind::Decimal: return "char";
    case model::TabKind::Left: break;
    }
    return "left";
}

// Spacing as points: lines are lines of the paragraph's text.
double SpacingPoints(const model::Spacing &spacing, double textSize) {
    const double value = std::isfinite(spacing.value) ? std::clamp(spacing.value, 0.0, kLargestLines * kLargestSize) : 0;
    // At 1.5 lines and 20-point text this gives 1.5 * 20 * 1.2 = 36 points. A value that is not
    // proportional is already in points and ignores the text size.
    return spacing.proportional ? std::min(value, kLargestLines) * textSize * kLineHeight : std::min(value, kLargestSize);
}

// Where the first line (and its bullet) and the other lines start, in document units.
struct Indents {
    double first = 0;
    double rest = 0;
};

Indents IndentsOf(const model::Paragraph &paragraph, const package::SlideSpace &space) {
    Indents indents{double(paragraph.firstIndent), double(paragraph.indent)};
    if (HasBullet(paragraph) && indents.rest <= indents.first) {
        // No hanging indent: the text follows the bullet, a bullet's width and a gap after it.
        indents.rest = indents.first + package::BulletReach(paragraph) * space.UnitsPerPoint();
    }
    return indents;
}

Node ParagraphStyle(const model::Paragraph &paragraph, const model::TextFrame &frame, const package::SlideSpace &space) {
    const double size = TextSizeOf(paragraph);
    const Indents indents = IndentsOf(paragraph, space);
    Node style{"style:style", {{"style:family", "paragraph"}}, {}};
    Node &properties = style.Child("style:paragraph-properties");
    properties.Set("fo:text-align", AlignmentOf(paragraph.alignment));
    // A bullet's paragraph takes its indents from its list, which places the
    // bullet and the text after it; readers ignore a list's distances otherwise.
    const bool listed = HasBullet(paragraph);
    const int64_t rest = listed ? 0 : std::max<int64_t>(space.Length(indents.rest), 0);
    properties.Set("fo:margin-left", Length(rest));
    properties.Set("fo:margin-right", "0in");
    properties.Set("fo:text-indent", Length(listed ? 0 : space.Length(indents.first) - rest));
    if (paragraph.lineSpacing.proportional) {
        const double lines = std::isfinite(paragraph.lineSpacing.value) ? std::clamp(paragraph.lineSpacing.value, 0.0, kLargestLines) : 1;
        properties.Set("fo:line-height", Percent(lines * 100));
    } else {
        properties.Set("fo:line-height", Points(std::max(SpacingPoints(paragraph.lineSpacing, size), 1.0)));
    }
    properties.Set("fo:margin-top", Points(SpacingPoints(paragraph.spaceBefore, size)));
    properties.Set("fo:margin-bottom", Points(SpacingPoints(paragraph.spaceAfter, size)));
    if (!frame.tabs.empty()) {
        Node &tabs = properties.Child("style:tab-stops");
        for (const model::TabStop &tab : frame.tabs) {
            // Tab positions count from where the text's lines start, the list's indent for a bullet's paragraph.
            Node &stop = tabs.Child("style:tab-stop");
            stop.Set("style:position", Length(std::max<int64_t>(space.Length(tab.position) - std::max<int64_t>(space.Length(indents.rest), 0), 0)));
            stop.Set("style:type", TabTypeOf(tab.kind));
            if (tab.kind == model::TabKind::Decimal) stop.Set("style:char", ".");
        }
    }
    // The height of an empty paragraph is its text size.
    if (Size(paragraph.endSize) > 0) style.Child("style:text-properties").Set("fo:font-size", Points(Size(paragraph.endSize)));
    return style;
}

// The first character of UTF-8 text.
std::string FirstCharacter(const std::string &text) {
    if (text.empty()) return text;
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte tells the length: 0xE2, which opens the common round bullet, means three
    // bytes. A sequence cut short yields whatever bytes are left.
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    return text.substr(0, std::min(length, text.size()));
}

// The paragraph's bullet as list level `depth` (1 outermost) of a style of its own.
Node ListStyle(const model::Paragraph &paragraph, const package::SlideSpace &space, int depth) {
    const model::Bullet &bullet = *paragraph.bullet;
    Node style{"text:list-style", {}, {}};
    Node &level = style.Child("text:list-level-style-bullet");
    level.Set("text:level", std::to_string(depth)).Set("text:bullet-char", FirstCharacter(bullet.character));
    // The bullet at the first indent, every line's text at the indent.
    const Indents indents = IndentsOf(paragraph, space);
    const int64_t before = std::max<int64_t>(space.Length(indents.first), 0);
    Node &placement = level.Child("style:list-level-properties");
    placement.Set("text:space-before", Length(before));
    placement.Set("text:min-label-width", Length(std::max<int64_t>(space.Length(indents.rest) - before, 0)));
    Node &text = level.Child("style:text-properties");
    if (!bullet.font.empty()) text.Set("fo:font-family", Family(bullet.font));
    if (bullet.colour) text.Set("fo:color", ColourOf(*bullet.colour));
    const double size = Size(bullet.size) > 0 ? Size(bullet.size) : TextSizeOf(paragraph);
    text.Set("fo:font-size", Percent(std::round(size / TextSizeOf(paragraph) * 100)));
    return style;
}

// Font, size, weight and posture are set three times because OpenDocument keeps separate
// properties for Western, Asian and complex scripts. Bold, italic, underline and shadow are
// written even when off, so an inherited setting cannot show through; a missing font, size or
// colour is left out and so inherited.
Node TextStyle(const model::Run &run) {
    Node style{"style:style", {{"style:family", "text"}}, {}};
    Node &properties = style.Child("style:text-properties");
    if (!run.font.empty()) {
        const std::string family = Family(run.font);
        properties.Set("fo:font-family", family).Set("style:font-family-asian", family).Set("style:font-family-complex", family);
    }
    if (Size(run.size) > 0) {
        const std::string size = Points(Size(run.size));
        properties.Set("fo:font-size", size).Set("style:font-size-asian", size).Set("style:font-size-complex", size);
    }
    const char *weight = run.bold ? "bold" : "normal";
    const char *posture = run.italic ? "italic" : "normal";
    properties.Set("fo:font-weight", weight).Set("style:font-weight-asian", weight).Set("style:font-weight-complex", weight);
    properties.Set("fo:font-style", posture).Set("style:font-style-asian", posture).Set("style:font-style-complex", posture);
    if (run.underline) {
        properties.Set("style:text-underline-style", "solid").Set("style:text-underline-width", "auto").Set("style:text-underline-color", "font-color");
    } else {
        properties.Set("style:text-underline-style", "none");
    }
    // Only the sign of the baseline counts; its amount is not carried over.
    if (run.baseline != 0) properties.Set("style:text-position", run.baseline > 0 ? kRaised : kLowered);
    if (run.colour) properties.Set("fo:color", ColourOf(*run.colour));
    properties.Set("fo:text-shadow", run.shadow ? "1pt 1pt" : "none");
    return style;
}

// Text with OpenDocument's white space kept: tabs, line breaks, and every
// space after another (or at a paragraph's start) as an element of its own.
class TextWriter {
public:
    explicit TextWriter(package::XmlWriter &xml) : xml_(xml) {}

    void Write(const std::string &text) {
        std::string plain;
        for (char c : text) {
            // The first space of a row stays in the text and only those after it are counted: "a",
            // three spaces and "b" come out as "a ", a text:s with a count of 2, then "b".
            if (c == ' ' && afterSpace_) {
                if (!plain.empty()) xml_.Text(plain);
                plain.clear();
                ++spaces_;
                continue;
            }
            if (c == '\t' || c == '\n') {
                Flush(plain);
                xml_.Empty(c == '\t' ? "text:tab" : "text:line-break");
                // White space after a tab or line break counts as repeated, so a space there
                // becomes an element too.
                afterSpace_ = true;
                continue;
            }
            FlushSpaces();
            plain += c;
            afterSpace_ = c == ' ';
        }
        // Nothing pending may outlast the call, because the caller closes the run's span right
        // after it.
        Flush(plain);
        FlushSpaces();
    }

private:
    void Flush(std::string &plain) {
        FlushSpaces();
        if (!plain.empty()) xml_.Text(plain);
        plain.clear();
    }
    void FlushSpaces() {
        if (spaces_ == 0) return;
        xml_.Start("text:s");
        // The count defaults to 1 in OpenDocument, so a single space needs no attribute.
        if (spaces_ > 1) xml_.Attribute("text:c", spaces_);
        xml_.End();
        spaces_ = 0;
    }

    package::XmlWriter &xml_;
    // Starts true so that a paragraph's leading space is kept. It carries over between calls, so a
    // space opening one run is still counted when the run before ended in a space.
    bool afterSpace_ = true;
    int64_t spaces_ = 0;
};

// The slide's number stays a field; a date or time is the text the slide
// showed when it was saved, which readers would otherwise replace with today's.
const char *FieldElementOf(model::FieldKind kind) { return kind == model::FieldKind::SlideNumber ? "text:page-number" : nullptr; }

void WriteParagraph(package::XmlWriter &xml, const model::Paragraph &paragraph, const model::TextFrame &frame,
                    const package::SlideSpace &space, StyleSet &automatic) {
    xml.Start("text:p");
    xml.Attribute("text:style-name", automatic.Name(ParagraphStyle(paragraph, frame, space), "P"));
    TextWriter text(xml);
    for (const model::Run &run : paragraph.runs) {
        xml.Start("text:span");
        xml.Attribute("text:style-name", automatic.Name(TextStyle(run), "T"));
        const char *field = FieldElementOf(run.field);
        if (field != nullptr && run.text.find('\n') == std::string::npos) {
            xml.Start(field);
            xml.Attribute("text:select-page", "current");
            xml.Text(run.text);
            xml.End();
        } else {
            text.Write(run.text);
        }
        xml.End();
    }
    xml.End();
}

}  // namespace

void WriteParagraphs(package::XmlWriter &xml, const model::TextFrame &frame, const package::SlideSpace &space, StyleSet &automatic,
                     bool outline) {
    for (const model::Paragraph &paragraph : frame.paragraphs) {
        if (!HasBullet(paragraph)) {
            WriteParagraph(xml, paragraph, frame, space, automatic);
            continue;
        }
        // The style places the bullet where it stands whatever the level, so nesting moves nothing.
        const int depth = outline ? std::clamp(paragraph.level + 1, 1, kListLevels) : 1;
        xml.Start("text:list");
        xml.Attribute("text:style-name", automatic.Name(ListStyle(paragraph, space, depth), "L"));
        for (int level = 1; level <= depth; ++level) {
            xml.Start("text:list-item");
            if (level < depth) xml.Start("text:list");
        }
        WriteParagraph(xml, paragraph, frame, space, automatic);
        for (int level = depth; level >= 1; --level) {
            xml.End();
            if (level > 1) xml.End();
        }
        xml.End();
    }
    // A text box holds one paragraph at least.
    if (frame.paragraphs.empty()) xml.Empty("text:p");
}

}  // namespace ppt95::odp
