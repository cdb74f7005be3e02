// Where the tests find the real presentation (beside the repository, never
// copied into it).
#pragma once

namespace ppt95::testing {

inline constexpr const char *kRealPresentationPath = PPT95_SHARED_DATA_DIR "/PPT95.ppt";

}  // namespace ppt95::testing
