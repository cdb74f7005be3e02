#include "host/output/text_formats.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/output/info_report.h"
#include "host/output/json_values.h"
#include "host/output/slide_geometry.h"

namespace ppt95::output {
namespace {

// One row per format, searched by name in ParseTextFormat and by value in FileExtensionOf; a new
// format needs a row here and a case in FormatText.
struct FormatName {
    TextFormat format;
    std::string_view name;
    const char *extension;
};

constexpr std::array kFormatNames{
    FormatName{TextFormat::Plain, "text", "txt"},
    FormatName{TextFormat::Markdown, "markdown", "md"},
    FormatName{TextFormat::Json, "json", "json"},
};

// As wide as kListMarker, so a nested item starts right under the text of its parent, which is
// what makes Markdown nest it.
constexpr std::string_view kIndentPerLevel = "  ";
constexpr std::string_view kListMarker = "- ";
// A backslash before the line feed forces a break; a bare line feed would be read as a space
// within the paragraph.
constexpr std::string_view kHardBreak = "\\\n";

// Characters Markdown reads as markup wherever they stand, and those it
// reads as markup only at the start of a line.
constexpr std::string_view kInlineMarkup = "\\`*_[]<";
// '=' is here because a line of them under a paragraph would turn that paragraph into a heading.
constexpr std::string_view kLineStartMarkup = "#>+-=";

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view TrimLeading(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

std::string_view TrimTrailing(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// A line that would start an ordered list: digits, then '.' or ')'.
size_t OrderedListMarkerEnd(std::string_view line) {
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // A line of digits alone, such as "42", has no delimiter and so is no list marker.
    if (digits == 0 || digits >= line.size()) return std::string_view::npos;
    // The result is the index of the delimiter: 1 for "1. item", npos for "2026 in", where a blank
    // follows the digits. The delimiter gets the backslash, since one before a digit would show up
    // as a backslash.
    return line[digits] == '.' || line[digits] == ')' ? digits : std::string_view::npos;
}

bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the character at `index` of a trimmed line reads as markup there.
bool IsMarkup(char c, size_t index, size_t orderedMarker) {
    // Without an ordered marker `orderedMarker` is npos, which no index in the line equals.
    return kInlineMarkup.find(c) != std::string_view::npos ||
           (index == 0 && kLineStartMarkup.find(c) != std::string_view::npos) || index == orderedMarker;
}

// Escapes text that carries no emphasis; slide headings use it. Trimming comes first, because
// IsMarkup counts from the first character that is not blank.
std::string EscapeMarkdownLine(std::string_view line) {
    line = TrimTrailing(TrimLeading(line));
    std::string escaped;
    const size_t orderedMarker = OrderedListMarkerEnd(line);
    for (size_t index = 0; index < line.size(); ++index) {
        if (IsMarkup(line[index], index, orderedMarker)) escaped += '\\';
        escaped += line[index];
    }
    return escaped;
}

// Text of one emphasis within a line of a paragraph.
struct Span {
    std::string text;
    bool bold = false;
    bool italic = false;
    // Spans for which this is false are copied without markers, their blanks included.
    bool emphasised() const { return bold || italic; }
};
using StyledLine = std::vector<Span>;

// Joins text to the last span when the style is the same, so that bold "in" and bold "side" give
// "**inside**" and not "**in****side**". Underline is not compared, so a change of underline alone
// starts no new span.
void AppendToLine(StyledLine &line, std::string_view text, const model::Run &run) {
    // An empty piece, such as the one after a run's last line feed, must not become a span, or it
    // could part two neighbours of one style.
    if (text.empty()) return;
    if (!line.empty() && line.back().bold == run.bold && line.back().italic == run.italic) {
        line.back().text += text;
    } else {
        line.push_back(Span{std::string(text), run.bold, run.italic});
    }
}

// The paragraph's lines (its line breaks), each as spans of one emphasis.
std::vector<StyledLine> StyledLines(const model::Paragraph &paragraph) {
    // Starting with one line keeps lines.back() valid, also for a paragraph without runs.
    std::vector<StyledLine> lines(1);
    for (const model::Run &run : paragraph.runs) {
        std::string_view text = run.text;
        // Each line feed closes the current line and opens the next, while the rest of the run
        // keeps its style. Bold "one\ntwo" gives two lines of one bold span each; the text after
        // the last line feed is added below the loop, and the next run continues that line.
        for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
            AppendToLine(lines.back(), text.substr(0, end), run);
            lines.emplace_back();
            text.remove_prefix(end + 1);
        }
        AppendToLine(lines.back(), text, run);
    }
    return lines;
}

// Meant for emphasised spans: a plain one would get "*" too, so MarkdownLine checks first.
std::string_view MarkerOf(const Span &span) {
    if (span.bold && span.italic) return "***";
    return span.bold ? "**" : "*";
}

// A line as Markdown: trimmed and escaped as plain text would be, with each
// emphasised span between markers. Blanks at a span's ends stay outside its
// markers, since emphasis cannot start or end on a blank; a span of blanks
// alone has none.
std::string MarkdownLine(const StyledLine &spans) {
    // The spans are joined so that trimming and the search for an ordered marker see the whole
    // line: in a bold "1" followed by a plain ". item" the marker lies across two spans.
    std::string plain;
    for (const Span &span : spans) plain += span.text;
    // The kept part of `plain` is [begin, end). For a line of blanks alone both equal its size,
    // and the result is empty.
    const size_t begin = plain.size() - TrimLeading(plain).size();
    const std::string_view trimmed = TrimTrailing(std::string_view(plain).substr(begin));
    const size_t end = begin + trimmed.size();
    const size_t orderedMarker = OrderedListMarkerEnd(trimmed);

    std::string out;
    size_t position = 0;  // in `plain`
    for (const Span &span : spans) {
        const size_t spanEnd = position + span.text.size();
        // The span is cut to the kept part. One that lies wholly in the trimmed blanks ends with
        // first >= last, and nothing below writes anything for it.
        size_t first = std::max(position, begin);
        size_t last = std::min(spanEnd, end);
        if (first < last && span.emphasised()) {
            while (first < last && IsLineBlank(plain[first])) out += plain[first++];
        }
        // The text between the markers is [first, coreEnd). For a bold " bold " the leading blank
        // is already written, the trailing one is left for the last loop, and the result is "
        // **bold** ". A span of blanks alone was used up by the loop above, so first equals
        // coreEnd and it gets no markers.
        size_t coreEnd = last;
        while (span.emphasised() && coreEnd > first && IsLineBlank(plain[coreEnd - 1])) --coreEnd;
        const bool marked = span.emphasised() && first < coreEnd;
        if (marked) out += MarkerOf(span);
        for (size_t index = first; index < coreEnd; ++index) {
            // `first` is at least `begin`, so the subtraction cannot wrap; the index it gives
            // counts from the trimmed line's start, as IsMarkup expects.
            if (IsMarkup(plain[index], index - begin, orderedMarker)) out += '\\';
            out += plain[index];
        }
        if (marked) out += MarkerOf(span);
        // The max matters for a span that was cut away, where coreEnd can lie before `first`.
        for (size_t index = std::max(coreEnd, first); index < last; ++index) out += plain[index];
        position = spanEnd;
    }
    return out;
}

// The lines of a paragraph as Markdown, later lines indented by
// `continuation` so that they stay inside a list item; empty lines dropped.
std::string MarkdownLines(const model::Paragraph &paragraph, std::string_view continuation) {
    std::string result;
    bool first = true;
    for (const StyledLine &spans : StyledLines(paragraph)) {
        const std::string line = MarkdownLine(spans);
        // An empty line would end the paragraph or the list item in Markdown.
        if (line.empty()) continue;
        // The break is written before a later line, not after an earlier one, so that dropped
        // lines leave no break at the end.
        if (!first) result += std::string(kHardBreak) + std::string(continuation);
        result += line;
        first = false;
    }
    return result;
}

std::string Indent(int level) {
    std::string indent;
    for (int step = 0; step < level; ++step) indent += kIndentPerLevel;
    return indent;
}

// Appends one slide: its heading, then its paragraphs in order. `inList` and `listLevel` carry the
// state of the open list from one paragraph to the next; -1 means that no list is open.
void AppendMarkdownSlide(const model::Slide &slide, std::string &out) {
    const std::string title = slide.title();
    out += "## Slide " + std::to_string(slide.number);
    if (!title.empty()) out += ": " + EscapeMarkdownLine(title);
    out += "\n";
    // The heading carries the title's paragraph; the rest of its frame follows.
    const model::Paragraph *titleParagraph = slide.titleParagraph();

    bool inList = false;
    int listLevel = -1;
    for (const model::Paragraph *paragraph : slide.ownParagraphs()) {
        const std::string text = paragraph->text();
        // The title is recognised by address, so another paragraph with the same text is kept. A
        // skipped paragraph leaves the list state alone, so a blank one between two bullets does
        // not split the list.
        if (model::IsBlank(text) || paragraph == titleParagraph) continue;
        if (paragraph->bullet) {
            // A list can only go one level deeper at a time; a deeper jump
            // would read as code.
            const int level = std::clamp(paragraph->level, 0, listLevel + 1);
            // The blank line stands before the first item alone; between items it would make the
            // list a loose one.
            if (!inList) out += "\n";
            const std::string indent = Indent(level);
            out += indent + std::string(kListMarker) +
                   MarkdownLines(*paragraph, indent + std::string(kListMarker.size(), ' ')) + "\n";
            inList = true;
            listLevel = level;
        } else {
            // The blank line in front parts the paragraph from the heading, list or paragraph
            // above it; without it the text would run on into a list item.
            out.append("\n").append(MarkdownLines(*paragraph, "")).append("\n");
            inList = false;
            listLevel = -1;
        }
    }
}

Json BoxJson(const PointBox &box) {
    return Json{{"left", box.left}, {"top", box.top}, {"right", box.right}, {"bottom", box.bottom}};
}

Json BoundsJson(const model::Rect &rect, const model::Slide &slide) { return BoxJson(PointsOf(rect, slide)); }

// Gives the level as the model holds it; the limit on nesting applies to Markdown alone.
Json ParagraphJson(const model::Paragraph &paragraph) {
    Json runs = Json::array();
    for (const model::Run &run : paragraph.runs) {
        runs.push_back(
            Json{{"text", run.text}, {"bold", run.bold}, {"italic", run.italic}, {"underline", run.underline}});
    }
    return Json{{"text", paragraph.text()},
                {"level", paragraph.level},
                {"bullet", paragraph.bullet.has_value()},
                {"runs", std::move(runs)}};
}

// The document's pictures are not listed here (the slide's own are, by where
// the file stores them), so an entry leaves out its index into them.
Json ShapeJson(const ShapeEntry &entry) {
    Json json{{"kind", entry.kind}, {"bounds", BoxJson(entry.bounds)}};
    if (entry.text) json["text"] = *entry.text;
    json["master"] = entry.master;
    if (std::string_view(entry.kind) == "group") {
        Json members = Json::array();
        for (const ShapeEntry &member : entry.shapes) members.push_back(ShapeJson(member));
        json["shapes"] = std::move(members);
    }
    return json;
}

// The pictures placed on the slide, each with the frame it is drawn in.
// They are named by where the file stores them, as info lists them: their
// order in the document depends on the slides read.
Json PlacedPicturesJson(const model::Slide &slide, const std::vector<model::Picture> &pictures) {
    Json placed = Json::array();
    for (const model::Item &item : slide.items) {
        const auto *reference = std::get_if<model::PictureRef>(&item);
        // An index outside the list has no stream or position to give. Such a reference is skipped
        // here but still appears under "shapes".
        if (reference == nullptr || reference->picture < 0 || static_cast<size_t>(reference->picture) >= pictures.size()) {
            continue;
        }
        const model::Picture &picture = pictures[static_cast<size_t>(reference->picture)];
        placed.push_back(Json{{"kind", model::NameOf(PictureKindShown(picture))},
                              {"stream", picture.stream},
                              {"position", picture.position},
                              {"frame", BoundsJson(reference->frame, slide)}});
    }
    return placed;
}

Json SlideJson(const model::Slide &slide, const std::vector<model::Picture> &pictures) {
    const std::string text = slide.text();
    const PointSize size = PageSizeOf(slide);
    Json paragraphs = Json::array();
    for (const model::Paragraph *paragraph : slide.ownParagraphs()) paragraphs.push_back(ParagraphJson(*paragraph));
    Json shapes = Json::array();
    for (const model::Item &item : slide.items) shapes.push_back(ShapeJson(ShapeEntryOf(item, slide)));
    return Json{{"number", slide.number},
                {"title", slide.title()},
                {"text", text},
                {"words", model::CountWords(text)},
                {"damaged", slide.damaged},
                {"size", Json{{"width", size.width}, {"height", size.height}}},
                {"paragraphs", std::move(paragraphs)},
                {"shapes", std::move(shapes)},
                {"pictures", PlacedPicturesJson(slide, pictures)}};
}

}  // namespace

// The match is exact, so upper case or an empty name gives nullopt.
std::optional<TextFormat> ParseTextFormat(std::string_view name) {
    for (const FormatName &entry : kFormatNames) {
        if (entry.name == name) return entry.format;
    }
    return std::nullopt;
}

const char *FileExtensionOf(TextFormat format) {
    for (const FormatName &entry : kFormatNames) {
        if (entry.format == format) return entry.extension;
    }
    // Reached by a value outside the enumeration alone, since the table covers all three formats.
    return "txt";
}

std::string PlainText(const model::Document &document) {
    std::string out;
    for (const model::Slide &slide : document.slides) {
        // Written before every block but the first, so no separator follows the last slide.
        if (!out.empty()) out += "\n";
        out += "=== Slide " + std::to_string(slide.number) + " ===\n";
        const std::string text = slide.text();
        // A slide without text keeps its heading but adds no empty line.
        if (!text.empty()) out += text + "\n";
    }
    return out;
}

std::string Markdown(const model::Document &document) {
    std::string out;
    for (const model::Slide &slide : document.slides) {
        if (!out.empty()) out += "\n";
        AppendMarkdownSlide(slide, out);
    }
    return out;
}

// Returns the line without a line feed at its end; FormatText adds it.
std::string TextJson(const model::Document &document, const std::string &file) {
    Json json = VersionedObject();
    json["file"] = file;
    json["slideCount"] = document.slides.size();
    json["words"] = document.words();
    Json slides = Json::array();
    for (const model::Slide &slide : document.slides) slides.push_back(SlideJson(slide, document.pictures));
    json["slides"] = std::move(slides);
    return DumpLine(WithNameBytes(std::move(json), "file", file));
}

std::string FormatText(const model::Document &document, const std::string &file, TextFormat format) {
    switch (format) {
        case TextFormat::Plain: return PlainText(document);
        case TextFormat::Markdown: return Markdown(document);
        case TextFormat::Json: return TextJson(document, file) + "\n";
    }
    // A value outside the enumeration falls back to plain text, in step with the "txt" of
    // FileExtensionOf.
    return PlainText(document);
}

}  // namespace ppt95::output
