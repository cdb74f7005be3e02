#include "interface/instance.h"

// Not built yet.
extern "C" {
uint32_t SUMLeadByte(uint32_t, uint32_t) noexcept { return 0; }
void SUMOutputLPSTR(BufferedReader *, uint32_t, uint32_t, FilterInstance *) noexcept {}
void SUMOutputLPWSTR(BufferedReader *, uint32_t, FilterInstance *) noexcept {}
uint32_t sumgetword(BufferedReader *, FilterInstance *) noexcept { return 0; }
uint32_t sumgetdword(BufferedReader *, FilterInstance *) noexcept { return 0; }
}
