// A slide's boxes as people measure them: in points (72 to the inch) from
// the page's top-left corner, whatever origin and units the document uses;
// and the names of the shapes drawn. The JSON and the Python package share
// them, so that both give the same numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// One thing drawn on a slide as every output lists it: the JSON's "shapes"
// and the Python package's Slide.shapes give these fields, each in its form.
struct ShapeEntry {
    const char *kind = "";        // a shape's name, or "group", "text", "picture"
    PointBox bounds;
    std::optional<std::string> text;  // a text frame's
    bool master = false;              // text the master draws on the slide
    std::optional<int> picture;       // the index into the document's pictures of what it shows
    std::vector<ShapeEntry> shapes;   // a group's members
};
ShapeEntry ShapeEntryOf(const model::Item &item, const model::Slide &slide);

}  // namespace ppt95::output
