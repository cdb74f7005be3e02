// Fills and outlines in DrawingML: solid colours, the 8x8 patterns as the
// nearest preset pattern, gradients, pictures stretched over the shape, and
// pens with their width and dash.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "host/model/document.h"
#include "package/xml_writer.h"
#include "pptx/geometry.h"

namespace ppt95::pptx {

// What a fill needs beyond the brush: the slide's background, for brushes
// that let it show through, and the relationship of a picture by its index
// in the document ("" when the package holds no such picture).
struct FillContext {
    const model::Slide &slide;
    const SlideSpace &space;
    std::function<std::string(int picture)> pictureRelation;
    // The relationship of the picture's PNG rendition, "" when it has none.
    std::function<std::string(int picture)> renditionRelation = [](int) { return std::string(); };
};

// The preset pattern that looks most like the bitmap ("pct50", "dnDiag", ...).
std::string NearestPresetPattern(const std::array<uint8_t, 8> &rows);

// "RRGGBB"
std::string HexColour(const model::Rgb &rgb);

void WriteColour(package::XmlWriter &xml, const model::Rgb &rgb);
void WriteSolidFill(package::XmlWriter &xml, const model::Rgb &rgb);

// The fill element of the brush (a:noFill for none).
void WriteFill(package::XmlWriter &xml, const model::Brush &brush, const FillContext &context);

// The slide's background as the fill of p:bgPr.
void WriteBackgroundFill(package::XmlWriter &xml, const FillContext &context);

// a:ln for the pen, with the heads of an open line at its start and end.
void WriteOutline(package::XmlWriter &xml, const model::Pen &pen, const SlideSpace &space, const model::LineEnds &ends = {});

}  // namespace ppt95::pptx
