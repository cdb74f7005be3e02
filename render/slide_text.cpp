#include "render/slide_text.h"

#include "render/text_painter.h"

namespace ppt95::render {

std::string OutlineTitle(const model::Slide &slide) {
    const std::string title = slide.title();
    return title.empty() ? "Slide " + std::to_string(slide.number) : title;
}

std::vector<FrameText> SlideTextFrames(const model::Slide &slide) {
    std::vector<FrameText> frames;
    for (const model::Item &item : slide.items) {
        const auto *frame = std::get_if<model::TextFrame>(&item);
        if (!frame || model::IsBlank(frame->text())) continue;
        FrameText text{frame->bounds, 0, {}, {}, 0, {}};
        if (frame->rotation) {
            text.turn = -frame->rotation->angle / 10.0;
            text.centre = frame->rotation->centre;
        }
        for (const model::Paragraph &paragraph : frame->paragraphs) {
            if (text.size == 0 && !paragraph.runs.empty()) text.size = paragraph.runs.front().size;
            text.paragraphs.push_back(paragraph.text());
        }
        for (DrawnLine &line : FrameLines(*frame))
            text.lines.push_back({std::move(line.text), line.left, line.top, line.width, line.height, line.size, std::move(line.runs), line.baseline});
        frames.push_back(std::move(text));
    }
    return frames;
}

std::string PropertyText(const model::Document &document, const std::string &name) {
    const model::Property *property = document.property(name);
    // A user-defined property with a standard name doesn't count, and a value that isn't a string
    // gives an empty result, not a conversion.
    if (!property || property->userDefined) return {};
    const auto *text = std::get_if<std::string>(&property->value);
    return text ? *text : std::string();
}

std::string DocumentTitle(const model::Document &document, const std::string &fallback) {
    const std::string title = document.title();
    return title.empty() ? fallback : title;
}

}  // namespace ppt95::render
