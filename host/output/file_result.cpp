#include "host/output/file_result.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/output/json_values.h"

namespace ppt95::output {
namespace {

// How the identification's own account of a file joins the message.
enum class Detail {
    Appended,  // "MESSAGE (DETAIL)"
    Follows,   // "LEAD: DETAIL"
    Replaces,  // "DETAIL": it says all the message does and more
};

struct FailureText {
    model::Failure failure;
    const char *name;
    const char *message;
    Detail detail = Detail::Appended;
    const char *lead = "";
};

constexpr std::array kFailureTexts{
    FailureText{model::Failure::None, "", ""},
    FailureText{model::Failure::Missing, "missing", "no such file"},
    FailureText{model::Failure::Unreadable, "unreadable", "the file cannot be read"},
    FailureText{model::Failure::NotCompoundFile, "not-compound-file",
                "not a PowerPoint presentation (not a compound file)", Detail::Follows,
                "not a PowerPoint presentation"},
    FailureText{model::Failure::NoPresentationStream, "no-presentation-stream",
                "a compound file without a \"PowerPoint Document\" stream, so not a PowerPoint presentation",
                Detail::Replaces},
    FailureText{model::Failure::LaterPowerPoint, "later-powerpoint",
                "a PowerPoint 97 or later presentation; this program reads PowerPoint 95 presentations"},
    FailureText{model::Failure::OlderPowerPoint, "older-powerpoint",
                "a presentation of a PowerPoint older than PowerPoint 95; this program reads PowerPoint 95 "
                "presentations"},
    FailureText{model::Failure::Encrypted, "encrypted", "an encrypted presentation, which cannot be read"},
    FailureText{model::Failure::CannotOpen, "cannot-open", "the presentation cannot be opened"},
};

struct KindFailure {
    identify::Kind kind;
    model::Failure failure;
};

constexpr std::array kKindFailures{
    KindFailure{identify::Kind::PowerPoint95, model::Failure::None},
    KindFailure{identify::Kind::DualStorage, model::Failure::None},
    KindFailure{identify::Kind::PowerPoint97, model::Failure::LaterPowerPoint},
    KindFailure{identify::Kind::OlderPowerPoint, model::Failure::OlderPowerPoint},
    KindFailure{identify::Kind::EncryptedPresentation, model::Failure::Encrypted},
    KindFailure{identify::Kind::OtherCompoundFile, model::Failure::NoPresentationStream},
    KindFailure{identify::Kind::NotCompoundFile, model::Failure::NotCompoundFile},
    KindFailure{identify::Kind::Missing, model::Failure::Missing},
    KindFailure{identify::Kind::Unreadable, model::Failure::Unreadable},
    KindFailure{identify::Kind::OoxmlPowerPoint, model::Failure::LaterPowerPoint},
};

const FailureText &TextOf(model::Failure failure) {
    for (const FailureText &entry : kFailureTexts) {
        if (entry.failure == failure) return entry;
    }
    return kFailureTexts.front();
}

std::string Plural(int count, const char *one, const char *many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string NumberList(const std::vector<int> &numbers) {
    std::string text;
    for (int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

}  // namespace

std::string IdentificationReason(const identify::Identification &identification, model::Failure failure) {
    const FailureText &text = TextOf(failure);
    const std::string &detail = identification.detail;
    if (detail.empty() || detail == text.message) return text.message;
    switch (text.detail) {
        case Detail::Appended: break;
        case Detail::Follows: return std::string(text.lead) + ": " + detail;
        case Detail::Replaces: return detail;
    }
    return std::string(text.message) + " (" + detail + ")";
}

namespace {

Json WarningsJson(const FileResult &result) {
    Json warnings{{"damagedSlides", result.warnings.damagedSlides},
                  {"unreadablePictures", result.warnings.unreadablePictures},
                  {"unconvertedCharacters", result.warnings.unconvertedCharacters}};
    if (!result.absentSlides.empty()) warnings["absentSlides"] = result.absentSlides;
    if (!result.notDrawn.empty()) warnings["notDrawn"] = result.notDrawn;
    if (result.picturesNotDrawn != 0) warnings["picturesNotDrawn"] = result.picturesNotDrawn;
    return warnings;
}

std::vector<int> AbsentSlides(const std::vector<int> &asked, const model::Document &document) {
    std::vector<int> absent;
    for (int number : asked) {
        const bool held = std::any_of(document.slides.begin(), document.slides.end(),
                                      [number](const model::Slide &slide) { return slide.number == number; });
        if (!held && std::find(absent.begin(), absent.end(), number) == absent.end()) absent.push_back(number);
    }
    return absent;
}

}  // namespace

const char *NameOf(Status status) {
    switch (status) {
        case Status::Done: return "done";
        case Status::DoneWithWarnings: return "done-with-warnings";
        case Status::Failed: return "failed";
    }
    return "failed";
}

const char *FailureName(model::Failure failure) { return TextOf(failure).name; }
const char *FailureMessage(model::Failure failure) { return TextOf(failure).message; }

model::Failure FailureOf(identify::Kind kind) {
    for (const KindFailure &entry : kKindFailures) {
        if (entry.kind == kind) return entry.failure;
    }
    return model::Failure::CannotOpen;
}

bool FileResult::hasWarnings() const {
    return warnings.any() || !absentSlides.empty() || !notDrawn.empty() || picturesNotDrawn != 0;
}

void FileResult::Fail(std::string failureName, std::string why) {
    status = Status::Failed;
    failure = std::move(failureName);
    reason = std::move(why);
}

void FileResult::Grade() {
    if (status == Status::Failed) return;
    status = hasWarnings() ? Status::DoneWithWarnings : Status::Done;
}

std::vector<std::string> WarningLines(const FileResult &result) {
    std::vector<std::string> lines;
    for (int slide : result.warnings.damagedSlides) {
        lines.push_back("slide " + std::to_string(slide) +
                        " is damaged or ends early; what could be read of it is kept, and the other slides are read");
    }
    if (result.warnings.unreadablePictures != 0) {
        lines.push_back(Plural(result.warnings.unreadablePictures, "picture", "pictures") + " could not be read");
    }
    if (result.warnings.unconvertedCharacters != 0) {
        lines.push_back(Plural(result.warnings.unconvertedCharacters, "character", "characters") +
                        " could not be converted to Unicode");
    }
    if (!result.absentSlides.empty()) {
        const bool one = result.absentSlides.size() == 1;
        lines.push_back((one ? "slide " : "slides ") + NumberList(result.absentSlides) + (one ? " was" : " were") +
                        " asked for, but the presentation does not have " + (one ? "it" : "them"));
    }
    if (result.picturesNotDrawn != 0) {
        lines.push_back(Plural(result.picturesNotDrawn, "picture", "pictures") + " could not be drawn");
    }
    return lines;
}

std::string ReportLine(const FileResult &result) {
    Json record{{"path", result.path}};
    record["identification"] = result.identification ? IdentificationJson(*result.identification) : Json(nullptr);
    record["status"] = NameOf(result.status);
    if (result.failed()) {
        record["failure"] = result.failure;
        record["reason"] = result.reason;
    }
    record["slides"] = result.slides;
    record["words"] = result.words;
    record["warnings"] = WarningsJson(result);
    record["outputs"] = result.outputs;
    return DumpLine(WithNamesBytes(WithNameBytes(std::move(record), "path", result.path), "outputs", result.outputs));
}

ReadFile ReadPresentation(const std::filesystem::path &file, const std::vector<int> &slides, bool pictureData) {
    ReadFile read;
    read.result.path = file.string();
    const identify::Identification identification = identify::Identify(file);
    read.result.identification = identification;
    const model::Failure unreadable = FailureOf(identification.kind);
    if (unreadable != model::Failure::None) {
        read.result.Fail(FailureName(unreadable), IdentificationReason(identification, unreadable));
        return read;
    }
    model::LoadOptions options;
    options.slides = slides;
    options.pictureData = pictureData;
    options.storage = identification.storage;
    model::LoadResult loaded = model::Load(file, options);
    if (loaded.failure != model::Failure::None) {
        read.result.Fail(FailureName(loaded.failure),
                         loaded.reason.empty() ? FailureMessage(loaded.failure) : loaded.reason);
        return read;
    }
    read.document = std::move(loaded.document);
    read.result.slides = static_cast<int>(read.document.slides.size());
    read.result.words = read.document.words();
    read.result.warnings = read.document.warnings;
    if (!slides.empty()) read.result.absentSlides = AbsentSlides(slides, read.document);
    read.result.Grade();
    return read;
}

}  // namespace ppt95::output

