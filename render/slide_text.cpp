#include "render/slide_text.h"

#include <cctype>

namespace ppt95::render {
namespace {

std::string ParagraphText(const model::Paragraph &paragraph) {
    std::string text;
    for (const model::Run &run : paragraph.runs) text += run.text;
    return text;
}

// White space of any kind (tabs, line breaks) as single spaces, none at the ends.
std::string OneLine(const std::string &text) {
    std::string line;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !line.empty();
            continue;
        }
        if (space) line += ' ';
        space = false;
        line += c;
    }
    return line;
}

}  // namespace

std::string SlideTitle(const model::Slide &slide) {
    for (const model::Item &item : slide.items) {
        const auto *frame = std::get_if<model::TextFrame>(&item);
        if (!frame || frame->fromMaster) continue;
        std::string text;
        for (const model::Paragraph &paragraph : frame->paragraphs) text += ParagraphText(paragraph) + " ";
        text = OneLine(text);
        if (!text.empty()) return text;
    }
    return {};
}

std::string OutlineTitle(const model::Slide &slide) {
    const std::string title = SlideTitle(slide);
    return title.empty() ? "Slide " + std::to_string(slide.number) : title;
}

std::vector<FrameText> SlideTextFrames(const model::Slide &slide) {
    std::vector<FrameText> frames;
    for (const model::Item &item : slide.items) {
        const auto *frame = std::get_if<model::TextFrame>(&item);
        if (!frame) continue;
        FrameText text{frame->bounds, 0, {}};
        bool any = false;
        for (const model::Paragraph &paragraph : frame->paragraphs) {
            if (text.size == 0 && !paragraph.runs.empty()) text.size = paragraph.runs.front().size;
            text.paragraphs.push_back(ParagraphText(paragraph));
            any = any || !OneLine(text.paragraphs.back()).empty();
        }
        if (any) frames.push_back(std::move(text));
    }
    return frames;
}

std::string PropertyText(const model::Document &document, const std::string &name) {
    for (const model::Property &property : document.properties) {
        if (property.userDefined || property.name != name) continue;
        if (const auto *text = std::get_if<std::string>(&property.value)) return *text;
    }
    return {};
}

std::string DocumentTitle(const model::Document &document, const std::string &fallback) {
    std::string title = OneLine(PropertyText(document, "title"));
    if (title.empty() && !document.slides.empty()) title = SlideTitle(document.slides.front());
    return title.empty() ? fallback : title;
}

}  // namespace ppt95::render
