// Bitmaps made into cairo images through gdk-pixbuf: stand-alone pictures and
// the device-independent bitmaps a metafile carries.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "host/model/document.h"

namespace ppt95::render {

// A stand-alone bitmap picture (BMP, PNG, JPEG, GIF, TIFF) as a cairo image
// with an identity, or null when it cannot be decoded.
cairo_surface_t *DecodePicture(const model::Picture &picture);

// A device-independent bitmap as a WMF carries it (header, colours, pixels)
// made into a cairo image through gdk-pixbuf's BMP loader; exposed for the tests.
cairo_surface_t *DecodeDib(const uint8_t *dib, size_t length);

// One identity per decoded picture, so that a PDF holds each picture once
// however many slides show it.
void Identify(cairo_surface_t *surface);

// Images drawn on pixels are padded at their edges so that these do not fade
// into what lies behind; a PDF or SVG reader scales images itself.
bool IsVectorTarget(cairo_t *cr);

}  // namespace ppt95::render
