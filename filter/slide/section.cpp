#include "interface/instance.h"

// Not built yet.
extern "C" uint16_t VwStreamSection(HostFile *, FilterInstance *) noexcept { return VwStatusEndOfDocument; }
