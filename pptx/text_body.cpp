#include "pptx/text_body.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "package/bullets.h"
#include "package/faces.h"
#include "pptx/fills.h"

namespace ppt95::pptx {
namespace {

constexpr int kLargestLevel = 8;              // DrawingML's nine outline levels
constexpr int64_t kSmallestSize = 100;        // hundredths of a point
constexpr int64_t kLargestSize = 400000;
constexpr int64_t kLargestLinePercent = 13200000;
constexpr int64_t kLargestSpacingPoints = 158400;  // hundredths of a point
constexpr int64_t kRaised = 30000;            // baseline shift, thousandths of a percent
constexpr int64_t kLowered = -25000;

constexpr int64_t kWholePercent = 100000;          // thousandths of a percent
constexpr int64_t kSmallestBulletPercent = 25000;  // DrawingML's range for a bullet's size
constexpr int64_t kLargestBulletPercent = 400000;

using package::FaceOf;

// The size of the paragraph's text in points; 0 when no run states one.
double TextSizeOf(const model::Paragraph &paragraph) {
    for (double size : {paragraph.runs.empty() ? 0.0 : paragraph.runs.front().size, paragraph.endSize})
        if (std::isfinite(size) && size > 0) return size;
    return 0;
}

// NaN and infinities give the low bound. The inner clamp keeps the number within what llround can
// return, the outer one applies the range: 10.5 points give 1050, and 0.4 points with a low bound
// of 100 give 100.
int64_t Hundredths(double points, int64_t low, int64_t high) {
    if (!std::isfinite(points)) return low;
    return std::clamp<int64_t>(std::llround(std::clamp(points * 100, -1e12, 1e12)), low, high);
}

// Left, like a value outside the enumeration, leaves the switch for the final return. Without a
// default case the compiler can warn when a new alignment is not handled; the functions below are
// built the same way.
const char *AlignmentOf(model::Alignment alignment) {
    switch (alignment) {
    case model::Alignment::Centre: return "ctr";
    case model::Alignment::Right: return "r";
    case model::Alignment::Justify: return "just";
    case model::Alignment::Left: break;
    }
    return "l";
}

const char *AnchorOf(model::VerticalAnchor anchor) {
    switch (anchor) {
    case model::VerticalAnchor::Middle: return "ctr";
    case model::VerticalAnchor::Bottom: return "b";
    case model::VerticalAnchor::Top: break;
    }
    return "t";
}

const char *TabAlignmentOf(model::TabKind kind) {
    switch (kind) {
    case model::TabKind::Centre: return "ctr";
    case model::TabKind::Right: return "r";
    case model::TabKind::Decimal: return "dec";
    case model::TabKind::Left: break;
    }
    return "l";
}

// The slide's number stays a field; a date or time is the text the slide
// showed when it was saved, which readers would otherwise replace with today's.
const char *FieldTypeOf(model::FieldKind kind) { return kind == model::FieldKind::SlideNumber ? "slidenum" : nullptr; }

void WriteSpacing(package::XmlWriter &xml, const char *name, const model::Spacing &spacing) {
    xml.Start(name);
    if (spacing.proportional) {
        xml.Start("a:spcPct");
        // Hundredths multiplies by 100 itself, so with the 1000 here a value of 1 becomes 100000,
        // DrawingML's 100 percent, and 0.9 becomes 90000.
        xml.Attribute("val", Hundredths(spacing.value * 1000, 0, kLargestLinePercent));
    } else {
        xml.Start("a:spcPts");
        xml.Attribute("val", Hundredths(spacing.value, 0, kLargestSpacingPoints));
    }
    xml.End();
    xml.End();
}

// The attributes and children of a:rPr (or a:endParaRPr) for the run.
void WriteRunProperties(package::XmlWriter &xml, const char *name, const model::Run &run) {
    xml.Start(name);
    xml.Attribute("lang", "en-US");
    // A size of 0 or less counts as unstated: without sz the run inherits its size.
    if (run.size > 0) xml.Attribute("sz", Hundredths(run.size, kSmallestSize, kLargestSize));
    xml.Attribute("b", run.bold ? "1" : "0");
    xml.Attribute("i", run.italic ? "1" : "0");
    if (run.underline) xml.Attribute("u", "sng");
    // Only the sign of the model's baseline counts: every raised run goes up by 30 percent, every
    // lowered one down by 25.
    if (run.baseline != 0) xml.Attribute("baseline", run.baseline > 0 ? kRaised : kLowered);
    xml.Attribute("dirty", "0");
    // The schema fixes the order of the children: fill, then effects, then typefaces.
    if (run.colour) WriteSolidFill(xml, *run.colour);
    if (run.shadow) {
        xml.Start("a:effectLst");
        xml.Start("a:outerShdw");
        // Two points away at 45 degrees, down to the right, as angles are in sixty-thousandths of
        // a degree; the black is half transparent.
        xml.Attribute("dist", 2 * kEmuPerPoint);
        xml.Attribute("dir", 2700000);
        xml.Attribute("algn", "tl");
        xml.Attribute("rotWithShape", "0");
        xml.Start("a:prstClr");
        xml.Attribute("val", "black");
        xml.Start("a:alpha");
        xml.Attribute("val", 50000);
        xml.End();
        xml.End();
        xml.End();
        xml.End();
    }
    if (!run.font.empty()) {
        // The face is named for Latin, East Asian and complex scripts alike, so none of them falls
        // back to a theme font.
        for (const char *script : {"a:latin", "a:ea", "a:cs"}) {
            xml.Start(script);
            xml.Attribute("typeface", FaceOf(run.font));
            xml.End();
        }
    }
    xml.End();
}

class ParagraphWriter {
public:
    ParagraphWriter(package::XmlWriter &xml, const model::TextFrame &frame, const SlideSpace &space, bool title, FieldIds &fields)
        : xml_(xml), frame_(frame), space_(space), title_(title), fields_(fields) {}

