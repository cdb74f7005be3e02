#include "interface/instance.h"

// Not built yet.
extern "C" {
uint32_t SUMHandleSummaryInformation(BufferedReader *, uint32_t *, FilterInstance *) noexcept { return 1; }
uint32_t SUMHandleDocumentSummaryInformation(BufferedReader *, uint32_t *, FilterInstance *) noexcept { return 1; }
void SUMHandleNormalPropertySet(BufferedReader *, uint32_t *, const uint32_t *, uint32_t, FilterInstance *) noexcept {}
}
