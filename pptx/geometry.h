// Where things go on an Office Open XML slide: the package's slide space,
// English Metric Units from the slide's corner.
#pragma once

#include "package/geometry.h"

namespace ppt95::pptx {

using package::Affine;
using package::BoundsOf;
using package::Compose;
using package::EmuPoint;
using package::kEmuPerInch;
using package::kEmuPerPoint;
using package::kFullTurn;
using package::kLargestCoordinate;
using package::Placement;
using package::SlideSpace;

}  // namespace ppt95::pptx
