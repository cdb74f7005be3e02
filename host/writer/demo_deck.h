// The demo presentation: ten slides that together hold every shape kind the
// filter draws, lines, arcs, polygons, every fill, pens, rotated and mirrored
// shapes, styled, bulleted, tabbed, rotated and vertical text, the master's
// date, slide number and footer, a metafile picture with a crop, and the
// document properties in their two streams.
#pragma once

#include <array>
#include <chrono>
#include <string_view>

#include "host/writer/presentation.h"

namespace ppt95::writer {

constexpr uint32_t kDemoMasterId = 0x80000001;
constexpr uint32_t kDemoTitleMasterId = 0x80000002;

inline constexpr std::array<std::string_view, 10> kDemoSlideTitles = {
    "ppt95 demo",        "Shapes 1", "Arrows and stars", "Fills",    "Pens and lines",
    "Arcs and polygons", "Text",     "Bullets and tabs", "Rotation", "Pictures",
};
constexpr int kDemoSlideCount = static_cast<int>(kDemoSlideTitles.size());

// The picture list's only entry: the metafile the deck shows, as a picture
// object (with and without a crop) and as a fill.
constexpr uint32_t kDemoPictureIndex = 0;

inline constexpr std::string_view kDemoTitle = "ppt95 demo";
inline constexpr std::string_view kDemoAuthor = "The ppt95 project";
inline constexpr std::string_view kDemoSubject = "Everything the import filter draws";
inline constexpr std::string_view kDemoCompany = "ppt95";
inline constexpr std::string_view kDemoKeywords = "shapes, fills, pens, text, pictures";

// Fixed times in the summary stream, so that the master's date and time
// fields, which show when the document was last saved, draw the same always.
inline constexpr std::chrono::sys_seconds kDemoCreated =
    std::chrono::sys_days{std::chrono::year{1996} / 3 / 1} + std::chrono::hours{9};
inline constexpr std::chrono::sys_seconds kDemoLastSaved =
    std::chrono::sys_days{std::chrono::year{1996} / 3 / 15} + std::chrono::hours{14} + std::chrono::minutes{30};

inline constexpr uint16_t kDemoCodePage = 1252;

// The summary and document summary streams (the latter with a user-defined
// section), their strings in `codePage`.
StreamSet DemoPropertyStreams(uint16_t codePage = kDemoCodePage);

// The whole deck, its property streams among the extra streams.
DocumentPlan DemoDeck();

}  // namespace ppt95::writer
