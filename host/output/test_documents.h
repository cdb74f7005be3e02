// Small hand-made documents for the output format tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/model/document.h"

namespace ppt95::output::testing {

inline model::Paragraph Para(std::string text, int level = 0, bool bullet = false) {
    model::Paragraph paragraph;
    paragraph.level = level;
    if (bullet) paragraph.bullet = model::Bullet{"\xE2\x80\xA2", "Symbol", 24, std::nullopt, 0};
    model::Run run;
    run.text = std::move(text);
    paragraph.runs.push_back(std::move(run));
    return paragraph;
}

inline model::Paragraph Bullet(std::string text, int level = 0) { return Para(std::move(text), level, true); }

inline model::TextFrame Frame(std::vector<model::Paragraph> paragraphs, bool fromMaster = false) {
    model::TextFrame frame;
    frame.paragraphs = std::move(paragraphs);
    frame.fromMaster = fromMaster;
    return frame;
}

// A frame the file marks as the slide's title.
inline model::TextFrame TitleFrame(std::vector<model::Paragraph> paragraphs) {
    model::TextFrame frame = Frame(std::move(paragraphs));
    frame.title = true;
    return frame;
}

inline model::Slide SlideOf(int number, std::vector<model::TextFrame> frames) {
    model::Slide slide;
    slide.number = number;
    for (model::TextFrame &frame : frames) slide.items.emplace_back(std::move(frame));
    return slide;
}

// Two slides: a title and bullets at two levels under a master footer, and
// a slide with a tab, a line break and plain paragraphs.
inline model::Document TwoSlideDocument() {
    model::Document document;
    document.slides.push_back(SlideOf(
        1, {Frame({Para("Footer of the master")}, true), TitleFrame({Para("Quarterly review")}),
            Frame({Bullet("Sales up"), Bullet("In the north", 1), Bullet("Costs down")})}));
    document.slides.push_back(
        SlideOf(2, {TitleFrame({Para("Numbers")}), Frame({Para("Item\t42"), Para("first line\nsecond line"), Para("")})}));
    return document;
}

}  // namespace ppt95::output::testing
