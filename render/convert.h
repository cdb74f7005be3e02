// Drawing presentations: slides of the document model to PDF, PNG, SVG and a
// self-contained web viewer, with cairo, pango and fontconfig.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/deadline.h"
#include "host/model/document.h"
#include "render/targets.h"

namespace ppt95::render {

struct ConvertOptions {
    Target target = Target::Pdf;
    double dpi = 96;               // PNG resolution and HTML thumbnails
    bool htmlFolder = false;       // html: the viewer as a folder of files instead of one page
    host::Deadline deadline;       // looked at between pages and items; past it nothing is written
    int deckSlides = 0;            // slides in the whole deck, when known: the width of per-slide numbers
};

struct ConvertResult {
    std::vector<std::filesystem::path> files;   // what was written, complete, in order
    std::map<std::string, int> skipped;         // what the renderer does not draw, by kind, with counts
    int picturesFailed = 0;                     // pictures it could not decode or place
    std::vector<std::string> warnings;          // what it drew otherwise than the file says, a sentence each
    std::string error;                          // empty on success; one line, e.g. the folder cannot be written
    bool outOfTime = false;                     // the error is the deadline passing; no file was left
};

// Writes the document's slides (those the model holds, in its order) into
// `folder`: "<stem>.pdf"; "<stem>-<n>.png" / ".svg" per slide (n zero-padded to the deck's width); "<stem>.html"
// holding its slides, or "<stem>/index.html" beside them with htmlFolder. Every file is written under a temporary name and renamed
// when complete, so nothing is left half-written; when the deadline passes,
// what was written for the document is removed again.
ConvertResult Convert(const model::Document &document, const std::filesystem::path &folder,
                      const std::string &stem, const ConvertOptions &options);

// The document's first slide as one PNG file whose longest side is
// `longestSide` pixels (kMinThumbnailSide to kMaxThumbnailSide), the other in
// proportion: the picture a file manager shows of the file. Written whole
// under a temporary name, or not at all.
ConvertResult ConvertThumbnail(const model::Document &document, const std::filesystem::path &file, int longestSide,
                               const host::Deadline &deadline = {});

}  // namespace ppt95::render
