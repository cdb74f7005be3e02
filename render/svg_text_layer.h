// The words of a slide as SVG text over its drawing: cairo draws letters as
// outlines, which no one can select, search or have read aloud. Each line is
// a transparent <text> on the drawn baseline, each run in its face and
// stretched to the drawn width, in the order the slide's frames are drawn.
#pragma once

#include <string>

#include "host/model/document.h"

namespace ppt95::render {

// A <g> element for an SVG page in points showing `page` (document units,
// `pointsPerUnit` points each) from its corner; empty when the slide has no text.
std::string SvgTextLayer(const model::Slide &slide, const model::Rect &page, double pointsPerUnit);

// `svg` with the slide's text layer as its last child.
std::string WithTextLayer(std::string svg, const model::Slide &slide, const model::Rect &page, double pointsPerUnit);

}  // namespace ppt95::render
