// A slide's boxes as people measure them: in points (72 to the inch) from
// the page's top-left corner, whatever origin and units the document uses;
// and the names of the shapes drawn. The JSON and the Python package share
// them, so that both give the same numbers.
#pragma once

#include "host/model/document.h"

namespace ppt95::output {

struct PointBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct PointSize {
    double width = 0;
    double height = 0;
};

PointBox PointsOf(const model::Rect &rect, const model::Slide &slide);
PointSize PageSizeOf(const model::Slide &slide);

// "polygon", "polyline", "curve", "line", "box", "ellipse", "rounded-box", "arc", "pie".
const char *NameOf(model::ShapeKind kind);

}  // namespace ppt95::output
