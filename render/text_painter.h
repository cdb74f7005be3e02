// Text frames laid out with pango: wrapping inside the frame, alignment,
// indents, spacing, tab stops, bullets, rotation and vertical text.
#pragma once

#include <cairo.h>

#include "host/model/document.h"
#include "render/draw_stats.h"

namespace ppt95::render {

void PaintTextFrame(cairo_t *cr, const model::TextFrame &frame, int slideNumber, DrawStats &stats);

}  // namespace ppt95::render
