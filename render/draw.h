// Drawing presentations: slides of the document model as PDF, PNG, SVG and
// a self-contained web viewer, with cairo, pango and fontconfig, written to
// a sink. What is made of a drawing afterwards (an archival PDF) and what is
// not drawn (the editable packages) is the conversion's (convert/).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/deadline.h"
#include "host/model/document.h"
#include "host/opener.h"
#include "host/sink/sink.h"

namespace ppt95::render {

enum class Drawing {
    Pdf,         // "<stem><extension>", a page per slide
    Png,         // "<stem>-<n><extension>" per slide (n zero-padded to the deck's width)
    Svg,         // so
    HtmlPage,    // "<stem><extension>" holding its slides
    HtmlFolder,  // "<stem>/index.html" beside its slides and thumbnails
    Thumbnail,   // "<stem><extension>", the first slide as a PNG of longestSide pixels at most
};

struct DrawOptions {
    Drawing drawing = Drawing::Pdf;
    std::string extension = ".pdf";  // of the files, with its dot
    double dpi = 96;                 // PNG resolution and HTML thumbnails
    host::Deadline deadline;         // looked at between pages and items
    int deckSlides = 0;              // slides in the whole deck, when known: the width of per-slide numbers
    int longestSide = 0;             // Thumbnail: its longest side in pixels, the other in proportion
};

struct DrawResult {
    std::map<std::string, int> skipped;  // what the renderer does not draw, by kind, with counts
    int picturesFailed = 0;              // pictures it could not decode or place
    std::vector<std::string> warnings;   // what it drew otherwise than the file says, a sentence each
    host::Failure failure = host::Failure::None;
    std::string reason;                  // one line, when it failed

    bool failed() const { return failure != host::Failure::None; }
};

// Draws the document's slides (those the model holds, in its order) into
// `sink`. On failure what it wrote may remain in the sink: the caller
// abandons it.
DrawResult Draw(const model::Document &document, sink::Sink &sink, const std::string &stem, const DrawOptions &options);

}  // namespace ppt95::render
