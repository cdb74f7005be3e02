// Drawing one slide of the document model onto a cairo context whose user
// space is the document's units with the slide's top left corner at the origin.
#pragma once

#include <cairo.h>

#include "host/deadline.h"
#include "host/model/document.h"
#include "render/draw_stats.h"
#include "render/picture_cache.h"

namespace ppt95::render {

struct SlideContext {
    const model::Slide &slide;
    PictureCache &pictures;
    DrawStats &stats;
    // Looked at between items and between a group's shapes; past it drawing
    // stops with host::BudgetExceeded.
    const host::Deadline *deadline = nullptr;
};

// Scales and moves `cr` so that the slide's bounds fill a page of
// `pageWidth` by `pageHeight` device units, then draws the slide.
void PaintSlide(cairo_t *cr, const SlideContext &context, double pageWidth, double pageHeight);

// The matrix that applies the transforms in order (rotation about its centre
// counter-clockwise, mirror about the vertical axis through its centre).
cairo_matrix_t TransformMatrix(const std::vector<model::Transform> &transforms);

// Sets `cr`'s source to a colour; false when there is none.
bool SetColour(cairo_t *cr, const model::Colour &colour);

}  // namespace ppt95::render
