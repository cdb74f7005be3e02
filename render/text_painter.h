// Text frames laid out with pango: wrapping inside the frame, alignment,
// indents, spacing, tab stops, bullets and rotation (vertical text among it).
// Runs and bullets carry their text as shown: fields and symbols resolved.
#pragma once

#include <cairo.h>

#include "host/model/document.h"
#include "render/draw_stats.h"

namespace ppt95::render {

void PaintTextFrame(cairo_t *cr, const model::TextFrame &frame, DrawStats &stats);

}  // namespace ppt95::render
