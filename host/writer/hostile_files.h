// Decks that claim what they cannot hold, as a hostile or damaged file does:
// small pictures declaring huge images (holding only as many pixels as it
// takes to be read as what they claim to be), and slides whose frame cannot
// give a page.
#pragma once

#include <cstdint>
#include <optional>

#include "host/writer/presentation.h"

namespace ppt95::writer {

// A GIF of one pixel on a logical screen of `width` by `height` (35 bytes).
Bytes GifOnScreen(uint16_t width, uint16_t height);

// A one-bit grey PNG whose header declares `width` by `height` pixels; its
// image data is one row of zeros in a stored zlib block.
Bytes PngDeclaring(uint32_t width, uint32_t height);

// A placeable metafile whose stretch record carries a bitmap header alone:
// `headerSize` (40 for a sound header), `width` by `height` 24-bit pixels
// declared and none of them given.
Bytes MetafileWithBareBitmap(int32_t width, int32_t height, uint32_t headerSize = 40);

// The sample document (host/writer/sample_document.h) with `picture` as its
// first picture, which its third slide shows in a frame of 1200 by 1200 units.
DocumentPlan SampleDocumentShowing(const Bytes &picture);
inline constexpr int kShowingSlide = 3;     // 1-based
inline constexpr int kShownPicture = 1;     // 1-based, in the document's picture list

// The sample document with `frame` as its first slide's frame, and its second
// slide's rectangle's top at `shapeTop` when that is given.
DocumentPlan SampleDocumentWithFrame(const Box &frame, std::optional<int32_t> shapeTop = std::nullopt);

// The sample document with `count` copies of its bullet slide, for a file
// that takes long to read and draw although each slide is small.
DocumentPlan SampleDocumentWithSlides(int count);

}  // namespace ppt95::writer
