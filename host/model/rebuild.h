// A document stream put together again from what can be read of one whose
// slide list, masters or end are gone: the environment where it stood (so
// that the pictures keep their positions), then a slide list of every slide
// container found by its own header (one cut short keeps its whole records),
// then the master list as far as it can be read, or a plain master of the
// standard page when none can. The filter reads it like any document.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/byte_order.h"
#include "host/model/slide_map.h"

namespace ppt95::model {

struct RebuiltDocument {
    std::vector<uint8_t> stream;
    SlideMap slides;           // where each slide lies in `stream`, numbered as in the damaged one
    bool mastersLost = false;  // no master could be read whole: the slides show on the standard page
};

// Empty when there is nothing to rebuild from: no whole environment, or no
// slide. With `plainMasters` the masters are not looked for (a master list
// that can be read but not opened is no better than none).
std::optional<RebuiltDocument> Rebuild(const std::vector<uint8_t> &stream, host::ByteOrder order,
                                       const SlideMap &map, bool plainMasters = false);

}  // namespace ppt95::model
