// ppt95 extract --to png|svg: pictures converted into files of their own,
// the ones that cannot be converted named in a warning and left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <variant>

#include "host/writer/compound_writer.h"
#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"
#include "host/writer/wmf_writer.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;

// A good metafile first, then one that has only the placeable header.
std::string DeckWithADamagedPicture() {
    writer::DocumentPlan plan = writer::SampleDocument();
    writer::Bytes damaged = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0, 0, 0, 0, 0, 0};
    damaged.insert(damaged.end(), 32, 0xEE);
    // The order fixes the numbers the tests look for: index 0, the good picture, comes out as
    // picture 1 and index 1, the damaged one, as picture 2.
    plan.environment.pictures = {writer::PicturePlan{4033, writer::wmf::DemoPicture()}, writer::PicturePlan{4033, damaged}};
    // Pictures belong to the document once a slide shows them: the damaged one beside the good one.
    for (writer::SlidePlan &slide : plan.slides) {
        // Walks over a copy, because appending to the slide's content can move its storage and
        // would invalidate the loop's iterators. The items added are not visited either, so the
        // loop ends.
        for (const writer::ContentItem &item : std::vector<writer::ContentItem>(slide.content)) {
            if (const auto *picture = std::get_if<writer::PictureItem>(&item)) {
                // Copies the item whole and changes only the index, so the second picture keeps
                // every other setting of the first. A slide without pictures gets none.
                writer::PictureItem second = *picture;
                second.pictureIndex = 1;
                slide.content.push_back(second);
            }
        }
    }
    const writer::Bytes bytes = writer::CompoundFileBytes(writer::BuildStreamSet(plan, writer::ByteOrder::kLittle));
    return {bytes.begin(), bytes.end()};
}

// Sorted, since a directory is listed in no fixed order. A folder that does not exist makes the
// iterator throw, so a test that lists it also shows that it was made.
std::vector<std::string> NamesIn(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

using Extract = ProgramTest;

#ifdef PPT95_WITH_RENDER
TEST_F(Extract, ConvertedPicturesTakeTheNewExtensionAndADamagedOneIsAWarningWithoutAFile) {
    const std::string deck = WriteFile("deck.ppt", DeckWithADamagedPicture());
    struct Case {
        const char *to;
        const char *signature;
    };
    for (const Case &entry : {Case{"png", "\x89PNG"}, Case{"svg", "<?xml"}}) {
        SCOPED_TRACE(entry.to);
        // A folder for each target, so the exact listing below cannot pick up a file from the
        // other conversion.
        const std::string out = PathOf(std::string("out-") + entry.to);
        const ProgramRun run = RunPpt95({"extract", "--to", entry.to, "-o", out, deck});
        EXPECT_EQ(run.exitCode, kExitWarnings) << run.err;
        EXPECT_THAT(run.err, HasSubstr("ppt95: " + deck + ": "));
        // The warning gives the name the picture would have as stored, with .wmf, and not the name
        // of the file that was never made.
        EXPECT_THAT(run.err, HasSubstr(std::string("picture 2 (picture-2.wmf) could not be converted to ") + entry.to));
        const std::string file = std::string("picture-1.") + entry.to;
        EXPECT_EQ(NamesIn(out), std::vector<std::string>{file}) << "no temporary, nothing for the damaged picture";
        // Only the converted picture is printed, so a script that reads standard output gets no
        // path without a file behind it.
        EXPECT_EQ(run.out, out + "/" + file + "\n");
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(ReadFile(out + "/" + file).rfind(entry.signature, 0), 0u);
    }
}

TEST_F(Extract, TheRealPresentationsPicturesConvertIntoTheCurrentFolder) {
    // An empty folder of its own as working directory, so the exact listing below finds the four
    // pictures and nothing else.
    std::filesystem::create_directories(PathOf("here"));
    const ProgramRun run = RunCommand(kProgramPath, {"extract", "--to", "png", "--dpi", "48", kRealPresentationPath}, {}, PathOf("here"));
    EXPECT_EQ(run.exitCode, kExitDone) << run.err;
    EXPECT_EQ(NamesIn(PathOf("here")),
              (std::vector<std::string>{"picture-1.png", "picture-2.png", "picture-3.png", "picture-4.png"}));
}

TEST_F(Extract, AResolutionItCannotUseIsAUsageError) {
    // Covers a number too small, one too large, a spelling that number parsers may accept, and
    // plain text. Each must be turned down before the output folder is made.
    for (const char *dpi : {"0", "nan", "5000", "x"}) {
        const ProgramRun run = RunPpt95({"extract", "--to", "png", "--dpi", dpi, "-o", PathOf("out"), kRealPresentationPath});
        EXPECT_EQ(run.exitCode, kExitUsage) << dpi;
        EXPECT_THAT(run.err, HasSubstr("--dpi")) << dpi;
        EXPECT_FALSE(std::filesystem::exists(PathOf("out"))) << dpi;
    }
}
#endif

TEST_F(Extract, PicturesAsStoredStayTheDefault) {
    const std::string deck = WriteFile("deck.ppt", DeckWithADamagedPicture());
    const ProgramRun run = RunPpt95({"extract", "-o", PathOf("out"), deck});
    // The same deck that gives a warning when converted is done without one here: pictures are
    // written as stored, so a damaged one does no harm.
    EXPECT_EQ(run.exitCode, kExitDone) << run.err;
    EXPECT_EQ(NamesIn(PathOf("out")), (std::vector<std::string>{"picture-1.wmf", "picture-2.wmf"}));
    const writer::Bytes demo = writer::wmf::DemoPicture();
    // Byte for byte the metafile that went into the deck, so extracting may neither add nor drop a
    // header.
    EXPECT_EQ(ReadFile(PathOf("out/picture-1.wmf")), std::string(demo.begin(), demo.end()));
}

// Stands outside the renderer's block, so the help has to name these options in a build without
// the renderer too.
TEST_F(Extract, HelpNamesTheConversions) {
    const ProgramRun run = RunPpt95({"extract", "--help"});
    EXPECT_THAT(run.out, HasSubstr("--to"));
    EXPECT_THAT(run.out, HasSubstr("png"));
    EXPECT_THAT(run.out, HasSubstr("svg"));
    EXPECT_THAT(run.out, HasSubstr("--dpi"));
}

}  // namespace
}  // namespace ppt95::testing
