#include "render/text_painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
// A line uses few default stops however wide its frame claims to be.
constexpr int kMaxDefaultTabStops = 256;
constexpr double kRaisedRise = 0.33;          // of the text size
constexpr double kLoweredRise = -0.25;
constexpr double kShiftedScale = 0.67;
constexpr double kBulletGap = 0.25;           // of the bullet's size, when the text has no hanging indent

using LayoutPtr = GObjectHandle<PangoLayout>;
using ContextPtr = GObjectHandle<PangoContext>;

// Text is laid out in points: pango draws underlines and strike-outs out of
// proportion in a user space of much smaller units.
double Points(double units) { return units / kUnitsPerPoint; }

// Clamped: a frame may claim more width than pango's units can hold.
int PangoUnits(double units) {
    constexpr double kLimit = std::numeric_limits<int>::max();
    return int(std::lround(std::clamp(units * PANGO_SCALE, -kLimit, kLimit)));
}
double FromPango(int64_t value) { return double(value) / PANGO_SCALE; }

// Pango places lines in 32-bit units of 1/1024 pt, which wrap around about
// two million points down a layout; no page is a thousandth of that, so the
// lines past half of it are left out (a frame of a hundred thousand line
// breaks reaches it).
constexpr double kDeepestLine = double(std::numeric_limits<int>::max()) / PANGO_SCALE / 2;
constexpr const char *kLinesTooDeep = "text lines too far down their frame to place";
// Pango lays a paragraph out in time that grows with its lines times its
// length. No slide shows more lines than these (4032 pt, the tallest page, of
// 1 pt text) nor a paragraph this long, so what lies past them is left out.
constexpr size_t kMostLinesOfAParagraph = 4096;
constexpr size_t kLongestParagraph = 32 * 1024;  // bytes of UTF-8

struct FrameBox {  // points
    double x = 0, y = 0, width = 0, height = 0;
};

// A context whose layout does not depend on the resolution: the same line
// breaks in a PDF, a PNG at any resolution and an SVG.
ContextPtr CreateContext(cairo_t *cr) {
    ContextPtr context(CreatePangoContext(cr));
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
    // PowerPoint sets every letter at its advance width: no kerning.
    AddAttribute(list, pango_attr_font_features_new("kern 0"), start, end);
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
    int defaults = 0;
    for (double at = (std::floor((last + textLeft) / kDefaultTabInterval) + 1) * kDefaultTabInterval - textLeft;
         at < reach && defaults < kMaxDefaultTabStops; at += kDefaultTabInterval) {
        if (at <= last) continue;
        pango_tab_array_resize(array, count + 1);
        pango_tab_array_set_tab(array, count, PANGO_TAB_LEFT, PangoUnits(at));
        ++count;
        ++defaults;
    }
    return array;
}

// PowerPoint's single line: a fifth of the text size over the size itself,
// whatever the face; line and paragraph spacing are measured in it.
constexpr double kSingleLine = 1.2;

double SpacingPoints(const model::Spacing &spacing, double singleLine) {
    return spacing.proportional ? spacing.value * singleLine : spacing.value;
}

// The largest text size in each byte range of a paragraph's text.
struct SizedRange {
    size_t start = 0, end = 0;
    double size = 0;
};

// One line of a paragraph where it goes in the frame (points, the frame's box at the origin).
struct PlacedLine {
    PangoLayoutLine *line = nullptr;  // owned by its paragraph's layout
    double x = 0;
    double baseline = 0;
    double ascent = 0;
    double descent = 0;
    double width = 0;
    double size = 0;
};

// One paragraph laid out: its text and its bullet, where they go in the frame.
struct ParagraphLayout {
    LayoutPtr text;
    LayoutPtr bullet;
    model::Rgb bulletColour;
    std::string plain;       // the paragraph's text as laid out
    double textX = 0;        // from the frame's left edge
    double bulletX = 0;
    double before = 0;
    double after = 0;
    std::vector<PlacedLine> lines;  // baselines from the paragraph's top
    double height = 0;
    // The proportional line spacing of its lines (0 for a spacing in points),
    // and the single line of its last.
    double spacing = 0;
    double lastSingle = 0;
};

