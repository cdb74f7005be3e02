// A slide as an OpenDocument draw:page: shapes as custom shapes (the
// format's own rectangle, rounded rectangle and ellipse where they match, an
// enhanced path from the model's points otherwise), lines, polylines and
// open paths with their heads, groups, pictures in frames, and text frames,
// the slide's title as its title frame.
#pragma once

#include <string>

#include "host/model/document.h"
#include "odp/drawing_styles.h"
#include "package/package_file.h"
#include "package/xml_writer.h"

namespace ppt95::odp {

// The name of the master page every slide uses.
inline constexpr const char *kMasterPageName = "Default";

// draw:page of the slide, its styles added to `sheets`, what it cannot hold to `leftOut`.
void WritePage(package::XmlWriter &xml, const model::Slide &slide, const model::Document &document, StyleSheets &sheets,
               package::LeftOut &leftOut);

}  // namespace ppt95::odp
