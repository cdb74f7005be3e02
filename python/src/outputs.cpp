#include "outputs.h"

#include <stdexcept>

#include "host/output/file_result.h"
#include "host/output/text_formats.h"

namespace ppt95::python {

namespace py = pybind11;

std::string FailureNameOf(host::Failure failure) { return host::FailureName(failure); }

py::list FailureTable() {
    py::list table;
    for (const host::FailureFacts &facts : host::FailureTable()) {
        py::dict row;
        row["name"] = facts.name;
        row["message"] = facts.message;
        row["exit_code"] = facts.exitCode;
        row["http_status"] = facts.httpStatus;
        row["python_class"] = facts.pythonClass;
        table.append(std::move(row));
    }
    return table;
}

host::Failure FailureOf(const identify::Identification &identification) {
    // Depends on the kind alone, so failures met later, while reading, do not show here.
    return host::FailureOf(identification.kind);
}

std::string IdentificationReason(const identify::Identification &identification) {
    return host::IdentificationReason(identification, FailureOf(identification));
}

std::string FormatText(const model::Document &document, const std::string &file, const std::string &format) {
    const std::optional<output::TextFormat> parsed = output::ParseTextFormat(format);
    // pybind11 turns std::invalid_argument into Python's ValueError.
    if (!parsed) throw std::invalid_argument("no text format " + format);
    return output::FormatText(document, file, *parsed);
}

std::string ReportRecord(const std::filesystem::path &file) {
    // The text command reads without the pictures' bytes; so does its report.
    return output::ReportLine(output::ReadPresentation(file, {}, false).result);
}

}  // namespace ppt95::python
