// Helpers shared by the record reader and document open tests.
#pragma once

#include <gtest/gtest.h>

#include "host/writer/record_writer.h"

namespace ppt95::document_test {

// A copy of a field of a byte-packed layout, which a reference cannot bind to.
template <typename T>
constexpr T Copy(T value) {
    return value;
}

// Names the byte-order instances of a parameterised test.
inline const char *OrderName(const ::testing::TestParamInfo<writer::ByteOrder> &info) {
    return info.param == writer::ByteOrder::kLittle ? "LittleEndian" : "BigEndian";
}

}  // namespace ppt95::document_test
