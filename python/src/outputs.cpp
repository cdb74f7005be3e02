#include "outputs.h"

#include "host/output/file_result.h"
#include "host/output/text_formats.h"

namespace ppt95::python {

std::string FailureNameOf(model::Failure failure) {
    return failure == model::Failure::None ? "none" : output::FailureName(failure);
}

model::Failure FailureOf(const identify::Identification &identification) {
    return output::FailureOf(identification.kind);
}

std::string IdentificationReason(const identify::Identification &identification) {
    std::string reason = output::FailureMessage(FailureOf(identification));
    if (!identification.detail.empty()) reason += " (" + identification.detail + ")";
    return reason;
}

std::string LoadReason(const model::LoadResult &result) {
    return result.reason.empty() ? output::FailureMessage(result.failure) : result.reason;
}

std::string FormatText(const model::Document &document, const std::string &file, const std::string &format) {
    const std::optional<output::TextFormat> parsed = output::ParseTextFormat(format);
    if (!parsed) throw std::invalid_argument("no text format " + format);
    return output::FormatText(document, file, *parsed);
}

namespace {

// The command's lines for the warnings of one kind alone.
std::vector<std::string> LinesOf(const model::Warnings &warnings) {
    output::FileResult result;
    result.warnings = warnings;
    return output::WarningLines(result);
}

}  // namespace

std::vector<WarningLine> WarningLines(const model::Warnings &warnings) {
    std::vector<WarningLine> lines;
    for (int slide : warnings.damagedSlides) {
        model::Warnings one;
        one.damagedSlides = {slide};
        for (std::string &text : LinesOf(one)) lines.push_back({"damaged-slide", 1, slide, std::move(text)});
    }
    if (warnings.unreadablePictures != 0) {
        model::Warnings one;
        one.unreadablePictures = warnings.unreadablePictures;
        for (std::string &text : LinesOf(one)) {
            lines.push_back({"unreadable-pictures", warnings.unreadablePictures, 0, std::move(text)});
        }
    }
    if (warnings.unconvertedCharacters != 0) {
        model::Warnings one;
        one.unconvertedCharacters = warnings.unconvertedCharacters;
        for (std::string &text : LinesOf(one)) {
            lines.push_back({"unconverted-characters", warnings.unconvertedCharacters, 0, std::move(text)});
        }
    }
    return lines;
}

std::string ReportRecord(const std::filesystem::path &file) {
    // The text command reads without the pictures' bytes; so does its report.
    return output::ReportLine(output::ReadPresentation(file, {}, false).result);
}

}  // namespace ppt95::python
