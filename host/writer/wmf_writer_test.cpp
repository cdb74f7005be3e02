/*
 * Checks the metafile writer by decoding the bytes it produces. Walk steps from record to record
 * by the stored sizes, and the tests use the offsets it returns to look at parameters, so wrong
 * sizes show up as well. The cases cover both headers, the bitmap record, row padding, and the
 * order and numbering of pens, brushes and shapes. The last one passes the demo picture to an
 * external converter and searches its SVG output; it is skipped where that program is not on the
 * PATH.
 */
#include "host/writer/wmf_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ppt95::writer::wmf {
namespace {

// Read back by offset, independently of the writer's structures.
uint16_t U16(const Bytes &b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
int16_t S16(const Bytes &b, size_t at) { return static_cast<int16_t>(U16(b, at)); }
uint32_t U32(const Bytes &b, size_t at) { return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16; }

constexpr size_t kPlaceableSize = 22;
constexpr size_t kMetaHeaderSize = 18;

struct WalkedRecord {
    size_t offset;
    uint32_t words;
    uint16_t function;
};

// Every record from the metafile header on, up to and with the end record;
// fails the test when a size leads outside the bytes.
std::vector<WalkedRecord> Walk(const Bytes &wmf) {
    std::vector<WalkedRecord> records;
    size_t at = kPlaceableSize + kMetaHeaderSize;
    // A record header takes six bytes, so this keeps the reads below inside the vector.
    while (at + 6 <= wmf.size()) {
        const WalkedRecord record{at, U32(wmf, at), U16(wmf, at + 4)};
        EXPECT_GE(record.words, 3u) << "at " << at;
        // A size below the header's own three words cannot be right, and a size of 0 would keep
        // the loop at the same offset for good.
        if (record.words < 3) break;
        records.push_back(record);
        at += size_t{record.words} * 2;
        if (record.function == kMetaEof) break;
    }
    // Catches both kinds of mismatch: a size that is too large carries the offset past the end,
    // and bytes after the end record leave it short.
    EXPECT_EQ(at, wmf.size()) << "the records do not end where the file does";
    return records;
}

TEST(Metafile, HeadersDescribeTheFile) {
    const Bytes wmf = DemoPicture();
    ASSERT_GT(wmf.size(), kPlaceableSize + kMetaHeaderSize);
    EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
    EXPECT_EQ(U16(wmf, 4), 0);
    EXPECT_EQ(S16(wmf, 6), 0);
    EXPECT_EQ(S16(wmf, 8), 0);
    EXPECT_EQ(S16(wmf, 10), 1152);
    EXPECT_EQ(S16(wmf, 12), 864);
    EXPECT_EQ(U16(wmf, 14), 576);
    EXPECT_EQ(U32(wmf, 16), 0u);
    uint16_t checksum = 0;
    // The ten words fill bytes 0 to 19, and the stored checksum follows at 20.
    for (size_t word = 0; word < 10; ++word) checksum ^= U16(wmf, word * 2);
    EXPECT_EQ(U16(wmf, 20), checksum);

    const size_t meta = kPlaceableSize;
    EXPECT_EQ(U16(wmf, meta), 1);      // in memory
    EXPECT_EQ(U16(wmf, meta + 2), 9);  // header words
    EXPECT_EQ(U16(wmf, meta + 4), 0x0300);
    EXPECT_EQ(size_t{U32(wmf, meta + 6)} * 2, wmf.size() - kPlaceableSize);
    EXPECT_EQ(U16(wmf, meta + 10), 6);  // three pens and three brushes
    EXPECT_EQ(U16(wmf, meta + 16), 0);

    const std::vector<WalkedRecord> records = Walk(wmf);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().function, kMetaEof);
    EXPECT_EQ(records.back().words, 3u);
    uint32_t largest = 0;
    // The end record takes part too, as Walk returns it with the others.
    for (const WalkedRecord &r : records) largest = std::max(largest, r.words);
    EXPECT_EQ(U32(wmf, meta + 12), largest);
}

TEST(Metafile, TheBitmapIsAStretchedTwentyFourBitDib) {
    const Bytes wmf = DemoPicture();
    const std::vector<WalkedRecord> records = Walk(wmf);
    const auto stretch = std::find_if(records.begin(), records.end(),
                                      [](const WalkedRecord &r) { return r.function == kMetaStretchDib; });
    ASSERT_NE(stretch, records.end());
    // Skips the record's size and function. The fixed parameters then take 22 bytes: a four-byte
    // raster operation, the colour usage and eight 16-bit numbers, with the DIB right behind them.
    const size_t p = stretch->offset + 6;
    EXPECT_EQ(U32(wmf, p), 0x00CC0020u);  // source copy
    EXPECT_EQ(U16(wmf, p + 4), 0);        // colours in the bitmap
    EXPECT_EQ(S16(wmf, p + 6), kDemoBitmapHeight);
    EXPECT_EQ(S16(wmf, p + 8), kDemoBitmapWidth);
    EXPECT_EQ(S16(wmf, p + 14), 864);  // destination height, width, y, x
    EXPECT_EQ(S16(wmf, p + 16), 1152);
    EXPECT_EQ(S16(wmf, p + 18), 0);
    EXPECT_EQ(S16(wmf, p + 20), 0);
    const size_t dib = p + 22;
    EXPECT_EQ(U32(wmf, dib), 40u);
    EXPECT_EQ(U32(wmf, dib + 4), uint32_t{kDemoBitmapWidth});
    EXPECT_EQ(U32(wmf, dib + 8), uint32_t{kDemoBitmapHeight});
    EXPECT_EQ(U16(wmf, dib + 12), 1);
    EXPECT_EQ(U16(wmf, dib + 14), 24);
    EXPECT_EQ(U32(wmf, dib + 16), 0u);
    // 64 pixels make 192 bytes, already a multiple of four, so this picture has no padding; the
    // next test covers rows that need it.
    const size_t rowBytes = kDemoBitmapWidth * 3;
    const size_t imageBytes = rowBytes * kDemoBitmapHeight;
    EXPECT_EQ(U32(wmf, dib + 20), imageBytes);
    // Record header, fixed parameters, info header and pixels: 6 + 22 + 40 + 9216 = 9284 bytes,
    // stored as 4642 words.
    EXPECT_EQ(size_t{stretch->words} * 2, 6 + 22 + 40 + imageBytes);
    // Bottom row first: the first stored pixel is the bitmap's bottom-left one (blue, green, red).
    const Bitmap bitmap = DemoBitmap();
    const Colour bottomLeft = bitmap.pixels[(kDemoBitmapHeight - 1) * kDemoBitmapWidth];
    EXPECT_EQ(wmf[dib + 40], bottomLeft.blue);
    EXPECT_EQ(wmf[dib + 41], bottomLeft.green);
    EXPECT_EQ(wmf[dib + 42], bottomLeft.red);
}

TEST(Metafile, RowsArePaddedToFourBytes) {
    Bitmap odd{3, 2, std::vector<Colour>(6, Colour{1, 2, 3})};
    const Bytes dib = PackedDib(odd);
    // Three pixels take 9 bytes and are padded to 12, so the two rows add 24 bytes to the info
    // header.
    EXPECT_EQ(dib.size(), 40u + 2 * 12);
    EXPECT_EQ(U32(dib, 20), 24u);
    EXPECT_EQ(dib[40 + 9], 0);   // padding after three pixels
    // Blue is stored first, so a row of these pixels begins with 3. All six pixels are alike, so
    // row order is not tested here.
    EXPECT_EQ(dib[40 + 12], 3);  // the second row starts on a four-byte boundary
}

TEST(Metafile, ShapesCarryTheirCornersAndObjects) {
    const Bytes wmf = MetafileWriter(100, 80, 576)
                          .Pen(kPenSolid, 3, {1, 2, 3})
                          .Brush(kBrushSolid, {4, 5, 6})
                          .Rectangle({10, 20, 30, 40})
                          .Ellipse({1, 2, 3, 4})
                          .Build();
    const std::vector<WalkedRecord> records = Walk(wmf);
    std::vector<uint16_t> functions;
    for (const WalkedRecord &r : records) functions.push_back(r.function);
    EXPECT_EQ(functions, (std::vector<uint16_t>{kMetaSetMapMode, kMetaSetWindowOrg, kMetaSetWindowExt,
                                                kMetaCreatePenIndirect, kMetaSelectObject, kMetaCreateBrushIndirect,
                                                kMetaSelectObject, kMetaRectangle, kMetaEllipse, kMetaEof}));
    // Sizes include the three header words: the extent adds two words, the pen five, and the brush
    // and the rectangle four each.
    EXPECT_EQ(records[2].words, 5u);
    EXPECT_EQ(S16(wmf, records[2].offset + 6), 80);  // extent: y first
    EXPECT_EQ(S16(wmf, records[2].offset + 8), 100);
    EXPECT_EQ(records[3].words, 8u);
    // The colour lies behind the record header (6 bytes), the style (2) and the width point (4).
    // Red is in the lowest byte, so {1, 2, 3} reads as 0x030201.
    EXPECT_EQ(U32(wmf, records[3].offset + 12), 0x030201u);
    EXPECT_EQ(records[5].words, 7u);
    // Pens and brushes share one numbering from 0, and the pen took 0.
    EXPECT_EQ(U16(wmf, records[6].offset + 6), 1);  // the brush is the second object
    EXPECT_EQ(records[7].words, 7u);
    EXPECT_EQ(S16(wmf, records[7].offset + 6), 40);  // bottom, right, top, left
    EXPECT_EQ(S16(wmf, records[7].offset + 12), 10);
}

// libwmf's converter, when installed, as an outside reader of the picture.
std::string FindProgram(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // Empty PATH entries are skipped; the first folder with an executable match wins, and an
        // empty string means that none was found.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

TEST(Metafile, LibwmfDrawsTheBitmapAndTheShapes) {
    const std::string converter = FindProgram("wmf2svg");
    if (converter.empty()) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    // The process id keeps test processes running at the same time out of each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("ppt95-wmf-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto input = folder / "demo.wmf";
    const auto output = folder / "demo.svg";
    {
        const Bytes wmf = DemoPicture();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the converter opens it.
        std::ofstream(input, std::ios::binary)
            .write(reinterpret_cast<const char *>(wmf.data()), static_cast<std::streamsize>(wmf.size()));
    }
    const std::string command =
        converter + " -o '" + output.string() + "' '" + input.string() + "' 2>'" + (folder / "errors").string() + "'";
    const int status = std::system(command.c_str());
    std::stringstream svg;
    svg << std::ifstream(output).rdbuf();
    std::stringstream errors;
    errors << std::ifstream(folder / "errors").rdbuf();
    // Both outputs are in memory by now. Removing the folder before the assertion matters, because
    // a failed ASSERT_EQ leaves the test at once and would leave the files behind.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(status, 0) << errors.str();
    // Bitmap and shapes are looked for separately, so a reader that drops one of them is noticed.
    // The message is cut to 2000 characters, as the SVG may be long.
    EXPECT_NE(svg.str().find("<image"), std::string::npos) << svg.str().substr(0, 2000);
    EXPECT_NE(svg.str().find("<ellipse"), std::string::npos);
    EXPECT_NE(svg.str().find("<rect"), std::string::npos);
}

}  // namespace
}  // namespace ppt95::writer::wmf
