// Where a bullet's text starts when the paragraph's indents leave it no room
// of its own: after the bullet and a gap, as the slides draw it.
#pragma once

#include "host/model/document.h"

namespace ppt95::package {

// Points from the bullet's start to the text of the first line: the bullet's
// width (its character's usual advance at the bullet's size) and a quarter of
// the text's size after it.
double BulletReach(const model::Paragraph &paragraph);

// Document units from the bullet (at the first indent) to where the text of
// every line starts: the hanging indent where the paragraph has one, else
// the bullet's reach.
double BulletDistance(const model::Paragraph &paragraph, double unitsPerPoint);

}  // namespace ppt95::package
