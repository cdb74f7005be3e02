// Stand-in for the document model's functions until the model library is
// built; removed with the first build that has it. Load always fails.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "host/model/document.h"
#include "host/model/load.h"

namespace ppt95::model {

// Joins runs into paragraphs, paragraphs into frames and frames into a slide's text, with a line
// feed between paragraphs and between frames but nothing between runs. Titles and word counts are
// worked out from that text on each call, since nothing is cached. Frames marked fromMaster are
// skipped at slide level, so titles, text and word counts cover the slide's own text. Picture
// kinds, time formatting and slide list parsing stand apart from this path.
std::string Paragraph::text() const {
    std::string joined;
    for (const Run &run : runs) joined += run.text;
    return joined;
}

std::string TextFrame::text() const {
    std::string joined;
    for (size_t index = 0; index < paragraphs.size(); ++index) {
        if (index != 0) joined += '\n';
        joined += paragraphs[index].text();
    }
    return joined;
}

std::string Slide::title() const {
    for (const Item &item : items) {
        // get_if gives null for an item that is not a text frame. The first own frame decides the
        // title, even when its text is empty.
        const auto *frame = std::get_if<TextFrame>(&item);
        if (frame == nullptr || frame->fromMaster) continue;
        std::string line = frame->text();
        // Keeps the title on one line: "Sales", a line feed and "1995" become "Sales 1995".
        for (char &c : line) if (c == '\n' || c == '\t') c = ' ';
        return line;
    }
    return {};
}

std::string Slide::text() const {
    std::string joined;
    bool first = true;
    for (const Item &item : items) {
        const auto *frame = std::get_if<TextFrame>(&item);
        if (frame == nullptr || frame->fromMaster) continue;
        // A flag rather than joined.empty(), so an empty first frame still counts: frames "" and
        // "x" give a line feed and then "x".
        if (!first) joined += '\n';
        joined += frame->text();
        first = false;
    }
    return joined;
}

const Property *Document::property(const std::string &name) const {
    // With duplicate names the first match wins. The pointer refers into properties, so it is
    // valid no longer than that entry.
    for (const Property &candidate : properties) if (candidate.name == name) return &candidate;
    return nullptr;
}

std::string Document::title() const {
    const Property *found = property("title");
    // A title property of another type falls through to the first slide's title, but an empty
    // string is returned as it is.
    if (found != nullptr) if (const auto *text = std::get_if<std::string>(&found->value)) return *text;
    return slides.empty() ? std::string() : slides.front().title();
}

int CountWords(const std::string &utf8) {
    int words = 0;
    bool inWord = false;
    // unsigned char matters: isspace is undefined for negative values, which bytes of non-ASCII
    // UTF-8 can be where char is signed.
    for (unsigned char c : utf8) {
        const bool space = std::isspace(c) != 0;
        // A word is counted at its first byte, so repeated or leading spaces add nothing: " one
        // two" gives 2.
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

int Document::words() const {
    int total = 0;
    for (const Slide &slide : slides) total += CountWords(slide.text());
    return total;
}

const char *ExtensionOf(PictureKind kind) {
    switch (kind) {
        case PictureKind::Wmf: return "wmf";
        case PictureKind::Emf: return "emf";
        case PictureKind::Pict: return "pict";
        case PictureKind::Bmp: return "bmp";
        case PictureKind::Png: return "png";
        case PictureKind::Jpeg: return "jpg";
        case PictureKind::Gif: return "gif";
        case PictureKind::Tiff: return "tif";
        // Unknown leaves the switch to share the final return with values outside the enum. Having
        // no default lets compilers warn when a new kind is not handled.
        case PictureKind::Unknown: break;
    }
    return "bin";
}

const char *NameOf(PictureKind kind) {
    switch (kind) {
        case PictureKind::Wmf: return "WMF";
        case PictureKind::Emf: return "EMF";
        case PictureKind::Pict: return "PICT";
        case PictureKind::Bmp: return "BMP";
        case PictureKind::Png: return "PNG";
        case PictureKind::Jpeg: return "JPEG";
        case PictureKind::Gif: return "GIF";
        case PictureKind::Tiff: return "TIFF";
        case PictureKind::Unknown: break;
    }
    return "unknown";
}

PictureKind PictureKindOf(const std::vector<uint8_t> &data) {
    if (data.size() >= 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A) return PictureKind::Wmf;
    return PictureKind::Unknown;
}

std::string Time::Iso8601() const {
    constexpr double kDaysFrom1601To1970 = 134774;
    // Moves the day count to the 1970 epoch and turns it into whole seconds, rounding so that a
    // fraction just below a second is not cut off. For days = 134775.5 this is 1.5 * 86400 =
    // 129600, printed as 1970-01-02T12:00:00Z.
    const auto seconds = static_cast<time_t>(std::llround((days - kDaysFrom1601To1970) * 86400.0));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

LoadResult Load(const std::filesystem::path &, const LoadOptions &) {
    LoadResult result;
    result.failure = Failure::CannotOpen;
    result.reason = "the document model is not built yet";
    return result;
}

// Load ignores its arguments, so empty ones do, and both ways of loading report the same failure.
LoadResult LoadBytes(const std::vector<uint8_t> &, const LoadOptions &) { return Load({}, {}); }

std::vector<int> ParseSlideList(const std::string &text, std::string &error) {
    std::vector<int> numbers;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find(',', position);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(position, end - position);
        int first = 0;
        int last = 0;
        char extra = 0;
        // The trailing %c must not match: "3-5" converts two values and passes, while "3-5x"
        // converts three and is refused. Numbers start at 1.
        if (std::sscanf(item.c_str(), "%d-%d%c", &first, &last, &extra) == 2 && first >= 1 && last >= 1) {
            // A reversed range counts down: "5-3" gives 5, 4, 3, and "4-4" gives 4 once. Order and
            // duplicates are kept as typed.
            for (int number = first; first <= last ? number <= last : number >= last; number += first <= last ? 1 : -1)
                numbers.push_back(number);
        } else if (std::sscanf(item.c_str(), "%d%c", &first, &extra) == 1 && first >= 1) {
            numbers.push_back(first);
        } else {
            error = "not a slide list: " + text;
            return {};
        }
        // Steps over the comma. One trailing comma is accepted, as position then equals the size,
        // but an empty item, as in "1,,2", is an error.
        position = end + 1;
    }
    if (numbers.empty()) error = "an empty slide list";
    return numbers;
}

}  // namespace ppt95::model
