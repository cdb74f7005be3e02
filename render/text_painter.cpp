#include "render/text_painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "render/fonts.h"
#include "render/handles.h"
#include "render/slide_painter.h"
#include "render/units.h"

namespace ppt95::render {
namespace {

using model::Paragraph;
using model::Run;
using model::TextFrame;

constexpr double kDefaultTextSize = 18;       // points, for runs that state none
constexpr double kDefaultTabInterval = 72;    // points: one inch, PowerPoint's default tab stops
constexpr double kRaisedRise = 0.33;          // of the text size
constexpr double kLoweredRise = -0.25;
constexpr double kShiftedScale = 0.67;
constexpr double kBulletGap = 0.25;           // of the bullet's size, when the text has no hanging indent

using LayoutPtr = GObjectHandle<PangoLayout>;
using ContextPtr = GObjectHandle<PangoContext>;

// Text is laid out in points: pango draws underlines and strike-outs out of
// proportion in a user space of much smaller units.
double Points(double units) { return units / kUnitsPerPoint; }

int PangoUnits(double units) { return int(std::lround(units * PANGO_SCALE)); }
double FromPango(int value) { return double(value) / PANGO_SCALE; }

struct FrameBox {  // points
    double x = 0, y = 0, width = 0, height = 0;
};

// A context whose layout does not depend on the resolution: the same line
// breaks in a PDF, a PNG at any resolution and an SVG.
ContextPtr CreateContext(cairo_t *cr) {
    ContextPtr context(pango_cairo_create_context(cr));
    const FontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

FontDescription FontOf(const std::string &font, double points, bool bold, bool italic) {
    FontDescription owned(pango_font_description_new());
    PangoFontDescription *description = owned.get();
    const InstalledFace face = InstalledFont(font);
    pango_font_description_set_family(description, face.family.c_str());
    pango_font_description_set_absolute_size(description, std::max(points, 1.0) * PANGO_SCALE);
    pango_font_description_set_weight(description, bold || face.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return owned;
}

double SizeOf(const Run &run) { return run.size > 0 ? run.size : kDefaultTextSize; }

void AddAttribute(PangoAttrList *list, PangoAttribute *attribute, size_t start, size_t end) {
    attribute->start_index = guint(start);
    attribute->end_index = guint(end);
    pango_attr_list_insert(list, attribute);
}

void AddRunAttributes(PangoAttrList *list, const Run &run, size_t start, size_t end) {
    AddAttribute(list, pango_attr_font_desc_new(FontOf(run.font, SizeOf(run), run.bold, run.italic).get()), start, end);
    if (run.underline) AddAttribute(list, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (run.baseline != 0) {
        const double rise = SizeOf(run) * (run.baseline > 0 ? kRaisedRise : kLoweredRise);
        AddAttribute(list, pango_attr_rise_new(PangoUnits(rise)), start, end);
        AddAttribute(list, pango_attr_scale_new(kShiftedScale), start, end);
    }
    const model::Rgb colour = run.colour.value_or(model::Rgb{});
    AddAttribute(list, pango_attr_foreground_new(guint16(colour.red * 257), guint16(colour.green * 257), guint16(colour.blue * 257)),
                 start, end);
}

PangoTabAlign TabAlignOf(model::TabKind kind) {
    switch (kind) {
    case model::TabKind::Left: return PANGO_TAB_LEFT;
    case model::TabKind::Centre: return PANGO_TAB_CENTER;
    case model::TabKind::Right: return PANGO_TAB_RIGHT;
    case model::TabKind::Decimal: return PANGO_TAB_DECIMAL;
    }
    return PANGO_TAB_LEFT;
}

// The frame's tab stops measured from where the paragraph's text starts,
// then the default stops every inch.
PangoTabArray *TabsFor(const std::vector<model::TabStop> &tabs, double textLeft, double width) {
    PangoTabArray *array = pango_tab_array_new(0, FALSE);
    int count = 0;
    double last = 0;
    for (const model::TabStop &tab : tabs) {
        const double at = Points(tab.position) - textLeft;
        if (at <= last) continue;
        pango_tab_array_resize(array, count + 1);
        pango_tab_array_set_tab(array, count, TabAlignOf(tab.kind), PangoUnits(at));
        if (tab.kind == model::TabKind::Decimal) pango_tab_array_set_decimal_point(array, count, '.');
        ++count;
        last = at;
    }
    const double reach = std::max(width, last) + kDefaultTabInterval;
    for (double at = (std::floor((last + textLeft) / kDefaultTabInterval) + 1) * kDefaultTabInterval - textLeft;
         at < reach; at += kDefaultTabInterval) {
        if (at <= last) continue;
        pango_tab_array_resize(array, count + 1);
        pango_tab_array_set_tab(array, count, PANGO_TAB_LEFT, PangoUnits(at));
        ++count;
    }
    return array;
}

double SpacingUnits(const model::Spacing &spacing, double lineHeight) {
    return spacing.proportional ? spacing.value * lineHeight : spacing.value;
}

// One paragraph laid out: its text and its bullet, where they go in the frame.
struct ParagraphLayout {
    LayoutPtr text;
    LayoutPtr bullet;
    double textX = 0;        // from the frame's left edge
    double bulletX = 0;
    double alignShift = 0;   // for frames that do not wrap: the alignment pango cannot do without a width
    double lead = 0;         // above the first line: its share of a line spacing wider than single
    double before = 0;
    double after = 0;
    double height = 0;
};

class FrameLayout {
public:
    FrameLayout(PangoContext *context, const TextFrame &frame, const FrameBox &box, DrawStats &stats)
        : context_(context), frame_(frame), box_(box), stats_(stats) {}

    ParagraphLayout Lay(const Paragraph &paragraph) {
        ParagraphLayout laid;
        laid.text.reset(pango_layout_new(context_));
        PangoLayout *layout = laid.text.get();
        const Run *first = paragraph.runs.empty() ? nullptr : &paragraph.runs.front();
        const double size = first ? SizeOf(*first) : kDefaultTextSize;
        const FontDescription base = FontOf(first ? first->font : std::string(), size, first && first->bold, first && first->italic);
        pango_layout_set_font_description(layout, base.get());
        SetText(layout, paragraph);
        Indent(laid, paragraph, size);
        const double available = box_.width - laid.textX;
        if (frame_.wrap) {
            pango_layout_set_width(layout, PangoUnits(std::max(available, 1.0)));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(layout, AlignOf(paragraph.alignment));
        pango_layout_set_justify(layout, paragraph.alignment == model::Alignment::Justify);
        const TabArray tabs(TabsFor(frame_.tabs, laid.textX, available));
        pango_layout_set_tabs(layout, tabs.get());
        const double natural = NaturalLineHeight(layout);
        const double factor = SpacingFactor(paragraph.lineSpacing, natural);
        if (factor > 0 && std::fabs(factor - 1) >= 1e-3) pango_layout_set_line_spacing(layout, float(factor));
        // pango spaces only the lines after the first; every line takes its spacing, the first one too.
        laid.lead = std::max(factor - 1, 0.0) * natural;
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        laid.height = laid.lead + FromPango(logical.height);
        if (!frame_.wrap) laid.alignShift = AlignShift(paragraph.alignment, available - FromPango(logical.width));
        laid.before = SpacingUnits(paragraph.spaceBefore, natural);
        laid.after = SpacingUnits(paragraph.spaceAfter, natural);
        return laid;
    }

private:
    void SetText(PangoLayout *layout, const Paragraph &paragraph) {
        std::string text;
        const AttrList attributes(pango_attr_list_new());
        for (const Run &run : paragraph.runs) {
            if (run.shadow && !run.text.empty()) stats_.Skip("text shadow");
            const size_t start = text.size();
            text += run.text;
            AddRunAttributes(attributes.get(), run, start, text.size());
        }
        pango_layout_set_text(layout, text.c_str(), int(text.size()));
        pango_layout_set_attributes(layout, attributes.get());
    }

    // Where the text and the bullet start: the first line at the first
    // indent, the others at the indent; a bullet at the first indent with the
    // text at the indent, or after the bullet when the indent leaves no room.
    void Indent(ParagraphLayout &laid, const Paragraph &paragraph, double size) {
        const double first = Points(paragraph.firstIndent);
        const double rest = Points(paragraph.indent);
        const bool bullet = paragraph.bullet && !paragraph.bullet->character.empty();
        if (!bullet) {
            laid.textX = std::min(first, rest);
            pango_layout_set_indent(laid.text.get(), PangoUnits(first - rest));
            return;
        }
        laid.bullet = BulletLayout(*paragraph.bullet, paragraph, size);
        PangoRectangle logical;
        pango_layout_get_extents(laid.bullet.get(), nullptr, &logical);
        const double bulletWidth = FromPango(logical.width);
        laid.bulletX = first;
        const double afterBullet = first + bulletWidth + kBulletGap * size;
        laid.textX = rest > first ? std::max(rest, first + bulletWidth) : afterBullet;
    }

    LayoutPtr BulletLayout(const model::Bullet &bullet, const Paragraph &paragraph, double textSize) {
        LayoutPtr layout(pango_layout_new(context_));
        const Run *first = paragraph.runs.empty() ? nullptr : &paragraph.runs.front();
        const double size = bullet.size > 0 ? bullet.size : textSize;
        const std::string font = bullet.font.empty() && first ? first->font : bullet.font;
        pango_layout_set_font_description(layout.get(), FontOf(font, size, false, false).get());
        pango_layout_set_text(layout.get(), bullet.character.c_str(), int(bullet.character.size()));
        const model::Rgb colour = bullet.colour.value_or(first && first->colour ? *first->colour : model::Rgb{});
        const AttrList attributes(pango_attr_list_new());
        pango_attr_list_insert(attributes.get(),
                               pango_attr_foreground_new(guint16(colour.red * 257), guint16(colour.green * 257), guint16(colour.blue * 257)));
        pango_layout_set_attributes(layout.get(), attributes.get());
        return layout;
    }

    static PangoAlignment AlignOf(model::Alignment alignment) {
        switch (alignment) {
        case model::Alignment::Centre: return PANGO_ALIGN_CENTER;
        case model::Alignment::Right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
        }
    }

    static double AlignShift(model::Alignment alignment, double room) {
        if (alignment == model::Alignment::Centre) return room / 2;
        if (alignment == model::Alignment::Right) return room;
        return 0;
    }

    static double NaturalLineHeight(PangoLayout *layout) {
        const LayoutIter iter(pango_layout_get_iter(layout));
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter.get(), nullptr, &logical);
        return FromPango(logical.height);
    }

    // Proportional spacing scales the distance between baselines; spacing in
    // points sets it, as a factor of the natural line height.
    static double SpacingFactor(const model::Spacing &spacing, double natural) {
        return spacing.proportional ? spacing.value : (natural > 0 ? spacing.value / natural : 0);
    }

    PangoContext *context_;
    const TextFrame &frame_;
    const FrameBox &box_;
    DrawStats &stats_;
};

FrameBox BoxOf(const model::Rect &rect) {
    return {Points(std::min(rect.left, rect.right)), Points(std::min(rect.top, rect.bottom)), Points(std::abs(rect.width())),
            Points(std::abs(rect.height()))};
}

// A turned frame (vertical text among them) is laid out level in its own
// box and turned about the rotation's centre.
void Turn(cairo_t *cr, const TextFrame &frame) {
    if (!frame.rotation || frame.rotation->angle == 0) return;
    const double cx = Points(frame.rotation->centre.x), cy = Points(frame.rotation->centre.y);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, CairoRadians(frame.rotation->angle));
    cairo_translate(cr, -cx, -cy);
}

}  // namespace

void PaintTextFrame(cairo_t *cr, const TextFrame &frame, DrawStats &stats) {
    if (frame.paragraphs.empty()) return;
    cairo_save(cr);
    cairo_scale(cr, kUnitsPerPoint, kUnitsPerPoint);
    Turn(cr, frame);
    const FrameBox box = BoxOf(frame.bounds);
    ContextPtr context = CreateContext(cr);
    FrameLayout layout(context.get(), frame, box, stats);
    std::vector<ParagraphLayout> paragraphs;
    double total = 0;
    for (size_t i = 0; i < frame.paragraphs.size(); ++i) {
        paragraphs.push_back(layout.Lay(frame.paragraphs[i]));
        const ParagraphLayout &laid = paragraphs.back();
        total += (i > 0 ? laid.before : 0) + laid.height + (i + 1 < frame.paragraphs.size() ? laid.after : 0);
    }
    double y = box.y;
    if (frame.anchor == model::VerticalAnchor::Middle) y += (box.height - total) / 2;
    if (frame.anchor == model::VerticalAnchor::Bottom) y += box.height - total;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const ParagraphLayout &laid = paragraphs[i];
        if (i > 0) y += laid.before;
        if (laid.bullet) {
            const double baseline = FromPango(pango_layout_get_baseline(laid.text.get()));
            const double bulletBaseline = FromPango(pango_layout_get_baseline(laid.bullet.get()));
            cairo_move_to(cr, box.x + laid.bulletX + laid.alignShift, y + laid.lead + baseline - bulletBaseline);
            pango_cairo_show_layout(cr, laid.bullet.get());
        }
        cairo_move_to(cr, box.x + laid.textX + laid.alignShift, y + laid.lead);
        pango_cairo_show_layout(cr, laid.text.get());
        y += laid.height + laid.after;
    }
    cairo_restore(cr);
}

}  // namespace ppt95::render
