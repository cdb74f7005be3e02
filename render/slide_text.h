// The words of a slide and of a document as the outputs name them: a slide's
// title for the PDF outline and the viewer, its text frames for the viewer's
// searchable text, the document's properties for the PDF's metadata.
#pragma once

#include <string>
#include <vector>

#include "host/model/document.h"
#include "render/text_painter.h"

namespace ppt95::render {

// A line of text where the slide shows it (document units, the frame not turned).
struct LineText {
    std::string text;
    double left = 0, top = 0, width = 0, height = 0;
    double size = 0;    // points
    std::vector<DrawnRun> runs;  // its stretches in one face each, left to right
    double baseline = 0;
};

// A text frame's text and where it stands on the slide (document units).
struct FrameText {
    model::Rect bounds;
    double size = 0;    // points, of its first run
    std::vector<std::string> paragraphs;
    std::vector<LineText> lines;  // as drawn: the same breaks, indents and spacing, bullets left out
    // The frame's turn about `centre`: degrees clockwise on the page, as CSS and SVG turn.
    double turn = 0;
    model::Point centre;
};

std::string OutlineTitle(const model::Slide &slide);               // the title, else "Slide N"
std::vector<FrameText> SlideTextFrames(const model::Slide &slide); // every frame with text, in drawing order
std::string PropertyText(const model::Document &document, const std::string &name);  // a standard property as text
std::string DocumentTitle(const model::Document &document, const std::string &fallback);

}  // namespace ppt95::render
