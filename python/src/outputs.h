// What the `ppt95` command prints and reports, through the same functions,
// so that the package gives the same bytes: the text formats, the grades of
// failure with their reasons, the warning lines and the run report's record.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/identify.h"
#include "host/model/document.h"
#include "host/model/load.h"

namespace ppt95::python {

// The failure's stable name, "none" for a file that reads.
std::string FailureNameOf(model::Failure failure);
// What loading a file so identified fails with (Failure::None when it reads).
model::Failure FailureOf(const identify::Identification &identification);
// One line for a person, without the file name, as the command says it.
std::string IdentificationReason(const identify::Identification &identification);
std::string LoadReason(const model::LoadResult &result);

// "text", "markdown" or "json"; `file` is the name the JSON gives.
std::string FormatText(const model::Document &document, const std::string &file, const std::string &format);

struct WarningLine {
    std::string kind;   // "damaged-slide", "unreadable-pictures", "unconverted-characters"
    int count = 0;      // 1 for a damaged slide
    int slide = 0;      // the damaged slide's number, else 0
    std::string text;   // the command's line, without the file name
};
std::vector<WarningLine> WarningLines(const model::Warnings &warnings);

// The record `ppt95 text --report jsonl` prints for the file, failing or not.
std::string ReportRecord(const std::filesystem::path &file);

}  // namespace ppt95::python