// The break opportunities PowerPoint has: after spaces and after hyphens. The
// others of the Unicode rules (after "/" in an address, before "(") are taken
// away one by one, so that a word wider than the frame still breaks at its edge.
// The rules are pango's own, applied to the text alone: asking the layout
// for them would lay the whole paragraph out once more.
void KeepPowerPointBreaks(PangoLayout *layout, const std::string &text) {
    // A list of its own: pango takes an equal list for no change.
    const AttrList attributes(pango_attr_list_copy(pango_layout_get_attributes(layout)));
    if (!attributes) return;
    std::vector<size_t> offsets;  // byte offset of each character, and of the end
    for (const char *at = text.c_str(); size_t(at - text.c_str()) < text.size(); at = g_utf8_next_char(at))
        offsets.push_back(size_t(at - text.c_str()));
    offsets.push_back(text.size());
    const int count = int(offsets.size());
    std::vector<PangoLogAttr> breaks(offsets.size());
    pango_get_log_attrs(text.c_str(), int(text.size()), -1, pango_context_get_language(pango_layout_get_context(layout)),
                        breaks.data(), count);
    bool changed = false;
    for (size_t i = 1; i + 1 < offsets.size() && int(i) < count; ++i) {
        if (!breaks[i].is_line_break) continue;
        const char before = text[offsets[i - 1]];
        if (before == ' ' || before == '-' || before == '\t' || before == '\n') continue;
        AddAttribute(attributes.get(), pango_attr_allow_breaks_new(FALSE), offsets[i - 1], offsets[i + 1]);
        changed = true;
    }
    if (changed) pango_layout_set_attributes(layout, attributes.get());
}

class FrameLayout {
public:
    FrameLayout(PangoContext *context, const TextFrame &frame, const FrameBox &box, DrawStats &stats)
        : context_(context), frame_(frame), box_(box), stats_(stats) {}

    ParagraphLayout Lay(const Paragraph &paragraph) {
        ParagraphLayout laid;
        laid.text.reset(pango_layout_new(context_));
        PangoLayout *layout = laid.text.get();
        // An empty paragraph is as tall as the text size in force at its end,
        // in the face of the text before it.
        if (!paragraph.runs.empty()) last_ = paragraph.runs.back();
        const Run *first = paragraph.runs.empty() ? (last_ ? &*last_ : nullptr) : &paragraph.runs.front();
        const double size = paragraph.runs.empty() && paragraph.endSize > 0 ? paragraph.endSize
                            : first                                         ? SizeOf(*first)
                                                                            : kDefaultTextSize;
        const FontDescription base = FontOf(first ? first->font : std::string(), size, first && first->bold, first && first->italic);
        pango_layout_set_font_description(layout, base.get());
        std::vector<SizedRange> sizes;
        SetText(laid, paragraph, sizes);
        Indent(laid, paragraph, size);
        const double available = box_.width - laid.textX;
        if (frame_.wrap) {
            pango_layout_set_width(layout, PangoUnits(std::max(available, 1.0)));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            KeepPowerPointBreaks(layout, laid.plain);
        }
        pango_layout_set_alignment(layout, AlignOf(paragraph.alignment));
        pango_layout_set_justify(layout, paragraph.alignment == model::Alignment::Justify);
        const TabArray tabs(TabsFor(frame_.tabs, laid.textX, available));
        pango_layout_set_tabs(layout, tabs.get());
        PlaceLines(laid, paragraph, sizes, size, available);
        return laid;
    }

private:
    void SetText(ParagraphLayout &laid, const Paragraph &paragraph, std::vector<SizedRange> &sizes) {
        const AttrList attributes(pango_attr_list_new());
        for (const Run &run : paragraph.runs) {
            if (run.shadow && !run.text.empty()) stats_.Skip("text shadow");
            const size_t start = laid.plain.size();
            laid.plain += run.text;
            AddRunAttributes(attributes.get(), run, start, laid.plain.size());
            sizes.push_back({start, laid.plain.size(), SizeOf(run)});
        }
        if (CutToWhatAFrameHolds(laid.plain)) stats_.Skip(kLinesTooDeep);
        pango_layout_set_text(laid.text.get(), laid.plain.c_str(), int(laid.plain.size()));
        pango_layout_set_attributes(laid.text.get(), attributes.get());
    }

