// ppt95_damage KIND SEED IN OUT: writes OUT, a copy of the presentation IN
// with one damage of KIND (overwritten, sector-zeroed, bits-flipped,
// huge-length, cut-short) inside its slide records, placed by SEED, and
// prints what was done where. The recovery benchmark's copies; the tests
// make the same ones through tests/support/slide_damage.h.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/slide_damage.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: ppt95_damage KIND SEED IN OUT\n  KIND:");
    for (const ppt95::testing::SlideDamageInfo &info : ppt95::testing::kSlideDamages) std::fprintf(stderr, " %s", info.name);
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 5) return Usage();
    const auto kind = ppt95::testing::SlideDamageNamed(argv[1]);
    char *end = nullptr;
    const unsigned long long seed = std::strtoull(argv[2], &end, 10);
    if (!kind || end == argv[2] || *end != '\0') return Usage();
    std::ifstream in(argv[3], std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "ppt95_damage: cannot read %s\n", argv[3]);
        return 1;
    }
    const auto damaged = ppt95::testing::DamageSlideRecords(file, *kind, seed);
    if (!damaged) {
        std::fprintf(stderr, "ppt95_damage: %s: no slide list found in an undamaged compound file\n", argv[3]);
        return 1;
    }
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(damaged->bytes.data()), static_cast<std::streamsize>(damaged->bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "ppt95_damage: cannot write %s\n", argv[4]);
        return 1;
    }
    std::printf("%s\n", damaged->description.c_str());
    return 0;
}
