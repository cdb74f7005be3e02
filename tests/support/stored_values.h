// Reading back what the writer stored, independently of the filter's readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/writer/record_writer.h"

namespace ppt95::testing {

inline constexpr size_t kBitsPerByte = 8;

// The `width`-byte unsigned value at `at`, in `order`; out of range throws.
inline uint32_t ValueAt(const std::vector<uint8_t> &bytes, size_t at, size_t width, writer::ByteOrder order) {
    uint32_t value = 0;
    for (size_t index = 0; index < width; ++index) {
        const size_t significance = order == writer::ByteOrder::kLittle ? index : width - 1 - index;
        value |= uint32_t{bytes.at(at + index)} << (kBitsPerByte * significance);
    }
    return value;
}

}  // namespace ppt95::testing
