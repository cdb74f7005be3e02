#include "interface/instance.h"

// Not built yet.
extern "C" uint16_t VwStreamRead(HostFile *, FilterInstance *) noexcept { return VwStatusEndOfDocument; }
