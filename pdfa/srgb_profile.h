// The sRGB ICC profile the archival PDF names as its output intent, built in.
#pragma once

#include <span>

namespace ppt95::pdfa {

std::span<const unsigned char> SrgbProfile();

}  // namespace ppt95::pdfa
