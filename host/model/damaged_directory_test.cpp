// Compound files whose directory is damaged, written by the writer and then
// changed in a few bytes. libgsf leaks on some of these; the sanitizer runs
// pass over that leak by name (tests/leak_suppressions.txt), so these tests
// also show that nothing of ours is lost with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/identify.h"
#include "host/model/load.h"
#include "host/writer/odd_files.h"

namespace ppt95::model {
namespace {

constexpr size_t kSectorSize = 512;
constexpr size_t kHeaderSize = 512;
constexpr size_t kDirectoryStartField = 0x30;  // in the header
constexpr size_t kLeftSiblingField = 0x44;     // in a directory entry
constexpr size_t kRightSiblingField = 0x48;

uint32_t Little32(const std::vector<uint8_t> &bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24;
}

void PutLittle32(std::vector<uint8_t> &bytes, size_t at, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes[at++] = uint8_t(value >> shift);
}

// The sound sample file whose root entry names entry 1 as its sibling:
// the root has none, and entry 1 is also the root's child.
std::vector<uint8_t> RootWithASibling(size_t field) {
    std::vector<uint8_t> bytes = writer::SoundPowerPoint95File();
    const size_t root = kHeaderSize + Little32(bytes, kDirectoryStartField) * kSectorSize;
    PutLittle32(bytes, root + field, 1);
    return bytes;
}

class RootSibling : public ::testing::TestWithParam<size_t> {};

TEST_P(RootSibling, IdentificationAndLoadingAgree) {
    const std::vector<uint8_t> bytes = RootWithASibling(GetParam());
    const identify::Identification identification = identify::IdentifyBytes(bytes);
    const LoadResult result = LoadBytes(bytes);
    EXPECT_EQ(identification.readable(), result.failure == Failure::None) << identification.detail << " / " << result.reason;
    EXPECT_EQ(result.reason.empty(), result.failure == Failure::None) << result.reason;
}

INSTANTIATE_TEST_SUITE_P(DamagedDirectory, RootSibling, ::testing::Values(kLeftSiblingField, kRightSiblingField),
                         [](const ::testing::TestParamInfo<size_t> &param) {
                             return param.param == kLeftSiblingField ? "Left" : "Right";
                         });

}  // namespace
}  // namespace ppt95::model
