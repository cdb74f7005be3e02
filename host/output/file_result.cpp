#include "host/output/file_result.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/output/json_values.h"

namespace ppt95::output {
namespace {

// Only a count of exactly 1 takes the singular: 1 gives "1 picture", 3 gives "3 pictures".
std::string Plural(int count, const char *one, const char *many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Keeps the order given and makes no ranges, so {9, 7} reads "9, 7". An empty list gives an empty
// string.
std::string NumberList(const std::vector<int> &numbers) {
    std::string text;
    for (int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
    return text;
}

}  // namespace

std::string NumberRanges(const std::vector<int> &numbers) {
    std::string text;
    // {3, 5, 6, 7, 8, 9} gives "3, 5-9": the first pass stops at index 0 because 5 does not follow
    // 3, the second runs from index 1 to 5. Only neighbours are compared, so runs are found only
    // in sorted input, and a repeated number ends a run and is written again.
    for (size_t first = 0; first < numbers.size();) {
        size_t last = first;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        // Appended piece by piece: GCC 12 at -O3 misreads the prepending string operators.
        if (first != 0) text += ", ";
        text += std::to_string(numbers[first]);
        if (last != first) {
            text += '-';
            text += std::to_string(numbers[last]);
        }
        first = last + 1;
    }
    return text;
}

namespace {

// Decides whether ReportLine adds "listedSlides". Damaged slides alone do not count here, because
// part of them may have been kept; a slide, list or document that could not be read through does.
bool FallsShort(const FileResult &result) {
    const model::Warnings &warnings = result.warnings;
    return !warnings.unreadSlides.empty() || warnings.slideListCutShort || warnings.documentCutShort();
}

}  // namespace

namespace {

Json WarningsJson(const FileResult &result) {
    Json warnings{{"damagedSlides", result.warnings.damagedSlides},
                  {"unreadablePictures", result.warnings.unreadablePictures},
                  {"unconvertedCharacters", result.warnings.unconvertedCharacters}};
    if (!result.warnings.unreadSlides.empty()) warnings["unreadSlides"] = result.warnings.unreadSlides;
    if (result.warnings.slideListCutShort) warnings["slideListCutShort"] = true;
    if (result.warnings.damagedProperties) warnings["damagedProperties"] = true;
    if (result.warnings.mastersLost) warnings["mastersLost"] = true;
    if (!result.warnings.damagedFile.empty()) warnings["damagedFile"] = result.warnings.damagedFile;
    if (result.warnings.documentCutShort()) {
        warnings["documentReadTo"] = result.warnings.documentReadTo;
        warnings["documentSize"] = result.warnings.documentSize;
    }
    if (!result.absentSlides.empty()) warnings["absentSlides"] = result.absentSlides;
    if (!result.notDrawn.empty()) warnings["notDrawn"] = result.notDrawn;
    if (result.picturesNotDrawn != 0) warnings["picturesNotDrawn"] = result.picturesNotDrawn;
    if (!result.drawing.empty()) warnings["drawing"] = result.drawing;
    return warnings;
}

// Names each missing slide once, in the order asked: {50, 3, 50} against a document that holds
// slide 3 gives {50}. Slides are matched by their own number, not by their place in the vector, so
// a gap left by an unread slide shifts nothing.
std::vector<int> AbsentSlides(const std::vector<int> &asked, const model::Document &document) {
    std::vector<int> absent;
    for (int number : asked) {
        const bool held = std::any_of(document.slides.begin(), document.slides.end(),
                                      [number](const model::Slide &slide) { return slide.number == number; });
        const std::vector<int> &unread = document.warnings.unreadSlides;
        // A slide the list holds but that could not be read is damaged, not absent.
        const bool listed = std::find(unread.begin(), unread.end(), number) != unread.end();
        if (!held && !listed && std::find(absent.begin(), absent.end(), number) == absent.end()) absent.push_back(number);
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
    // Reached only by a value outside the enumerators. The switch has no default, which lets a
    // compiler warn when a new Status is not handled.
    return "failed";
}

// Joins the reading's warnings with the run's. A new warning field in FileResult has to be added
// here as well, or Grade would call a file that has only that warning plainly done.
bool FileResult::hasWarnings() const {
    return warnings.any() || !absentSlides.empty() || !notDrawn.empty() || picturesNotDrawn != 0 || !drawing.empty();
}

// Sets the three failure fields together and leaves counts, warnings and outputs as they were, so
// the record of a late failure still carries what was gathered before it.
void FileResult::Fail(Failure why, std::string text) {
    status = Status::Failed;
    failure = why;
    reason = std::move(text);
}

// Takes the status from the warnings as they stand at the call; it does not follow later changes.
// The early return keeps a failure from being overwritten when Grade runs once more.
void FileResult::Grade() {
    if (status == Status::Failed) return;
    status = hasWarnings() ? Status::DoneWithWarnings : Status::Done;
}

const char *NameOf(WarningKind kind) {
    switch (kind) {
        case WarningKind::DamagedSlide: return "damaged-slide";
        case WarningKind::UnreadablePictures: return "unreadable-pictures";
        case WarningKind::UnconvertedCharacters: return "unconverted-characters";
        case WarningKind::AbsentSlides: return "absent-slides";
        case WarningKind::PicturesNotDrawn: return "pictures-not-drawn";
        case WarningKind::Drawing: return "drawing";
        case WarningKind::UnreadSlides: return "unread-slides";
        case WarningKind::SlideListCutShort: return "slide-list-cut-short";
        case WarningKind::DocumentCutShort: return "document-cut-short";
        case WarningKind::DamagedProperties: return "damaged-properties";
        case WarningKind::MastersLost: return "masters-lost";
        case WarningKind::DamagedFile: return "damaged-file";
    }
    return "warning";
}

std::vector<Warning> WarningsOf(const model::Warnings &warnings) {
    std::vector<Warning> list;
    for (int slide : warnings.damagedSlides) {
        list.push_back({WarningKind::DamagedSlide, 1, slide,
                        "slide " + std::to_string(slide) +
                            " is damaged or ends early; what could be read of it is kept, and the other slides are read"});
    }
    if (!warnings.unreadSlides.empty()) {
        const bool one = warnings.unreadSlides.size() == 1;
        std::string text = one ? "slide " : "slides ";
        text += NumberRanges(warnings.unreadSlides);
        text += one ? " is" : " are";
        text += " listed in the presentation but could not be read (damaged)";
        list.push_back({WarningKind::UnreadSlides, static_cast<int>(warnings.unreadSlides.size()), 0, std::move(text)});
    }
    if (warnings.slideListCutShort) {
        list.push_back({WarningKind::SlideListCutShort, 1, 0,
                        "the slide list runs on past what can be read: any slides after those read are lost"});
    }
    if (warnings.documentCutShort()) {
        list.push_back({WarningKind::DocumentCutShort, 1, 0,
                        "only " + std::to_string(warnings.documentReadTo) + " of the " +
                            std::to_string(warnings.documentSize) +
                            " bytes of the document stream can be read (the file is damaged or cut short)"});
    }
    if (warnings.mastersLost) {
        list.push_back({WarningKind::MastersLost, 1, 0,
                        "the masters cannot be read whole: the slides are shown on a plain page, without what "
                        "their master draws"});
    }
    if (warnings.damagedProperties) {
        list.push_back({WarningKind::DamagedProperties, 1, 0,
                        "the document properties are damaged; what could be read of them is kept"});
    }
    for (const std::string &sentence : warnings.damagedFile) {
        list.push_back({WarningKind::DamagedFile, 1, 0, "the file is damaged: " + sentence});
    }
    if (warnings.unreadablePictures != 0) {
        list.push_back({WarningKind::UnreadablePictures, warnings.unreadablePictures, 0,
                        Plural(warnings.unreadablePictures, "picture", "pictures") + " could not be read"});
    }
    if (warnings.unconvertedCharacters != 0) {
        list.push_back({WarningKind::UnconvertedCharacters, warnings.unconvertedCharacters, 0,
                        Plural(warnings.unconvertedCharacters, "character", "characters") +
                            " could not be converted to Unicode"});
    }
    return list;
}

// Puts the reading's warnings first and the run's after them, so the list for the reading alone is
// always a prefix of this one.
std::vector<Warning> WarningsOf(const FileResult &result) {
    std::vector<Warning> list = WarningsOf(result.warnings);
    if (!result.absentSlides.empty()) {
        const bool one = result.absentSlides.size() == 1;
        // NumberList fits here because the numbers stand in the order they were asked for, which
        // need not be sorted as NumberRanges expects.
        list.push_back({WarningKind::AbsentSlides, static_cast<int>(result.absentSlides.size()), 0,
                        (one ? "slide " : "slides ") + NumberList(result.absentSlides) + (one ? " was" : " were") +
                            " asked for, but the presentation does not have " + (one ? "it" : "them")});
    }
    // The renderer's own sentences name each picture; the count stands alone only without them.
    if (result.picturesNotDrawn != 0 && result.drawing.empty()) {
        list.push_back({WarningKind::PicturesNotDrawn, result.picturesNotDrawn, 0,
                        Plural(result.picturesNotDrawn, "picture", "pictures") + " could not be drawn"});
    }
    for (const std::string &sentence : result.drawing) list.push_back({WarningKind::Drawing, 1, 0, sentence});
    return list;
}

std::vector<std::string> WarningLines(const FileResult &result) {
    std::vector<std::string> lines;
    // WarningsOf returns a fresh vector that lives until the loop ends, so its texts can be moved
    // out without touching the result.
    for (Warning &warning : WarningsOf(result)) lines.push_back(std::move(warning.text));
    return lines;
}

std::string ReadingWarningsJson(const model::Warnings &warnings) {
    FileResult reading;
    reading.warnings = warnings;
    return WarningsJson(reading).dump();
}

std::string ReportLine(const FileResult &result) {
    Json record = VersionedObject();
    record["file"] = result.path;
    // The key is present even when nothing was identified, and is then null.
    record["identification"] = result.identification ? IdentificationJson(*result.identification) : Json(nullptr);
    record["status"] = NameOf(result.status);
    if (result.failed()) {
        record["failure"] = FailureName(result.failure);
        record["reason"] = result.reason;
    }
    if (result.slides) record["slideCount"] = *result.slides;
    // The length of the list is given only when the reading fell short of it, and only when it is
    // known.
    if (FallsShort(result) && result.listedSlides) record["listedSlides"] = *result.listedSlides;
    if (result.words) record["words"] = *result.words;
    record["warnings"] = WarningsJson(result);
    record["outputs"] = result.outputs;
    return DumpLine(WithNamesBytes(WithNameBytes(std::move(record), "file", result.path), "outputs", result.outputs));
}

namespace {

// Why a selection gives nothing, when it does: every slide asked for lies
// past the presentation's end, or what is there could not be read.
void FailEmptySelection(FileResult &result, const model::Document &document, const std::vector<int> &asked) {
    if (!document.slides.empty()) return;
    std::vector<int> distinct = asked;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<int> absent = result.absentSlides;
    std::sort(absent.begin(), absent.end());
    if (absent != distinct) {
        // The warnings that follow name the slides that could not be read.
        result.Fail(Failure::Damaged, "a damaged presentation: none of the slides asked for (" +
                                          NumberRanges(distinct) + ") can be read");
        return;
    }
    const bool one = distinct.size() == 1;
    const int held = document.listedSlides.value_or(0);
    std::string reason = (one ? "slide " : "slides ") + NumberRanges(distinct) + (one ? " was" : " were");
    reason += " asked for, but the presentation has ";
    reason += held == 0 ? std::string("no slides") : held == 1 ? std::string("1 slide") : std::to_string(held) + " slides";
    result.Fail(Failure::NoSuchSlides, std::move(reason));
    result.absentSlides.clear();  // the reason says it
}

}  // namespace

ReadFile ReadOpened(const std::string &path, const host::OpenedFile &opened, const std::vector<int> &slides,
                    bool pictureData, const host::Deadline &deadline, EmptySelection emptySelection) {
    ReadFile read;
    read.result.path = path;
    read.result.identification = opened.identification;
    model::LoadOptions options;
    options.slides = slides;
    options.pictureData = pictureData;
    options.deadline = deadline;
    model::LoadResult loaded = model::Load(opened, options);
    if (loaded.failure != Failure::None) {
        read.result.Fail(loaded.failure, loaded.reason.empty() ? FailureMessage(loaded.failure) : loaded.reason);
        return read;
    }
    read.document = std::move(loaded.document);
    read.document.warnings.damagedFile = opened.damage;
    read.result.slides = static_cast<int>(read.document.slides.size());
    read.result.listedSlides = read.document.listedSlides;
    read.result.words = read.document.words();
    read.result.warnings = read.document.warnings;
    if (!slides.empty()) {
        read.result.absentSlides = AbsentSlides(slides, read.document);
        if (emptySelection == EmptySelection::Fails) FailEmptySelection(read.result, read.document, slides);
    }
    read.result.Grade();
    return read;
}

ReadFile ReadPresentation(const std::filesystem::path &file, const std::vector<int> &slides, bool pictureData,
                          const host::Deadline &deadline) {
    // The opened file is a temporary that lives until ReadOpened returns. Its outcome is not
    // checked here: a file that cannot be opened comes back as a failure from the load.
    return ReadOpened(file.string(), host::Open(file), slides, pictureData, deadline);
}

}  // namespace ppt95::output

