// A document's pictures converted one by one into files people can open
// anywhere: PNG pixels or an SVG drawing, at the picture's natural size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/model/document.h"

namespace ppt95::render {

enum class PictureFormat { Png, Svg };

// "png", "svg": the files' extension and the name the command takes.
const char *ExtensionOf(PictureFormat format);
std::optional<PictureFormat> PictureFormatNamed(std::string_view name);

struct ExportedPicture {
    std::string bytes;    // the whole file; empty when it could not be made
    std::string failure;  // then why, in words
    int width = 0;        // in pixels (PNG) or at the resolution asked (SVG)
    int height = 0;
};

// The picture at `index` of `document` as a PNG or SVG file held in memory.
// Its natural size: a metafile's placeable header, else the frame of the
// first slide that shows it, taken at `dpi`; a bitmap's own pixels (an SVG
// shows them at `dpi`).
ExportedPicture ExportPicture(const model::Document &document, size_t index, PictureFormat format, double dpi);

}  // namespace ppt95::render
