// Saves a set of named streams as a real compound file (written through
// libgsf), on disk or in memory. A set holding PowerPoint 95's storage
// directory is marked with its presentation class, as saved files are.
#pragma once

#include <string>

#include "host/writer/presentation.h"

namespace ppt95::writer {

// Throws std::runtime_error when the file cannot be written.
void SaveCompoundFile(const std::string &path, const StreamSet &streams);
Bytes CompoundFileBytes(const StreamSet &streams);

}  // namespace ppt95::writer
