// Reading fields of byte-packed layouts in test assertions.
#pragma once

namespace ppt95::testing {

// A copy of a (possibly packed) field, for the comparison macros that bind references.
template <typename T>
constexpr T Copy(T value) {
    return value;
}

}  // namespace ppt95::testing
