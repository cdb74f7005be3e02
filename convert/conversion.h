// Converting a presentation: the writer of the target chosen from the one
// table of targets (convert/targets.h) among its siblings (the renderer, the
// archival PDF, the packages), its files written to a sink (a folder, or
// memory for standard output and the server's answers), its failure one of
// the failure table's, the deadline carried into every writer.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert/targets.h"
#include "host/deadline.h"
#include "host/model/document.h"
#include "host/opener.h"
#include "host/sink/sink.h"

namespace ppt95::convert {

struct Options {
    Target target = Target::Pdf;
    double dpi = 96;           // PNG resolution and HTML thumbnails
    bool htmlFolder = false;   // html: the viewer as a folder of files instead of one page
    host::Deadline deadline;   // looked at between pages and items; past it nothing is left written
    int deckSlides = 0;        // slides in the whole deck, when known: the width of per-slide numbers
};

struct Result {
    std::vector<std::filesystem::path> files;  // what the sink holds of it, complete, in order
    std::map<std::string, int> skipped;        // what the writer leaves out, by kind, with counts
    int picturesFailed = 0;                    // pictures it could not decode or place
    std::vector<std::string> warnings;         // what it wrote otherwise than the file says, a sentence each
    host::Failure failure = host::Failure::None;
    std::string reason;                        // one line, when it failed

    bool failed() const { return failure != host::Failure::None; }
};

// Converts the document's slides (those the model holds, in its order) into
// `sink`, a sink of its own: "<stem>.pdf"; "<stem>-<n>.png" / ".svg" per
// slide (n zero-padded to the deck's width); "<stem>.html", or
// "<stem>/index.html" beside its slides with htmlFolder; "<stem>.pptx",
// "<stem>.odp". A failed conversion leaves nothing of it in the sink.
Result Convert(const model::Document &document, sink::Sink &sink, const std::string &stem, const Options &options);

// The document's first slide as one PNG named `name` whose longest side is
// `longestSide` pixels (render::kMinThumbnailSide to kMaxThumbnailSide), the
// other in proportion: the picture a file manager shows of the file.
Result Thumbnail(const model::Document &document, sink::Sink &sink, const std::string &name, int longestSide,
                 const host::Deadline &deadline = {});

// Into `folder`, made when missing.
Result ConvertToFolder(const model::Document &document, const std::filesystem::path &folder, const std::string &stem,
                       const Options &options);

// How many files converting `slides` slides gives.
size_t FilesFor(const Options &options, size_t slides);

}  // namespace ppt95::convert
