// What the `ppt95` command prints and reports, through the same functions,
// so that the package gives the same bytes: the text formats, the failures
// with their reasons, the warnings and the run report's record.
#pragma once

#include <filesystem>
#include <string>

#include <pybind11/pybind11.h>

#include "host/identify.h"
#include "host/model/document.h"
#include "host/opener.h"

namespace ppt95::python {

// The failure's stable name, "" for a file that reads, as in C++.
std::string FailureNameOf(host::Failure failure);
// The failure table as rows of dicts, for the package to raise from.
pybind11::list FailureTable();
// What opening a file so identified fails with (Failure::None when it reads).
host::Failure FailureOf(const identify::Identification &identification);
// The command's reason for that failure, without the file name.
std::string IdentificationReason(const identify::Identification &identification);

// "text", "markdown" or "json"; `file` is the name the JSON gives.
std::string FormatText(const model::Document &document, const std::string &file, const std::string &format);

// The record `ppt95 text --report jsonl` prints for the file, failing or not.
std::string ReportRecord(const std::filesystem::path &file);

}  // namespace ppt95::python