    // True when the text was cut, after its last whole character within bounds.
    static bool CutToWhatAFrameHolds(std::string &text) {
        size_t cut = std::min(text.size(), kLongestParagraph);
        size_t breaks = 0;
        for (size_t at = 0; at < cut; ++at)
            if (text[at] == '\n' && ++breaks == kMostLinesOfAParagraph) cut = at;
        if (cut == text.size()) return false;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
        return true;
    }

    // Every line, the first one too, takes the paragraph's line spacing, and
    // its text stands in the middle of the height that gives it: a spacing
    // below single lets the text of neighbouring lines come close, one above
    // it puts half the extra room over the line and half under it.
    void PlaceLines(ParagraphLayout &laid, const Paragraph &paragraph, const std::vector<SizedRange> &sizes, double size,
                    double available) {
        const LayoutIter iter(pango_layout_get_iter(laid.text.get()));
        double top = 0;
        do {
            PlacedLine placed;
            placed.line = pango_layout_iter_get_line_readonly(iter.get());
            PangoRectangle inLayout, inLine;
            pango_layout_iter_get_line_extents(iter.get(), nullptr, &inLayout);
            pango_layout_line_get_extents(placed.line, nullptr, &inLine);
            if (top > kDeepestLine || inLayout.y > int64_t(kDeepestLine) * PANGO_SCALE) {
                stats_.Skip(kLinesTooDeep);
                break;
            }
            placed.ascent = FromPango(int64_t(pango_layout_iter_get_baseline(iter.get())) - inLayout.y);
            placed.descent = FromPango(inLayout.height) - placed.ascent;
            placed.width = FromPango(inLayout.width);
            placed.x = FromPango(int64_t(inLayout.x) - inLine.x);
            if (!frame_.wrap) placed.x += AlignShift(paragraph.alignment, available - placed.width);
            placed.size = LineSize(placed.line, sizes, size);
            const double single = kSingleLine * placed.size;
            double height = SpacingPoints(paragraph.lineSpacing, single);
            if (height <= 0) height = single;
            placed.baseline = top + (height - placed.ascent - placed.descent) / 2 + placed.ascent;
            laid.lines.push_back(placed);
            top += height;
        } while (pango_layout_iter_next_line(iter.get()));
        laid.height = top;
        laid.spacing = paragraph.lineSpacing.proportional && paragraph.lineSpacing.value > 0 ? paragraph.lineSpacing.value : 0;
        laid.lastSingle = laid.lines.empty() ? 0 : kSingleLine * laid.lines.back().size;
        laid.before = SpacingPoints(paragraph.spaceBefore, kSingleLine * laid.lines.front().size);
        laid.after = SpacingPoints(paragraph.spaceAfter, kSingleLine * laid.lines.back().size);
    }

    static double LineSize(const PangoLayoutLine *line, const std::vector<SizedRange> &sizes, double fallback) {
        const size_t start = size_t(line->start_index), end = start + size_t(line->length);
        double largest = 0;
        for (const SizedRange &range : sizes)
            if (range.start < std::max(end, start + 1) && range.end > start) largest = std::max(largest, range.size);
        return largest > 0 ? largest : fallback;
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
        const Run *run = paragraph.runs.empty() ? nullptr : &paragraph.runs.front();
        laid.bulletColour = paragraph.bullet->colour.value_or(run && run->colour ? *run->colour : model::Rgb{});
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
        return layout;
    }

    static PangoAlignment AlignOf(model::Alignment alignment) {
        switch (alignment) {
        case model::Alignment::Centre: return PANGO_ALIGN_CENTER;
        case model::Alignment::Right: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
        }
    }

    // For frames that do not wrap: the alignment pango cannot do without a width.
    static double AlignShift(model::Alignment alignment, double room) {
        if (alignment == model::Alignment::Centre) return room / 2;
        if (alignment == model::Alignment::Right) return room;
        return 0;
    }

