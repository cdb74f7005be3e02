// The web viewer: one page that holds its slides as inline SVG and their
// thumbnails as data, so that it works copied alone or mailed; or, as a
// folder, index.html beside the slides' SVG files and thumbnails. Keyboard
// and click navigation, and every slide's text in the page for the
// browser's search.
#pragma once

#include <string>
#include <vector>

#include "render/slide_text.h"

namespace ppt95::render {

inline constexpr const char *kSlidesFolder = "slides";
inline constexpr const char *kThumbnailsFolder = "thumbnails";

struct ViewerSlide {
    int position = 0;          // 1-based, in the viewer's order
    std::string image;         // relative to index.html, when the slide is not inline
    std::string svg;           // the slide inline (InlineSvg), or empty
    std::string thumbnail;     // relative to index.html, or a data address
    model::Rect bounds;        // the slide's box, document units
    double width = 0;          // points
    double height = 0;
    std::string title;
    std::vector<FrameText> frames;
};

// Of `count` slides, numbered as wide as the last: "slides/slide-01.svg", "thumbnails/slide-01.png".
std::string ViewerSlideName(int position, int count);
std::string ViewerThumbnailName(int position, int count);

// A slide's SVG document made fit to stand inside the page: no XML
// declaration, as wide and high as its box, its ids made unique to slide
// `position` so that the slides' clips and glyphs do not mix.
std::string InlineSvg(const std::string &svg, int position);

// "data:image/png;base64,..." for a thumbnail held in the page itself.
std::string PngDataAddress(const std::string &png);

// The page itself.
std::string ViewerPage(const std::string &title, const std::vector<ViewerSlide> &slides);

}  // namespace ppt95::render
