// OpenDocument's values from the slide space's: lengths in inches, sizes in
// points, colours as #rrggbb, angles in radians or degrees.
#pragma once

#include <cstdint>
#include <string>

#include "host/model/document.h"

namespace ppt95::odp {

std::string Length(int64_t emu);     // "1.2500in"
std::string Points(double points);   // "18pt"
std::string Percent(double percent); // "80%"
std::string ColourOf(const model::Rgb &rgb);  // "#1f3a7c"
std::string Number(double value);    // at most six decimals, no exponent

}  // namespace ppt95::odp
