#include "interface/instance.h"

// Not built yet: every document ends at once.
extern "C" uint16_t VwStreamOpen(HostFile *, uint32_t, uint32_t, OpenInfo *, FilterInstance *) noexcept {
    return VwStatusEndOfDocument;
}
