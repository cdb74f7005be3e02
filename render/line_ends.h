// Where the heads of an open line go: at which point, pointing which way,
// and how big, from the shape's outline and its line ends.
#pragma once

#include <vector>

#include "host/model/document.h"

namespace ppt95::render {

struct Head {
    model::LineEndKind kind = model::LineEndKind::None;
    double x = 0;          // the line's end point: the arrow's tip, the round end's centre
    double y = 0;
    double directionX = 0;  // unit vector out of the line, along its last stretch
    double directionY = 0;
    double width = 0;       // document units
    double length = 0;
};

// The heads of a line, a point list or an arc; none for closed shapes, for
// ends without a head and for lines too short to have a direction.
std::vector<Head> HeadsOf(const model::Shape &shape);


}  // namespace ppt95::render
