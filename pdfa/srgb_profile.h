// The sRGB ICC profile the archival PDF names as its output intent, built in.
#pragma once

#include <string_view>

namespace ppt95::pdfa {

std::string_view SrgbProfile();   // the profile's bytes

}  // namespace ppt95::pdfa
