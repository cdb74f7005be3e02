// Numbers appended low byte first: the compound file's own structures, the
// property sets, metafiles and the saved streams beside the document are
// little-endian whatever byte order the document stream has.
#pragma once

#include <cstdint>
#include <vector>

namespace ppt95::writer {

inline void PutLittle16(std::vector<uint8_t> &out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutLittle32(std::vector<uint8_t> &out, uint32_t value) {
    PutLittle16(out, value & 0xFFFF);
    PutLittle16(out, value >> 16);
}

inline void PutLittle64(std::vector<uint8_t> &out, uint64_t value) {
    PutLittle32(out, static_cast<uint32_t>(value));
    PutLittle32(out, static_cast<uint32_t>(value >> 32));
}

}  // namespace ppt95::writer
