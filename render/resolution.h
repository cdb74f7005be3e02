// The resolution of drawn pictures (PNG pages, the web viewer's thumbnails):
// the one check of a requested resolution, for the command and the Python
// package alike, and the most pixels a page may take.
#pragma once

#include <string>

namespace ppt95::render {

inline constexpr double kDefaultDpi = 96;
inline constexpr double kMinDpi = 10;
inline constexpr double kMaxDpi = 1200;
// A standard slide (10 x 7.5 inches) at the highest resolution; a page of
// 4 bytes a pixel stays under half a gigabyte.
inline constexpr double kMaxPagePixels = 10 * 7.5 * kMaxDpi * kMaxDpi;

// What the warning of a page drawn at a lower resolution counts under.
inline constexpr const char *kPageResolutionLowered = "page drawn at a lower resolution (too many pixels)";

// Thumbnails: the longest side a file manager may ask for, in pixels.
inline constexpr int kMinThumbnailSide = 1;
inline constexpr int kMaxThumbnailSide = 4096;

// Empty when `dpi` can be used, otherwise why not ("must be from 10 to 1200").
std::string ResolutionProblem(double dpi);

struct PixelExtent {
    int width = 1;
    int height = 1;
    bool reduced = false;  // smaller than asked, to stay within kMaxPagePixels
};

// A page of `width` x `height` points at `dpi` in pixels: at least 1 x 1,
// and in proportion within kMaxPagePixels whatever the page's size claims.
PixelExtent PagePixels(double width, double height, double dpi);

// A page of `width` x `height` points scaled so that its longer side is
// `longestSide` pixels, the other in proportion and at least 1; a page with
// no usable extent is square.
PixelExtent FittedPixels(double width, double height, int longestSide);

}  // namespace ppt95::render
