// The self-contained web viewer: index.html beside the slides as SVG files and
// their thumbnails, with keyboard and click navigation and every slide's text
// in the page for the browser's search.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "render/slide_text.h"

namespace ppt95::render {

inline constexpr const char *kSlidesFolder = "slides";
inline constexpr const char *kThumbnailsFolder = "thumbnails";

struct ViewerSlide {
    int position = 0;          // 1-based, in the viewer's order
    std::string image;         // relative to index.html
    std::string thumbnail;
    model::Rect bounds;        // the slide's box, document units
    double width = 0;          // points
    double height = 0;
    std::string title;
    std::vector<FrameText> frames;
};

std::string ViewerSlideName(int position);       // "slides/slide-1.svg"
std::string ViewerThumbnailName(int position);   // "thumbnails/slide-1.png"

// The page itself; exposed for the tests.
std::string ViewerPage(const std::string &title, const std::vector<ViewerSlide> &slides);

// Writes the page to `file`; false with `error` set when it cannot.
bool WriteViewer(const std::filesystem::path &file, const std::string &title, const std::vector<ViewerSlide> &slides,
                 std::string &error);

}  // namespace ppt95::render