    PangoContext *context_;
    const TextFrame &frame_;
    const FrameBox &box_;
    DrawStats &stats_;
    std::optional<Run> last_;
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

// A frame's paragraphs laid out and stacked: the top of each within the
// frame's box after its anchor, in points.
struct LaidFrame {
    FrameBox box;
    std::vector<ParagraphLayout> paragraphs;
    std::vector<double> tops;
};

// Between paragraphs of different line spacings the later one's spacing
// holds from baseline to baseline, as between its own lines: the half line
// the earlier one keeps under its last line is given the later's spacing.
double SpacingChange(const ParagraphLayout &earlier, const ParagraphLayout &later) {
    if (earlier.spacing <= 0 || later.spacing <= 0 || earlier.lines.empty()) return 0;
    return (later.spacing - earlier.spacing) * earlier.lastSingle / 2;
}

LaidFrame LayFrame(PangoContext *context, const TextFrame &frame, DrawStats &stats) {
    LaidFrame laid{BoxOf(frame.bounds), {}, {}};
    FrameLayout layout(context, frame, laid.box, stats);
    double total = 0;
    for (size_t i = 0; i < frame.paragraphs.size(); ++i) {
        laid.paragraphs.push_back(layout.Lay(frame.paragraphs[i]));
        const ParagraphLayout &paragraph = laid.paragraphs.back();
        if (i > 0) total += paragraph.before + SpacingChange(laid.paragraphs[i - 1], paragraph);
        laid.tops.push_back(total);
        total += paragraph.height;
        if (i + 1 < frame.paragraphs.size()) total += paragraph.after;
    }
    double y = laid.box.y;
    if (frame.anchor == model::VerticalAnchor::Middle) y += (laid.box.height - total) / 2;
    if (frame.anchor == model::VerticalAnchor::Bottom) y += laid.box.height - total;
    for (double &top : laid.tops) top += y;
    return laid;
}

// Bullets are decoration: drawn as outlines, they stay out of the words a
// reader of the PDF, a search or a screen reader gets.
void PaintBullet(cairo_t *cr, const ParagraphLayout &paragraph, double x, double baseline) {
    const double bulletBaseline = FromPango(pango_layout_get_baseline(paragraph.bullet.get()));
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline - bulletBaseline);
    pango_cairo_layout_path(cr, paragraph.bullet.get());
    SetColour(cr, paragraph.bulletColour);
    cairo_fill(cr);
}

// Pango gives the same line breaks at every resolution (hinting is off), so a
// context on a small surface lays frames out as the painter does. Made and
// used under the glyph lock.
struct MeasuringContext {
    Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)};
    CairoContext cr{cairo_create(surface.get())};
    ContextPtr context{CreateContext(cr.get())};
};

// Where each word of a run starts: at its first letter after spaces, byte
// offsets within the run, the run's own start first.
std::vector<size_t> WordStarts(const std::string &text) {
    std::vector<size_t> starts{0};
    for (size_t at = 1; at < text.size(); ++at)
        if (text[at] != ' ' && (text[at - 1] == ' ' || text[at - 1] == '\t')) starts.push_back(at);
    return starts;
}

