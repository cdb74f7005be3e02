// The two byte orders a written document is read in, for tests that run once
// in each, and readable names for those test instances.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/writer/record_writer.h"

namespace ppt95::testing {

inline const auto kBothByteOrders = ::testing::Values(writer::ByteOrder::kLittle, writer::ByteOrder::kBig);

inline std::string ByteOrderName(const ::testing::TestParamInfo<writer::ByteOrder> &info) {
    return info.param == writer::ByteOrder::kLittle ? "LittleEndian" : "BigEndian";
}

}  // namespace ppt95::testing
