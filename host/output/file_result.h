// How one file came out of a run: done, done with warnings (which, with
// counts) or failed (why, in one line), and the run report's JSON line for
// it. Also the reading every command starts with: identification by content,
// then the document model for what reads as PowerPoint 95.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/identify.h"
#include "host/model/document.h"
#include "host/model/load.h"

namespace ppt95::output {

enum class Status { Done, DoneWithWarnings, Failed };
const char *NameOf(Status status);  // "done", "done-with-warnings", "failed"

// The failure of writing an output, beside the reading failures.
inline constexpr const char *kCannotWriteFailure = "cannot-write";

const char *FailureName(model::Failure failure);     // "missing", "later-powerpoint", ...
const char *FailureMessage(model::Failure failure);  // one line for a person
model::Failure FailureOf(identify::Kind kind);       // None for the kinds that are read
// The failure's message with the identification's own account of the file
// when that says more.
std::string IdentificationReason(const identify::Identification &identification, model::Failure failure);

struct FileResult {
    std::string path;                                  // as given
    std::optional<identify::Identification> identification;
    Status status = Status::Done;
    std::string failure;                               // FailureName or kCannotWriteFailure, when failed
    std::string reason;                                // one line, without the file name, when failed
    int slides = 0;
    int words = 0;
    model::Warnings warnings;
    std::vector<int> absentSlides;                     // asked for, but the document does not hold them
    std::map<std::string, int> notDrawn;               // what the renderer left out, by kind
    int picturesNotDrawn = 0;                          // pictures the renderer could not decode or place
    std::vector<std::string> drawing;                  // what the renderer drew otherwise, a sentence each
    std::vector<std::string> outputs;                  // files written, complete

    bool failed() const { return status == Status::Failed; }
    bool hasWarnings() const;
    void Fail(std::string failureName, std::string why);
    // Done or done with warnings, from the warnings; a failure stays one.
    void Grade();
};

// One line for each warning, without the file name.
std::vector<std::string> WarningLines(const FileResult &result);

// The run report's record of a file: {"path", "identification", "status",
// "failure", "reason", "slides", "words", "warnings", "outputs"} on one line.
std::string ReportLine(const FileResult &result);

struct ReadFile {
    FileResult result;
    model::Document document;  // complete unless result.failed()
};

// Identifies the file by content and loads it when it reads as PowerPoint 95.
ReadFile ReadPresentation(const std::filesystem::path &file, const std::vector<int> &slides, bool pictureData);

}  // namespace ppt95::output
