/*
 * Formats numbers, lengths and colours as attribute strings. Every floating-point value passes
 * through Finite(), so neither NaN nor infinity is ever printed.
 */
#include "odp/units.h"

#include <cmath>
#include <cstdio>

#include "package/geometry.h"

namespace ppt95::odp {
namespace {

// What a length or size may reach, whatever the file says: far past any slide.
constexpr double kLargestValue = 1e9;

double Finite(double value) { return std::isfinite(value) ? std::fmax(-kLargestValue, std::fmin(value, kLargestValue)) : 0; }

std::string Formatted(const char *format, double value) {
    // Large enough because Finite() caps the value at ten digits before the point.
    char text[48];
    std::snprintf(text, sizeof text, format, Finite(value));
    return text;
}

}  // namespace

std::string Length(int64_t emu) { return Formatted("%.4fin", double(emu) / double(package::kEmuPerInch)); }

std::string Points(double points) { return Number(points) + "pt"; }

std::string Percent(double percent) { return Number(percent) + "%"; }

std::string ColourOf(const model::Rgb &rgb) {
    // A hash, six hex digits and the terminator fill this exactly.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return text;
}

std::string Number(double value) {
    // Zeros go first, then a bare point: 12.500000 becomes 12.5 and 18.000000 becomes 18.
    std::string text = Formatted("%.6f", value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

}  // namespace ppt95::odp
