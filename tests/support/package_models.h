// Models shaped for what the package writers must keep, shared by the pptx
// and odp tests.
#pragma once

#include <gtest/gtest.h>

#include "host/model/document.h"
#include "package/shape_paths.h"
#include "tests/support/loaded_documents.h"

namespace ppt95::testing {

// The demo with its first slide's items grouped as the author of a diagram
// would: all of them, all but the first inside that, and a group of an
// object that draws nothing, which is no group to write.
inline model::Document WithNestedGroups() {
    model::Document document = DemoDocument();
    model::Slide &slide = document.slides.at(0);
    const size_t items = slide.items.size();
    model::Shape invisible;
    invisible.pen.style = model::PenStyle::None;
    invisible.brush.kind = model::BrushKind::None;
    EXPECT_TRUE(package::DrawsNothing(invisible));
    slide.items.emplace_back(invisible);
    slide.groups = {{0, items, {}}, {1, items, {}}, {items, items + 1, {}}};
    return document;
}

}  // namespace ppt95::testing