    void Write(const model::Paragraph &paragraph) {
        xml_.Start("a:p");
        Properties(paragraph);
        for (const model::Run &run : paragraph.runs) Run(run);
        model::Run end = paragraph.runs.empty() ? model::Run{} : paragraph.runs.back();
        // An empty paragraph is as tall as the size in force at its end.
        if (paragraph.endSize > 0) end.size = paragraph.endSize;
        WriteRunProperties(xml_, "a:endParaRPr", end);
        xml_.End();
    }

private:
    void Properties(const model::Paragraph &paragraph) {
        xml_.Start("a:pPr");
        // The other lines at the indent; the first (and its bullet) at the first indent.
        const double first = paragraph.firstIndent;
        double rest = paragraph.indent;
        if (paragraph.bullet && !paragraph.bullet->character.empty() && rest <= first) {
            // No hanging indent: the text follows the bullet, a bullet's width and a gap after it.
            rest = first + package::BulletReach(paragraph) * space_.UnitsPerPoint();
        }
        // Only what differs from the default: readers drop a paragraph's tab stops beside an explicit zero indent.
        if (const int64_t margin = std::max<int64_t>(space_.Length(rest), 0); margin != 0) xml_.Attribute("marL", margin);
        if (const int64_t hanging = space_.Length(first - rest); hanging != 0) xml_.Attribute("indent", hanging);
        if (!title_ && paragraph.level > 0) xml_.Attribute("lvl", std::min(paragraph.level, kLargestLevel));
        xml_.Attribute("algn", AlignmentOf(paragraph.alignment));
        WriteSpacing(xml_, "a:lnSpc", paragraph.lineSpacing);
        WriteSpacing(xml_, "a:spcBef", paragraph.spaceBefore);
        WriteSpacing(xml_, "a:spcAft", paragraph.spaceAfter);
        Bullet(paragraph);
        Tabs();
        xml_.End();
    }

