// PNG files of drawn pixels, written through libpng with one fixed row filter
// and fast deflate: cairo's own writer tries every filter on every row at
// zlib's default level, which cost most of the time of a PNG page for files
// only a few percent smaller. The pixels are the same.
#pragma once

#include <cairo.h>

#include <string>

namespace ppt95::render {

// The surface (an image surface of ARGB32 or RGB24) as PNG bytes appended to
// `bytes`; false when it cannot be encoded (its status, or libpng's error).
bool EncodePng(cairo_surface_t *surface, std::string &bytes);

}  // namespace ppt95::render
