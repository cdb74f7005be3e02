#include "host/output/text_formats.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/output/json_values.h"

namespace ppt95::output {
namespace {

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

constexpr std::string_view kIndentPerLevel = "  ";
constexpr std::string_view kListMarker = "- ";
constexpr std::string_view kHardBreak = "\\\n";

// Characters Markdown reads as markup wherever they stand, and those it
// reads as markup only at the start of a line.
constexpr std::string_view kInlineMarkup = "\\`*_[]<";
constexpr std::string_view kLineStartMarkup = "#>+-=";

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
    if (digits == 0 || digits >= line.size()) return std::string_view::npos;
    return line[digits] == '.' || line[digits] == ')' ? digits : std::string_view::npos;
}

std::string EscapeMarkdownLine(std::string_view line) {
    line = TrimTrailing(TrimLeading(line));
    std::string escaped;
    const size_t orderedMarker = OrderedListMarkerEnd(line);
    for (size_t index = 0; index < line.size(); ++index) {
        const char c = line[index];
        const bool markup = kInlineMarkup.find(c) != std::string_view::npos ||
                            (index == 0 && kLineStartMarkup.find(c) != std::string_view::npos) ||
                            index == orderedMarker;
        if (markup) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The lines of a paragraph (its line breaks) as Markdown, later lines
// indented by `continuation` so that they stay inside a list item.
std::string MarkdownLines(std::string_view text, std::string_view continuation) {
    std::string result;
    size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = EscapeMarkdownLine(text.substr(start, end - start));
        if (!line.empty()) {
            if (!first) result += std::string(kHardBreak) + std::string(continuation);
            result += line;
            first = false;
        }
        start = end + 1;
    }
    return result;
}

std::string Indent(int level) {
    std::string indent;
    for (int step = 0; step < level; ++step) indent += kIndentPerLevel;
    return indent;
}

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
        if (model::IsBlank(text) || paragraph == titleParagraph) continue;
        if (paragraph->bullet) {
            // A list can only go one level deeper at a time; a deeper jump
            // would read as code.
            const int level = std::clamp(paragraph->level, 0, listLevel + 1);
            if (!inList) out += "\n";
            const std::string indent = Indent(level);
            out += indent + std::string(kListMarker) +
                   MarkdownLines(text, indent + std::string(kListMarker.size(), ' ')) + "\n";
            inList = true;
            listLevel = level;
        } else {
            out.append("\n").append(MarkdownLines(text, "")).append("\n");
            inList = false;
            listLevel = -1;
        }
    }
}

}  // namespace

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
    return "txt";
}

std::string PlainText(const model::Document &document) {
    std::string out;
    for (const model::Slide &slide : document.slides) {
        if (!out.empty()) out += "\n";
        out += "=== Slide " + std::to_string(slide.number) + " ===\n";
        const std::string text = slide.text();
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

std::string TextJson(const model::Document &document, const std::string &file) {
    Json slides = Json::array();
    for (const model::Slide &slide : document.slides) {
        Json paragraphs = Json::array();
        for (const model::Paragraph *paragraph : slide.ownParagraphs()) paragraphs.push_back(paragraph->text());
        slides.push_back(Json{{"number", slide.number},
                              {"title", slide.title()},
                              {"text", slide.text()},
                              {"paragraphs", std::move(paragraphs)}});
    }
    return DumpLine(
        WithNameBytes(Json{{"file", file}, {"slides", std::move(slides)}, {"words", document.words()}}, "file", file));
}

std::string FormatText(const model::Document &document, const std::string &file, TextFormat format) {
    switch (format) {
        case TextFormat::Plain: return PlainText(document);
        case TextFormat::Markdown: return Markdown(document);
        case TextFormat::Json: return TextJson(document, file) + "\n";
    }
    return PlainText(document);
}

}  // namespace ppt95::output
