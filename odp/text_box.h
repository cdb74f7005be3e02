// A text frame's text as OpenDocument text: paragraphs with automatic
// paragraph styles (alignment, indents, spacing, tabs), bulleted ones in
// lists with their list styles, runs as spans with automatic text styles,
// fields as fields.
#pragma once

#include "host/model/document.h"
#include "odp/style_set.h"
#include "package/geometry.h"
#include "package/xml_writer.h"

namespace ppt95::odp {

// The paragraphs of the frame, inside its draw:text-box; in an outline, a
// bulleted paragraph's level is how deep its list lies.
void WriteParagraphs(package::XmlWriter &xml, const model::TextFrame &frame, const package::SlideSpace &space, StyleSet &automatic,
                     bool outline = false);

}  // namespace ppt95::odp
