// How objects are drawn, as OpenDocument graphic properties: fills (solid,
// none, gradients, the patterns as the very bitmap repeated, pictures
// stretched over the shape) and strokes (colour, width, dash, the heads of
// open lines as markers), with the named styles they refer to.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/model/document.h"
#include "odp/style_set.h"
#include "package/geometry.h"

namespace ppt95::odp {

// The styles of the package being made.
struct StyleSheets {
    StyleSet automatic;  // content.xml's automatic styles
    StyleSet named;      // styles.xml's gradients, markers, dashes and fill images
    std::map<std::string, std::string> tiles;  // pattern pictures by package file name
    // A picture's file in the package by its index in the document, "" when it holds none.
    std::function<std::string(int picture)> pictureFile;
    // The file of the picture's PNG rendition, "" when it has none.
    std::function<std::string(int picture)> renditionFile = [](int) { return std::string(); };
};

struct DrawingContext {
    const model::Slide &slide;
    const package::SlideSpace &space;
    StyleSheets &sheets;
};

// draw:fill and what it needs, on style:graphic-properties or style:drawing-page-properties.
void AddFill(Node &properties, const model::Brush &brush, DrawingContext &context);
// The slide's background as its page's fill.
void AddBackgroundFill(Node &properties, DrawingContext &context);
// draw:stroke and what it needs; the heads apply to open lines.
void AddStroke(Node &properties, const model::Pen &pen, const model::LineEnds &ends, DrawingContext &context);

// The dash styles every package declares.
void AddStrokeDashes(StyleSet &named);

}  // namespace ppt95::odp
