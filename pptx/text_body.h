// A text frame's text as DrawingML text: the frame's insets, wrap and
// anchor, paragraphs with their alignment, indents, spacing and bullets,
// runs with their face, size, style and colour, fields as fields.
#pragma once

#include "host/model/document.h"
#include "package/xml_writer.h"
#include "pptx/geometry.h"

namespace ppt95::pptx {

// Field identifiers, unique within the package.
class FieldIds {
public:
    std::string Next();

private:
    uint64_t next_ = 1;
};

// p:txBody of the frame. A title keeps its paragraphs at the outermost level.
void WriteTextBody(package::XmlWriter &xml, const model::TextFrame &frame, const SlideSpace &space, bool title, FieldIds &fields);

}  // namespace ppt95::pptx
