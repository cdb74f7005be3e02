#include "host/model/document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ppt95::model {

namespace {

// Works on single bytes of UTF-8. The bytes of a multi-byte character are all 0x80 or above and
// never match, so no character is split, but a no-break space counts as text.
bool IsBlankCharacter(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

struct KindEntry {
    PictureKind kind;
    const char *extension;
    const char *name;
};
// Unknown has to stay last: EntryOf falls back to the last entry for a kind it does not find.
constexpr KindEntry kKinds[] = {
    {PictureKind::Wmf, "wmf", "WMF"},   {PictureKind::Emf, "emf", "EMF"},   {PictureKind::Pict, "pct", "PICT"},
    {PictureKind::Bmp, "bmp", "BMP"},   {PictureKind::Png, "png", "PNG"},   {PictureKind::Jpeg, "jpg", "JPEG"},
    {PictureKind::Gif, "gif", "GIF"},   {PictureKind::Tiff, "tif", "TIFF"}, {PictureKind::Unknown, "bin", "unknown"},
};

const KindEntry &EntryOf(PictureKind kind) {
    for (const KindEntry &entry : kKinds) {
        if (entry.kind == kind) return entry;
    }
    return kKinds[std::size(kKinds) - 1];
}

// Gives 0 when fewer than four bytes are left, so callers need no length check; no signature
// compared with it is 0. The bytes D7 CD C6 9A read as 0x9AC6CDD7. Each byte is widened first so
// that the shift by 24 stays unsigned.
uint32_t Little32(const std::vector<uint8_t> &data, size_t offset) {
    if (offset + 4 > data.size()) return 0;
    return uint32_t{data[offset]} | uint32_t{data[offset + 1]} << 8 | uint32_t{data[offset + 2]} << 16 |
           uint32_t{data[offset + 3]} << 24;
}

uint16_t Little16(const std::vector<uint8_t> &data, size_t offset) {
    if (offset + 2 > data.size()) return 0;
    return static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
}

// PICT data is big-endian: the bytes 00 11 read as 0x0011.
uint16_t Big16(const std::vector<uint8_t> &data, size_t offset) {
    if (offset + 2 > data.size()) return 0;
    return static_cast<uint16_t>(data[offset] << 8 | data[offset + 1]);
}

// The length is passed in because some signatures contain a zero byte, such as "II*\0", where
// strlen would stop short.
bool StartsWith(const std::vector<uint8_t> &data, size_t offset, const char *bytes, size_t length) {
    return data.size() >= offset + length && std::memcmp(data.data() + offset, bytes, length) == 0;
}

constexpr uint32_t kPlaceableWmfKey = 0x9AC6CDD7;
constexpr uint16_t kWmfHeaderWords = 9;
constexpr uint16_t kWmfVersion1 = 0x0100, kWmfVersion3 = 0x0300;
constexpr uint32_t kEmfHeaderRecord = 1;
constexpr size_t kEmfSignatureOffset = 40;
constexpr size_t kPictPreamble = 512;  // the empty header PICT files on disk begin with
constexpr size_t kPictVersionOffset = 10;
constexpr uint16_t kPictVersion1 = 0x1101, kPictVersion2 = 0x0011, kPictVersion2Follow = 0x02FF;

// A metafile without the placeable key has no signature of its own, so three header fields must
// agree: 01 00 09 00 00 03 passes as type 1, nine header words, version 0x0300. Input that is too
// short reads as 0 and fails.
bool IsStandardWmf(const std::vector<uint8_t> &data) {
    const uint16_t type = Little16(data, 0);
    const uint16_t version = Little16(data, 4);
    return (type == 1 || type == 2) && Little16(data, 2) == kWmfHeaderWords &&
           (version == kWmfVersion1 || version == kWmfVersion3);
}

// With start 512 the version is read at byte 522. Version 2 needs its second word as well, since
// 0x0011 alone is a weak sign.
bool IsPictAt(const std::vector<uint8_t> &data, size_t start) {
    const size_t at = start + kPictVersionOffset;
    return Big16(data, at) == kPictVersion1 ||
           (Big16(data, at) == kPictVersion2 && Big16(data, at + 2) == kPictVersion2Follow);
}

// Days between 1 January 1601 and 1 January 1970.
constexpr int64_t kDaysTo1970 = 134774;
constexpr double kSecondsPerDay = 86400.0;

// Civil date of a count of days since 1 January 1970 (proleptic Gregorian).
void CivilFromDays(int64_t days, int64_t &year, unsigned &month, unsigned &day) {
    // Moves day 0 to 1 March of year 0, so that a leap day is the last day of its year. Day 0 of
    // 1970 becomes 719468: era 4, year 369 of the era, day 306 of the year, month index 10, which
    // is 1 January 1970.
    days += 719468;
    // Rounds down for negative counts as well, so that dayOfEra stays within 0 to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counted from March, month lengths repeat in groups of five that add up to 153 days.
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February close the year that began the March before, hence the added 1.
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string Paragraph::text() const {
    std::string joined;
    for (const Run &run : runs) joined += run.text;
    return joined;
}

std::string TextFrame::text() const {
    std::string joined;
    for (size_t index = 0; index < paragraphs.size(); ++index) {
        // Empty paragraphs keep their line: "A", "" and "B" give "A\n\nB".
        if (index != 0) joined += '\n';
        joined += paragraphs[index].text();
    }
    return joined;
}

std::vector<const TextFrame *> Slide::ownFrames() const {
    std::vector<const TextFrame *> frames;
    for (const Item &item : items) {
        const auto *frame = std::get_if<TextFrame>(&item);
        if (frame != nullptr && !frame->fromMaster) frames.push_back(frame);
    }
    return frames;
}

std::vector<const Paragraph *> Slide::ownParagraphs() const {
    std::vector<const Paragraph *> paragraphs;
    for (const TextFrame *frame : ownFrames()) {
        for (const Paragraph &paragraph : frame->paragraphs) paragraphs.push_back(&paragraph);
    }
    return paragraphs;
}

namespace {

// Judges the whole paragraph, not single runs, so a blank first run does not hide the text after
// it.
const Paragraph *FirstTextOf(const TextFrame &frame) {
    for (const Paragraph &paragraph : frame.paragraphs) {
        if (!IsBlank(paragraph.text())) return &paragraph;
    }
    return nullptr;
}

// Authors who delete the title placeholder often type the title into a
// plain text box in its place: across the top of the slide, above all
// other text. Labels of a diagram near the top are narrow and stay labels.
constexpr int64_t kTitleAreaFractionOfHeight = 4;  // the top quarter
constexpr int64_t kTitleSpanFractionOfWidth = 2;   // at least half the width

const TextFrame *FrameInTheTitlesPlace(const Slide &slide, const std::vector<const TextFrame *> &frames) {
    const TextFrame *topmost = nullptr;
    for (const TextFrame *frame : frames) {
        if (FirstTextOf(*frame) == nullptr) continue;
        // The strict comparison keeps the frame drawn first when two share the same top.
        if (topmost == nullptr || frame->bounds.top < topmost->bounds.top) topmost = frame;
    }
    // With a width of zero the span test below would let every frame through.
    if (topmost == nullptr || slide.bounds.width() <= 0 || slide.bounds.height() <= 0) return nullptr;
    // On a slide from -2160 to 2160 the limit is 4320 / 4 = 1080 units from the top: a box at
    // -1792 is 368 down and passes. A box that starts above the slide gives a negative distance
    // and passes too.
    const bool nearTheTop =
        topmost->bounds.top - int64_t{slide.bounds.top} < slide.bounds.height() / kTitleAreaFractionOfHeight;
    const bool acrossTheSlide = topmost->bounds.width() * kTitleSpanFractionOfWidth >= slide.bounds.width();
    return nearTheTop && acrossTheSlide ? topmost : nullptr;
}

}  // namespace

std::vector<int> Slide::pictures() const {
    std::vector<int> shown;
    const auto show = [&shown](int index) {
        if (index >= 0 && std::find(shown.begin(), shown.end(), index) == shown.end()) shown.push_back(index);
    };
    const auto fill = [&show](const Brush &brush) {
        if (brush.kind == BrushKind::PictureFill) show(brush.picture);
    };
    fill(background);
    for (const Item &item : items) {
        if (const auto *reference = std::get_if<PictureRef>(&item)) show(reference->picture);
        if (const auto *shape = std::get_if<Shape>(&item)) fill(shape->brush);
        if (const auto *group = std::get_if<Group>(&item)) {
            for (const Shape &member : group->shapes) fill(member.brush);
        }
    }
    return shown;
}

// Marked title frames win wherever they lie. One with only blank text is passed over, and the
// search by position runs only when no marked frame has text.
const Paragraph *Slide::titleParagraph() const {
    const std::vector<const TextFrame *> frames = ownFrames();
    for (const TextFrame *frame : frames) {
        if (!frame->title) continue;
        if (const Paragraph *paragraph = FirstTextOf(*frame)) return paragraph;
    }
    const TextFrame *standIn = FrameInTheTitlesPlace(*this, frames);
    return standIn == nullptr ? nullptr : FirstTextOf(*standIn);
}

std::string Slide::title() const {
    const Paragraph *paragraph = titleParagraph();
    // A paragraph found here is never blank, so an empty result means there is no title;
    // Document::title relies on that.
    return paragraph == nullptr ? std::string() : OneLine(paragraph->text());
}

std::string Slide::text() const {
    std::string joined;
    bool first = true;
    for (const Paragraph *paragraph : ownParagraphs()) {
        // A flag rather than a test for empty text, so that a leading empty paragraph keeps its
        // line break.
        if (!first) joined += '\n';
        joined += paragraph->text();
        first = false;
    }
    return joined;
}

const char *ExtensionOf(PictureKind kind) { return EntryOf(kind).extension; }

const char *NameOf(PictureKind kind) { return EntryOf(kind).name; }

PictureKind PictureKindOf(const std::vector<uint8_t> &data) {
    if (Little32(data, 0) == kPlaceableWmfKey || IsStandardWmf(data)) return PictureKind::Wmf;
    // The record number 1 is too common to decide alone, so the signature at byte 40 must be there
    // too.
    if (Little32(data, 0) == kEmfHeaderRecord && StartsWith(data, kEmfSignatureOffset, " EMF", 4)) {
        return PictureKind::Emf;
    }
    if (StartsWith(data, 0, "\x89PNG\r\n\x1A\n", 8)) return PictureKind::Png;
    if (StartsWith(data, 0, "\xFF\xD8\xFF", 3)) return PictureKind::Jpeg;
    if (StartsWith(data, 0, "GIF87a", 6) || StartsWith(data, 0, "GIF89a", 6)) return PictureKind::Gif;
    // Two letters are a weak signature, so the data must also be longer than 14 bytes.
    if (StartsWith(data, 0, "BM", 2) && data.size() > 14) return PictureKind::Bmp;
    if (StartsWith(data, 0, "II*\0", 4) || StartsWith(data, 0, "MM\0*", 4)) return PictureKind::Tiff;
    // Comes last because the check behind the preamble looks at bytes 522 to 525, which in another
    // format could hold anything.
    if (IsPictAt(data, 0) || IsPictAt(data, kPictPreamble)) return PictureKind::Pict;
    return PictureKind::Unknown;
}

std::string Time::Iso8601() const {
    // Converting a NaN or an infinity to an integer is undefined, so such a time gives an empty
    // string.
    if (!std::isfinite(days)) return {};
    // Rounds to the nearest second, because most times of day are not exact as a binary fraction
    // and cutting off could lose a second.
    const double seconds = std::floor(days * kSecondsPerDay + 0.5);
    const int64_t whole = static_cast<int64_t>(seconds);
    int64_t dayCount = whole / 86400;
    int64_t rest = whole % 86400;
    // Integer division rounds towards zero. One second before 1601 gives day 0 and rest -1,
    // corrected to day -1 and 86399, which is 23:59:59 on 31 December 1600.
    if (rest < 0) {
        rest += 86400;
        dayCount -= 1;
    }
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(dayCount - kDaysTo1970, year, month, day);
    char text[40];
    std::snprintf(text, sizeof(text), "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(year), month,
                  day, static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return text;
}

std::string ValueText(const Property::Value &value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string &text) const { return text; }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const {
            if (!std::isfinite(number)) return {};
            char text[32];
            const auto [end, error] = std::to_chars(text, text + sizeof text, number);
            return error == std::errc{} ? std::string(text, end) : std::string();
        }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(const Time &time) const { return time.Iso8601(); }
    };
    return std::visit(Visitor{}, value);
}

namespace {

const Property *Find(const std::vector<Property> &properties, const std::string &name, bool userDefined) {
    for (const Property &candidate : properties) {
        if (candidate.userDefined == userDefined && candidate.name == name) return &candidate;
    }
    return nullptr;
}

}  // namespace

const Property *Document::property(const std::string &name) const { return Find(properties, name, false); }

const Property *Document::userProperty(const std::string &name) const { return Find(properties, name, true); }

std::string Document::title() const {
    const Property *stored = property("title");
    if (stored != nullptr) {
        // A title property that holds another type or only blanks is treated as missing.
        if (const auto *text = std::get_if<std::string>(&stored->value); text != nullptr && !IsBlank(*text)) {
            return OneLine(*text);
        }
    }
    // Slides without a title are passed over, so the result may come from a later slide.
    for (const Slide &slide : slides) {
        std::string text = slide.title();
        if (!text.empty()) return text;
    }
    return {};
}

int Document::words() const {
    int count = 0;
    for (const Slide &slide : slides) count += CountWords(slide.text());
    return count;
}

// Counts each step from blank to non-blank: " a  bc" has two. Text in a script written without
// spaces counts as one word per unbroken run.
int CountWords(const std::string &utf8) {
    int count = 0;
    bool inWord = false;
    for (char c : utf8) {
        const bool blank = IsBlankCharacter(c);
        if (!blank && !inWord) ++count;
        inWord = !blank;
    }
    return count;
}

bool IsBlank(const std::string &utf8) { return std::all_of(utf8.begin(), utf8.end(), IsBlankCharacter); }

std::string OneLine(const std::string &utf8) {
    std::string line;
    for (char c : utf8) {
        if (IsBlankCharacter(c)) {
            // Adds a space only after a character that is not one, which drops leading blanks and
            // leaves at most one at the end: " A\t\nB " becomes "A B " here.
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace ppt95::model
