// What a file made from a damaged presentation says of itself, inside the
// file: a document property that readers keep, naming the slides it lacks
// or holds only in part, so that the loss travels with the copy and not
// only on the standard error of the run that made it.
#pragma once

#include <string>

#include "host/model/document.h"

namespace ppt95::output {

// The property's name in every format that carries it (a PDF's document
// information, a package's custom properties, OpenDocument's user-defined
// metadata): one word, as a PDF name must be.
inline constexpr const char kPartialCopyProperty[] = "PartialCopy";

// The property's value: one line naming what the reading lost, e.g. "made from
// a damaged presentation: slides 35-42 could not be read; slide 16 is damaged
// and only part of it is kept". Empty when nothing was lost.
std::string PartialCopyNote(const model::Warnings &warnings);

}  // namespace ppt95::output
