#include "package/bullets.h"

#include <cmath>

namespace ppt95::package {
namespace {

constexpr double kDefaultTextSize = 18;  // points, for runs that state none
constexpr double kLargestSize = 4000;    // points
constexpr double kBulletGap = 0.25;      // of the text's size

// Advances of the usual bullet characters, in ems of the common faces.
struct Advance {
    char32_t character;
    double ems;
};
constexpr Advance kAdvances[] = {
    {U'\u2022', 0.35}, {U'\u00B7', 0.28}, {U'-', 0.33}, {U'\u2013', 0.56}, {U'\u2014', 1.0}, {U'*', 0.39},
    {U'>', 0.58},      {U'o', 0.56},      {U'\u25CF', 0.6}, {U'\u25A0', 0.6}, {U'\u25AA', 0.45},
};
constexpr double kAsciiEms = 0.6;   // any other letter or sign
constexpr double kSymbolEms = 1.0;  // any other symbol: dingbats are about as wide as they are high

double Size(double points) { return std::isfinite(points) && points > 0 ? std::min(points, kLargestSize) : 0; }

double TextSize(const model::Paragraph &paragraph) {
    if (!paragraph.runs.empty() && Size(paragraph.runs.front().size) > 0) return Size(paragraph.runs.front().size);
    return Size(paragraph.endSize) > 0 ? Size(paragraph.endSize) : kDefaultTextSize;
}

// The first character of UTF-8 text; 0 for none, U+FFFD for a broken one.
char32_t FirstCodePoint(const std::string &text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return lead;
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || text.size() < length) return U'\uFFFD';
    char32_t code = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return code;
}

double EmsOf(char32_t character) {
    for (const Advance &advance : kAdvances)
        if (advance.character == character) return advance.ems;
    return character < 0x80 ? kAsciiEms : kSymbolEms;
}

}  // namespace

double BulletReach(const model::Paragraph &paragraph) {
    const double text = TextSize(paragraph);
    if (!paragraph.bullet) return 0;
    const double bullet = Size(paragraph.bullet->size) > 0 ? Size(paragraph.bullet->size) : text;
    return EmsOf(FirstCodePoint(paragraph.bullet->character)) * bullet + kBulletGap * text;
}

double BulletDistance(const model::Paragraph &paragraph, double unitsPerPoint) {
    const double hanging = double(paragraph.indent) - double(paragraph.firstIndent);
    if (hanging > 0) return hanging;
    return BulletReach(paragraph) * unitsPerPoint;
}

}  // namespace ppt95::package
