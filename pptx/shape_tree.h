// A slide's objects as a DrawingML shape tree: shapes (presets where one
// matches, custom geometry from the model's points otherwise), groups,
// pictures and text frames, the slide's title frame as its title placeholder.
#pragma once

#include <map>
#include <string>

#include "host/model/document.h"
#include "package/package_file.h"
#include "package/xml_writer.h"
#include "pptx/fills.h"
#include "pptx/geometry.h"
#include "pptx/text_body.h"

namespace ppt95::pptx {

// The element that places a box ("a:xfrm", or "p:xfrm" for a frame): its
// offset and size, turn and flips.
void WriteTransform(package::XmlWriter &xml, const Placement &placement, const char *element = "a:xfrm");

// Opens p:spTree with the tree's own non-visual properties; the caller
// writes its p:grpSpPr, the shapes, and closes it.
void StartShapeTree(package::XmlWriter &xml);

using package::LeftOut;

// The index by which a slide's body placeholder names the layout's.
inline constexpr const char *kBodyPlaceholderIndex = "1";

class ShapeTreeWriter {
public:
    ShapeTreeWriter(package::XmlWriter &xml, const FillContext &context, FieldIds &fields, LeftOut &leftOut);

    // Writes p:spTree with every item of the slide.
    void Write();

private:
    void Item(const model::Item &item);
    void Shape(const model::Shape &shape);
    void Group(const model::Group &group);
    void OpenGroup(const model::ItemGroup &group);
    void Picture(const model::PictureRef &picture);
    void PictureElement(const model::PictureRef &picture, const model::Rect &shown, const std::string &relation);
    void Text(const model::TextFrame &frame);
    void NonVisual(const char *element, const char *drawingElement, const std::string &name);

    package::XmlWriter &xml_;
    const FillContext &context_;
    FieldIds &fields_;
    LeftOut &leftOut_;
    const model::TextFrame *title_ = nullptr;
    const model::TextFrame *body_ = nullptr;
    int next_id_ = 2;  // 1 is the tree's own
};

}  // namespace ppt95::pptx
