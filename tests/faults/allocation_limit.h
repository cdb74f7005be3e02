// Ending the allocation failures the test build of the memory layer makes on purpose.
#pragma once

#include "platform/global_memory.h"

namespace ppt95::testing {

// A negative count lifts the limit: every later allocation succeeds again.
inline constexpr int kNoAllocationLimit = -1;

inline void StopFailingAllocations() noexcept { platform::FailAllocationsAfter(kNoAllocationLimit); }

}  // namespace ppt95::testing
