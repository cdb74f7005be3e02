// ppt95 convert on decks that claim what they cannot hold: a picture that
// declares an enormous image is drawn as a placeholder and named in a
// warning, within a bounded memory; a slide whose frame cannot give a page is
// drawn on the standard page, with a warning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "host/writer/compound_writer.h"
#include "host/writer/hostile_files.h"
#include "tests/cli/program_runner.h"

#ifdef PPT95_WITH_RENDER

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;

// Every picture bomb converts within this, far below what its pixels would take.
constexpr long kPeakKilobytesAllowed = 500 * 1024;

struct PictureBomb {
    const char *name;
    std::function<writer::Bytes()> picture;
    const char *reason;
};

const PictureBomb kBombs[] = {
    {"gif-screen", [] { return writer::GifOnScreen(20000, 20000); }, "it declares 20000 x 20000 pixels, more than a picture may have"},
    {"png-1-bit", [] { return writer::PngDeclaring(32767, 32767); }, "it declares 32767 x 32767 pixels, more than a picture may have"},
    {"metafile-bitmap", [] { return writer::MetafileWithBareBitmap(20000, 20000); },
     "its bitmap cannot be drawn: it declares 20000 x 20000 pixels"},
    {"metafile-bitmap-without-header", [] { return writer::MetafileWithBareBitmap(20, 20, 0); },
     "its bitmap cannot be drawn: its bitmap header is damaged"},
};

class PictureBombs : public ProgramTest, public ::testing::WithParamInterface<PictureBomb> {};

std::string DeckBytes(const writer::DocumentPlan &plan) {
    const writer::Bytes bytes = writer::CompoundFileBytes(writer::BuildStreamSet(plan, writer::ByteOrder::kLittle));
    return std::string(bytes.begin(), bytes.end());
}

TEST_P(PictureBombs, DrawAPlaceholderNameThePictureAndStayWithinTheMemoryCap) {
    const std::string path = WriteFile("bomb.ppt", DeckBytes(writer::SampleDocumentShowing(GetParam().picture())));
    const std::string expected = "ppt95: " + path + ": warning: picture " + std::to_string(writer::kShownPicture) + " on slide " +
                                 std::to_string(writer::kShowingSlide) + " could not be drawn: " + GetParam().reason;
    for (const char *target : {"pdf", "png"}) {
        SCOPED_TRACE(target);
        const std::string out = PathOf(std::string("out-") + target);
        const ProgramRun run = RunPpt95({"convert", "--to", target, "-o", out, path});
        EXPECT_EQ(run.exitCode, kExitWarnings) << run.err;
        EXPECT_THAT(run.err, HasSubstr(expected));
        EXPECT_LT(run.peakKilobytes, kPeakKilobytesAllowed);
        EXPECT_FALSE(run.out.empty()) << "every page is still written";
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, PictureBombs, ::testing::ValuesIn(kBombs),
                         [](const auto &param) {
                             std::string name = param.param.name;
                             for (char &c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

using Frames = ProgramTest;

// The width of a PNG from its header, big-endian at offset 16.
uint32_t PngSide(const std::string &png, size_t at) {
    if (png.size() < at + 4) return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
}

TEST_F(Frames, ASlideWithoutAUsableFrameIsDrawnOnTheStandardPage) {
    const writer::Box cases[] = {
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},  // larger than any page, and beyond 32 bits across
        {3000, 2000, 1000, 1000},                      // inside out
        {0, 0, 0, 4320},                               // no width
    };
    for (const writer::Box &frame : cases) {
        SCOPED_TRACE(std::to_string(frame.left) + ", " + std::to_string(frame.top) + ", " + std::to_string(frame.right) + ", " +
                     std::to_string(frame.bottom));
        const std::string path = WriteFile("frame.ppt", DeckBytes(writer::SampleDocumentWithFrame(frame)));
        const std::string out = PathOf("png");
        const ProgramRun png = RunPpt95({"convert", "--to", "png", "--dpi", "96", "--slides", "1", "-o", out, path});
        EXPECT_EQ(png.exitCode, kExitWarnings) << png.err;
        EXPECT_THAT(png.err, HasSubstr("warning: slide 1 has no usable size; drawn on the standard page"));
        const std::string image = ReadFile(out + "/frame-1.png");
        EXPECT_EQ(PngSide(image, 16), 960u);
        EXPECT_EQ(PngSide(image, 20), 720u);

        const ProgramRun pdf = RunPpt95({"convert", "--to", "pdf", "-o", PathOf("pdf"), path});
        EXPECT_EQ(pdf.exitCode, kExitWarnings) << pdf.err;
        EXPECT_THAT(pdf.err, HasSubstr("warning: slide 1 has no usable size; drawn on the standard page"));
        EXPECT_THAT(ReadFile(PathOf("pdf") + "/frame.pdf"), HasSubstr("/MediaBox [ 0 0 720 540 ]"));
    }
}

// A flipped high bit in a shape's top puts it two billion units away; the
// slide is drawn as it is, without the shape, and nothing overflows.
TEST_F(Frames, AShapeFarOutsideItsSlideIsLeftOffThePage) {
    const std::string path = WriteFile("far.ppt", DeckBytes(writer::SampleDocumentWithFrame({0, 0, 5760, 4320}, 1320 ^ INT32_MIN)));
    for (const char *target : {"pdf", "png"}) {
        SCOPED_TRACE(target);
        const ProgramRun run = RunPpt95({"convert", "--to", target, "-o", PathOf(target), path});
        EXPECT_NE(run.exitCode, kExitFailed) << run.err;
        EXPECT_THAT(run.err, ::testing::Not(HasSubstr("no usable size")));
    }
}

}  // namespace
}  // namespace ppt95::testing

#endif
