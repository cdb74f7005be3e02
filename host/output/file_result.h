// How one file came out of a run: done, done with warnings (which, with
// counts) or failed (which failure, why in one line), as values the command
// and the Python package both format, and the run report's JSON line for it.
// Also the reading every command starts with: the opener, then the document
// model for what reads as PowerPoint 95.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/deadline.h"
#include "host/identify.h"
#include "host/model/document.h"
#include "host/model/load.h"
#include "host/opener.h"

namespace ppt95::output {

enum class Status { Done, DoneWithWarnings, Failed };
const char *NameOf(Status status);  // "done", "done-with-warnings", "failed"

// The failures, their names, messages and reasons are the opener's: one
// type for reading a file and writing what was read.
using host::Failure;
using host::FailureMessage;
using host::FailureName;
using host::FailureOf;
using host::IdentificationReason;
inline constexpr Failure kCannotWriteFailure = Failure::CannotWrite;

enum class WarningKind {
    DamagedSlide,
    UnreadablePictures,
    UnconvertedCharacters,
    AbsentSlides,
    PicturesNotDrawn,
    Drawing,
    UnreadSlides,
    SlideListCutShort,
    DocumentCutShort,
    DamagedProperties,
    MastersLost,
    DamagedFile,
};
// "damaged-slide", "unreadable-pictures", "unconverted-characters", "absent-slides", "pictures-not-drawn",
// "drawing", "unread-slides", "slide-list-cut-short", "document-cut-short", "damaged-properties",
// "masters-lost", "damaged-file"
const char *NameOf(WarningKind kind);

struct Warning {
    WarningKind kind = WarningKind::DamagedSlide;
    int count = 0;     // how many; 1 for a damaged slide
    int slide = 0;     // the damaged slide's number, else 0
    std::string text;  // one line for a person, without the file name
};

// What the reading met: damaged slides, unreadable pictures, unconverted characters.
std::vector<Warning> WarningsOf(const model::Warnings &warnings);

struct FileResult {
    std::string path;                                  // as given
    std::optional<identify::Identification> identification;
    Status status = Status::Done;
    Failure failure = Failure::None;
    std::string reason;                                // one line, without the file name, when failed
    std::optional<int> slides;                         // read, or known from the identification
    std::optional<int> listedSlides;                   // what the document's slide list holds, when found
    std::optional<int> words;                          // when the text was read
    model::Warnings warnings;
    std::vector<int> absentSlides;                     // asked for, but the document does not hold them
    std::map<std::string, int> notDrawn;               // what the renderer left out, by kind
    int picturesNotDrawn = 0;                          // pictures the renderer could not decode or place
    std::vector<std::string> drawing;                  // what the renderer drew otherwise, a sentence each
    std::vector<std::string> outputs;                  // files written, complete

    bool failed() const { return status == Status::Failed; }
    bool hasWarnings() const;
    void Fail(Failure why, std::string reason);
    // Done or done with warnings, from the warnings; a failure stays one.
    void Grade();
};

// The reading's warnings and the run's (slides asked for but absent,
// pictures not drawn), in the order they are printed.
std::vector<Warning> WarningsOf(const FileResult &result);
// Their lines.
std::vector<std::string> WarningLines(const FileResult &result);

// "3, 5-9": sorted numbers with runs of consecutive ones as ranges.
std::string NumberRanges(const std::vector<int> &numbers);

// The run report's record of a file: {"schemaVersion", "file",
// "identification", "status", "failure", "reason", "slideCount", "words",
// "warnings", "outputs"} on one line; "failure" and "reason" only when it
// failed, "slideCount" and "words" only when known (identify reads no
// words), "listedSlides" after "slideCount" when the slides read fall short
// of the list.
std::string ReportLine(const FileResult &result);

// The "warnings" object that record gives for a whole reading with these
// warnings, as JSON text: what the Python package hands on under the same keys.
std::string ReadingWarningsJson(const model::Warnings &warnings);

struct ReadFile {
    FileResult result;
    model::Document document;  // complete unless result.failed()
};

// What a list of slides of which none can be given comes to.
enum class EmptySelection {
    Fails,    // the reading fails, so that nothing is written of it: none of the slides is in the
              // presentation ("no-such-slides") or none can be read ("damaged")
    Allowed,  // a document without slides, for a reader that asks slide by slide
};

// Loads a file the opener opened, when it reads as PowerPoint 95; `path`
// names it in the result. Past `deadline` it fails as timed out.
ReadFile ReadOpened(const std::string &path, const host::OpenedFile &opened, const std::vector<int> &slides,
                    bool pictureData, const host::Deadline &deadline = {},
                    EmptySelection emptySelection = EmptySelection::Fails);
// Opens the file and reads it so.
ReadFile ReadPresentation(const std::filesystem::path &file, const std::vector<int> &slides, bool pictureData,
                          const host::Deadline &deadline = {});

}  // namespace ppt95::output