    void Bullet(const model::Paragraph &paragraph) {
        if (!paragraph.bullet || paragraph.bullet->character.empty()) {
            xml_.Empty("a:buNone");
            return;
        }
        const model::Bullet &bullet = *paragraph.bullet;
        if (bullet.colour) {
            xml_.Start("a:buClr");
            WriteColour(xml_, *bullet.colour);
            xml_.End();
        }
        // As a share of the text's size, which readers honour where they drop a size in points.
        if (const double text = TextSizeOf(paragraph); bullet.size > 0 && std::isfinite(bullet.size) && text > 0) {
            xml_.Start("a:buSzPct");
            xml_.Attribute("val", std::clamp<int64_t>(std::llround(std::min(bullet.size / text, 10.0) * kWholePercent), kSmallestBulletPercent, kLargestBulletPercent));
            xml_.End();
        }
        if (!bullet.font.empty()) {
            xml_.Start("a:buFont");
            xml_.Attribute("typeface", FaceOf(bullet.font));
            xml_.End();
        }
        xml_.Start("a:buChar");
        xml_.Attribute("char", bullet.character);
        xml_.End();
    }

    // Tab stops belong to the frame in the model but to the paragraph in DrawingML, so every
    // paragraph repeats the list.
    void Tabs() {
        if (frame_.tabs.empty()) return;
        xml_.Start("a:tabLst");
        for (const model::TabStop &tab : frame_.tabs) {
            xml_.Start("a:tab");
            xml_.Attribute("pos", std::max<int64_t>(space_.Length(tab.position), 0));
            xml_.Attribute("algn", TabAlignmentOf(tab.kind));
            xml_.End();
        }
        xml_.End();
    }

    void Run(const model::Run &run) {
        // A field holds a single text and no breaks, so a field run with a line break in it is
        // written as ordinary text below.
        if (const char *type = FieldTypeOf(run.field); type != nullptr && run.text.find('\n') == std::string::npos) {
            xml_.Start("a:fld");
            xml_.Attribute("id", fields_.Next());
            xml_.Attribute("type", type);
            WriteRunProperties(xml_, "a:rPr", run);
            xml_.Element("a:t", run.text);
            xml_.End();
            return;
        }
        // Line breaks inside a paragraph are breaks of their own.
        size_t at = 0;
        // A missing line break makes end the text's size, which ends the loop after the last
        // piece. "a\n\nb" gives a run, two breaks and a run. The <= lets "a\n" come round once
        // more with an empty piece, which writes nothing; an empty text writes nothing at all.
        while (at <= run.text.size()) {
            const size_t end = std::min(run.text.find('\n', at), run.text.size());
            if (end > at) {
                xml_.Start("a:r");
                WriteRunProperties(xml_, "a:rPr", run);
                xml_.Element("a:t", std::string_view(run.text).substr(at, end - at));
                xml_.End();
            }
            if (end == run.text.size()) break;
            xml_.Start("a:br");
            WriteRunProperties(xml_, "a:rPr", run);
            xml_.End();
            at = end + 1;
        }
    }

    package::XmlWriter &xml_;
    const model::TextFrame &frame_;
    const SlideSpace &space_;
    bool title_;
    FieldIds &fields_;
};

}  // namespace

std::string FieldIds::Next() {
    char text[40];
    // The counter fills the last twelve hexadecimal digits, so the first id ends in 000000000001.
    // The text is 38 characters long and fits the buffer with its terminator.
    std::snprintf(text, sizeof text, "{B6F15A2E-0000-4000-8000-%012llX}", static_cast<unsigned long long>(next_++));
    return text;
}

void WriteTextBody(package::XmlWriter &xml, const model::TextFrame &frame, const SlideSpace &space, bool title, FieldIds &fields) {
    xml.Start("p:txBody");
    xml.Start("a:bodyPr");
    xml.Attribute("wrap", frame.wrap ? "square" : "none");
    // The model's frame is where the text goes: no insets of its own.
    for (const char *inset : {"lIns", "tIns", "rIns", "bIns"}) xml.Attribute(inset, "0");
    xml.Attribute("anchor", AnchorOf(frame.anchor));
    xml.Attribute("rtlCol", "0");
    // Keeps the reader from shrinking the text or resizing the frame to fit.
    xml.Empty("a:noAutofit");
    xml.End();
    xml.Empty("a:lstStyle");
    ParagraphWriter writer(xml, frame, space, title, fields);
    for (const model::Paragraph &paragraph : frame.paragraphs) writer.Write(paragraph);
    // A text body holds one paragraph at least.
    if (frame.paragraphs.empty()) writer.Write(model::Paragraph{});
    xml.End();
}

}  // namespace ppt95::pptx
