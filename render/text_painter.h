// Text frames laid out with pango: wrapping inside the frame, alignment,
// indents, spacing, tab stops, bullets and rotation (vertical text among it).
// Runs and bullets carry their text as shown: fields and symbols resolved.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "host/model/document.h"
#include "render/draw_stats.h"

namespace ppt95::render {

void PaintTextFrame(cairo_t *cr, const model::TextFrame &frame, DrawStats &stats);

// A stretch of a line drawn in one face: a word and the spaces after it.
struct DrawnRun {
    std::string text;
    double left = 0;      // document units on the slide
    double width = 0;
    std::string family;   // the face drawn with
    bool bold = false;
    bool italic = false;
    double size = 0;      // points
};

// A line of a frame's text where PaintTextFrame draws it, in document units
// on the slide before the frame's rotation; bullets are not part of it.
struct DrawnLine {
    std::string text;
    double left = 0;
    double top = 0;       // of the line's ascent
    double baseline = 0;
    double width = 0;
    double height = 0;    // ascent and descent
    double size = 0;      // points, the largest text on the line
    std::vector<DrawnRun> runs;
};
std::vector<DrawnLine> FrameLines(const model::TextFrame &frame);

}  // namespace ppt95::render
