// What a file is, as the identify command prints it.
#pragma once

#include <string>

#include "host/identify.h"

namespace ppt95::output {

// "deck.ppt: PowerPoint 95 (fmt/125): PowerPoint 95 presentation, little-endian, 42 slides, ..."
std::string IdentificationLine(const identify::Identification &identification, const std::string &file);
// {"schemaVersion", "file", "kind", "name", "pronom", "byteOrder", "slideCount", "codePage", "storage", "detail"}
// on one line; the facts that do not apply are left out.
std::string IdentificationJsonLine(const identify::Identification &identification, const std::string &file);

}  // namespace ppt95::output
