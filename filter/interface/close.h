#pragma once

#include "interface/instance.h"

namespace ppt95 {

// Frees the document tables, the master blocks and the document reader
// (closing the document stream when the filter opened it). Safe to repeat.
void ReleaseDocument(FilterInstance &instance) noexcept;

// Frees a table whose entries are handles of their own, then the table.
void FreeHandleTable(Handle &table) noexcept;

}  // namespace ppt95
