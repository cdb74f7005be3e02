// The document's pictures as a package stores them: each once, as the
// document holds it, under the media type of its kind.
#pragma once

#include <string_view>

#include "host/model/document.h"
#include "package/zip_writer.h"

namespace ppt95::package {

// The media type of a picture kind, or nullptr for one no presentation program takes.
const char *MediaTypeOf(model::PictureKind kind);

// Metafiles and plain bitmaps shrink; the compressed kinds are stored as they are.
Compression CompressionOf(model::PictureKind kind);

// The picture's bytes; empty when the package cannot hold it.
std::string_view PackedBytesOf(const model::Picture &picture);

}  // namespace ppt95::package
