// Damaged copies of real and written presentations: every command reads
// what can be read, says which slides the file lists but could not give,
// and ends done with warnings; a file of which no slide can be read fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "tests/cli/program_runner.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/real_presentation.h"
#include "tests/support/slide_damage.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;

// Reads the file afresh on each call, so every case damages its own copy. The stream-buffer
// iterators pass on every byte, where formatted reading would skip white space.
Bytes RealBytes() {
    std::ifstream in(kRealPresentationPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names the stream inside the compound file whose chain of sectors is made to loop.
constexpr const char *kDocumentStream = "PowerPoint Document";

// One kind of damage and what every command must make of it. The maker is a plain function
// pointer, so the copy is built when a test runs and not while the table is initialised;
// captureless lambdas convert to it.
struct DamagedCopy {
    const char *name;
    Bytes (*make)();
    int exitCode;
    std::vector<int> unreadSlides;  // by the report, when done with warnings
    const char *message;            // part of the line on standard error
};

// The real presentation with its document stream cut inside slide 24, before the masters.
Bytes SlidesCutShort() {
    constexpr size_t kInsideSlide24 = 1134359;
    writer::StreamSet streams;
    for (const char *name : {kDocumentStream, "\005SummaryInformation", "\005DocumentSummaryInformation"}) {
        streams[name] = RealPresentationStream(name);
    }
    streams[kDocumentStream].resize(kInsideSlide24);
    return writer::CompoundFileBytes(streams);
}

// The real presentation turned big-endian by the document writer, whose
// compound file puts the property sets first and the directory last, cut
// inside its slide records: the directory is lost with the cut.
Bytes BigEndianCutShort() {
    writer::StreamSet streams;
    for (const char *name : {kDocumentStream, "\005SummaryInformation", "\005DocumentSummaryInformation"}) {
        streams[name] = RealPresentationStream(name);
    }
    streams[kDocumentStream] = writer::ConvertByteOrder(streams[kDocumentStream], writer::ByteOrder::kLittle);
    return DamageSlideRecords(writer::CompoundFileBytes(streams), SlideDamage::CutShort, 1).value().bytes;
}

const DamagedCopy kDamagedCopies[] = {
    // Past the damaged slide the others are read.
    {"overwritten", [] { return Overwritten(RealBytes(), 1200000, 64); }, kExitWarnings, {},
     "slide 35 is damaged or ends early"},
    // Bytes written over slide 3's characters, its records whole: the text is what is damaged.
    {"text_overwritten", [] { return DamageSlideRecords(RealBytes(), SlideDamage::Overwritten, 3).value().bytes; },
     kExitWarnings, {}, "slide 3 is damaged or ends early"},
    {"long_atom", DemoWithLongObjectAtom, kExitWarnings, {}, "slide 1 is damaged or ends early"},
    // Slides 1-18 lie whole before the loop, slide 19 is cut in its leading atoms, the masters are lost.
    {"loop_in_the_slides", [] { return WithLoopingChain(RealBytes(), kDocumentStream, 1100000); }, kExitWarnings,
     {19}, "the masters cannot be read whole"},
    {"loop_after_the_masters", [] { return WithLoopingChain(RealBytes(), kDocumentStream, 1234000); }, kExitWarnings,
     {}, "only 1234432 of the 1238231 bytes of the document stream can be read"},
    {"slides_cut_short", SlidesCutShort, kExitWarnings, {}, "the masters cannot be read whole"},
    {"big_endian_cut_short", BigEndianCutShort, kExitWarnings, {}, "slide 23 is damaged or ends early"},
    {"cut_short", [] { return CutAt(RealBytes(), 700000); }, kExitFailed, {},
     "a damaged presentation: its document stream cannot be read: it ends or is damaged before its slide list"},
};

// Takes the parameter through WithParamInterface because ProgramTest is already a test fixture;
// TestWithParam would bring in the test base class a second time.
class DamagedCopies : public ProgramTest, public ::testing::WithParamInterface<DamagedCopy> {
protected:
    std::string Make() {
        const Bytes bytes = GetParam().make();
        return WriteFile(std::string(GetParam().name) + ".ppt", std::string(bytes.begin(), bytes.end()));
    }

    // The checks that hold for every command alike: the exit code, a line that names the file, and
    // the reason. The label tells in a failure which command it was.
    void ExpectOutcome(const ProgramRun &run, const std::string &path, const std::string &what) {
        const DamagedCopy &copy = GetParam();
        EXPECT_EQ(run.exitCode, copy.exitCode) << what << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr("ppt95: " + path + ": ")) << what;
        EXPECT_THAT(run.err, HasSubstr(copy.message)) << what << ": " << run.err;
        // A reader of the message should get words, not the raw hexadecimal status of a call.
        EXPECT_THAT(run.err, ::testing::Not(HasSubstr("status 0x"))) << what;
    }
};

TEST_P(DamagedCopies, EveryCommandSaysWhatWasLost) {
    const std::string path = Make();
    const std::vector<std::vector<std::string>> commands = {
        {"text", path},
        {"extract", path, "-o", PathOf("pictures")},
#ifdef PPT95_WITH_RENDER
        {"convert", path, "-o", PathOf("pdf")},
        {"convert", path, "--to", "png", "--dpi", "12", "-o", PathOf("png")},
#endif
    };
    // The commands share one damaged file, while those that write get a folder each, so no run
    // meets the files of another.
    for (const std::vector<std::string> &arguments : commands) ExpectOutcome(RunPpt95(arguments), path, arguments[0]);
}

TEST_P(DamagedCopies, InfoAndTheReportCountTheSlidesTheFileLists) {
    const DamagedCopy &copy = GetParam();
    const std::string path = Make();
    const ProgramRun info = RunPpt95({"info", "--json", path});
    ExpectOutcome(info, path, "info");
    const ProgramRun report = RunPpt95({"text", "--report", "jsonl", path});
    ExpectOutcome(report, path, "report");
    const nlohmann::json record = nlohmann::json::parse(report.out);
    // A failed file gives no facts from info, but the report still has a record, and it says what
    // the file was identified as. The return is needed because parsing the empty info output would
    // throw.
    if (copy.exitCode == kExitFailed) {
        EXPECT_TRUE(info.out.empty());
        EXPECT_EQ(record["status"], "failed");
        EXPECT_EQ(record["failure"], "damaged");
        EXPECT_EQ(record["identification"]["kind"], "powerpoint95");
        return;
    }
    const nlohmann::json facts = nlohmann::json::parse(info.out);
    EXPECT_EQ(record["status"], "done-with-warnings");
    // The key may be absent when no slide was lost; the empty default then equals the empty list
    // in the table.
    EXPECT_EQ(record["warnings"].value("unreadSlides", std::vector<int>{}), copy.unreadSlides);
    if (!copy.unreadSlides.empty()) {
        EXPECT_EQ(record["listedSlides"], record["identification"]["slideCount"]);
        // Slides read and slides lost must add up to the slides listed: for the overwritten copy
        // 34 + 8 = 42.
        EXPECT_EQ(record["slideCount"].get<size_t>() + copy.unreadSlides.size(), record["listedSlides"].get<size_t>());
        EXPECT_EQ(facts["damage"]["unreadSlides"], record["warnings"]["unreadSlides"]);
    } else {
        // Damage behind the slides costs none of them, so the count read equals the count the file
        // claims.
        EXPECT_EQ(record["slideCount"], record["identification"]["slideCount"]);
    }
}

TEST_P(DamagedCopies, IdentifyCallsItAPowerPoint95Presentation) {
    const std::string path = Make();
    const ProgramRun run = RunPpt95({"identify", "--json", path});
    // Checked first because the parser throws on empty text. The exit code is left out of the
    // test: the kind must be right even for copies of which no slide can be read.
    ASSERT_FALSE(run.out.empty()) << run.err;
    const nlohmann::json record = nlohmann::json::parse(run.out);
    EXPECT_EQ(record["kind"], "powerpoint95") << run.out;
}

// GoogleTest allows only letters, digits and underscores in these names, which is why the table's
// names have no hyphens or spaces. They must also differ from one another.
INSTANTIATE_TEST_SUITE_P(Cli, DamagedCopies, ::testing::ValuesIn(kDamagedCopies),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(ProgramTest, InfoCountsDamagedSlidesInItsSlidesLine) {
    const Bytes bytes = Overwritten(RealBytes(), 1200000, 64);
    const std::string path = WriteFile("overwritten.ppt", std::string(bytes.begin(), bytes.end()));
    const ProgramRun run = RunPpt95({"info", path});
    EXPECT_THAT(run.out, HasSubstr("\nSlides: 42 (1 damaged: 35)\n"));
    EXPECT_EQ(run.exitCode, kExitWarnings);
}

}  // namespace
}  // namespace ppt95::testing