// The stretches of a laid-out line, a word (with the spaces after it) each,
// in the face of its run, `left` points from the slide's edge.
std::vector<DrawnRun> RunsOf(const PlacedLine &line, const std::string &plain, double left) {
    std::vector<DrawnRun> runs;
    double x = left;
    for (const GSList *item = line.line->runs; item; item = item->next) {
        auto *run = static_cast<PangoGlyphItem *>(item->data);
        PangoRectangle logical;
        pango_glyph_string_extents(run->glyphs, run->item->analysis.font, nullptr, &logical);
        const size_t start = std::min(size_t(run->item->offset), plain.size());
        const size_t length = std::min(size_t(run->item->length), plain.size() - start);
        DrawnRun face;
        if (run->item->analysis.font) {
            const FontDescription described(pango_font_describe_with_absolute_size(run->item->analysis.font));
            if (const char *family = pango_font_description_get_family(described.get())) face.family = family;
            face.bold = pango_font_description_get_weight(described.get()) >= PANGO_WEIGHT_BOLD;
            face.italic = pango_font_description_get_style(described.get()) != PANGO_STYLE_NORMAL;
            face.size = FromPango(pango_font_description_get_size(described.get()));
        }
        const std::string text = plain.substr(start, length);
        const std::vector<size_t> starts = WordStarts(text);
        auto offsetOf = [&](size_t index) {
            if (index >= text.size()) return FromPango(logical.width);
            int at = 0;
            pango_glyph_string_index_to_x(run->glyphs, const_cast<char *>(plain.c_str() + start), int(length), &run->item->analysis,
                                          int(index), FALSE, &at);
            return FromPango(at);
        };
        for (size_t i = 0; i < starts.size(); ++i) {
            const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
            DrawnRun word = face;
            word.text = text.substr(starts[i], end - starts[i]);
            while (!word.text.empty() && word.text.back() == '\n') word.text.pop_back();
            const double from = offsetOf(starts[i]), to = offsetOf(end);
            word.left = (x + std::min(from, to)) * kUnitsPerPoint;
            word.width = std::abs(to - from) * kUnitsPerPoint;
            if (!word.text.empty()) runs.push_back(std::move(word));
        }
        x += FromPango(logical.width);
    }
    return runs;
}

}  // namespace

void PaintTextFrame(cairo_t *cr, const TextFrame &frame, DrawStats &stats) {
    if (frame.paragraphs.empty()) return;
    // Taken first, so that the layouts and their fonts go under it too.
    const GlyphLock lock = LockGlyphs();
    cairo_save(cr);
    cairo_scale(cr, kUnitsPerPoint, kUnitsPerPoint);
    Turn(cr, frame);
    ContextPtr context = CreateContext(cr);
    const LaidFrame laid = LayFrame(context.get(), frame, stats);
    for (size_t i = 0; i < laid.paragraphs.size(); ++i) {
        const ParagraphLayout &paragraph = laid.paragraphs[i];
        const double left = laid.box.x + paragraph.textX;
        if (paragraph.bullet && !paragraph.lines.empty())
            PaintBullet(cr, paragraph, laid.box.x + paragraph.bulletX + paragraph.lines.front().x,
                        laid.tops[i] + paragraph.lines.front().baseline);
        for (const PlacedLine &line : paragraph.lines) {
            cairo_move_to(cr, left + line.x, laid.tops[i] + line.baseline);
            pango_cairo_show_layout_line(cr, line.line);
        }
    }
    cairo_restore(cr);
}

std::vector<DrawnLine> FrameLines(const TextFrame &frame) {
    std::vector<DrawnLine> lines;
    if (frame.paragraphs.empty()) return lines;
    const GlyphLock lock = LockGlyphs();
    static MeasuringContext measuring;
    DrawStats ignored;
    const LaidFrame laid = LayFrame(measuring.context.get(), frame, ignored);
    for (size_t i = 0; i < laid.paragraphs.size(); ++i) {
        const ParagraphLayout &paragraph = laid.paragraphs[i];
        for (const PlacedLine &line : paragraph.lines) {
            DrawnLine drawn;
            const size_t start = std::min(size_t(line.line->start_index), paragraph.plain.size());
            drawn.text = paragraph.plain.substr(start, std::min(size_t(line.line->length), paragraph.plain.size() - start));
            while (!drawn.text.empty() && drawn.text.back() == '\n') drawn.text.pop_back();
            drawn.left = (laid.box.x + paragraph.textX + line.x) * kUnitsPerPoint;
            drawn.top = (laid.tops[i] + line.baseline - line.ascent) * kUnitsPerPoint;
            drawn.baseline = (laid.tops[i] + line.baseline) * kUnitsPerPoint;
            drawn.width = line.width * kUnitsPerPoint;
            drawn.height = (line.ascent + line.descent) * kUnitsPerPoint;
            drawn.size = line.size;
            drawn.runs = RunsOf(line, paragraph.plain, laid.box.x + paragraph.textX + line.x);
            lines.push_back(std::move(drawn));
        }
    }
    return lines;
}

}  // namespace ppt95::render
