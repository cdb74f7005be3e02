// --timeout in a run over several files: a file past its budget fails by
// name, saying where it was, leaves nothing in the output folder, and the
// run goes on; without a budget the same file is read to its end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/writer/compound_writer.h"
#include "host/writer/hostile_files.h"
#include "tests/cli/program_runner.h"

namespace ppt95::testing {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using json = nlohmann::json;

// Large enough that neither the 2 s conversion nor the 0.001 s text run below can finish in time.
// The last check looks for the heading of slide 5010 as a literal, so the two numbers must change
// together.
constexpr int kManySlides = 5010;
// The number of SVG files the batch must list for the small deck. The expected names few-1.svg to
// few-3.svg spell it out again.
constexpr int kFewSlides = 3;

std::string DeckBytes(int slides) {
    const writer::Bytes bytes = writer::CompoundFileBytes(
        writer::BuildStreamSet(writer::SampleDocumentWithSlides(slides), writer::ByteOrder::kLittle));
    // The iterator pair carries the length, so the zero bytes of a binary file survive in the
    // string.
    return {bytes.begin(), bytes.end()};
}

// Expects one JSON value per line and returns them in the order printed. The parser throws on a
// blank or half-written line, so stray text on standard output fails the test that asked; no
// output gives an empty list.
std::vector<json> ReportOf(const std::string &out) {
    std::vector<json> records;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) records.push_back(json::parse(line));
    return records;
}

class Budget : public ProgramTest {
protected:
    void SetUp() override {
        // The override replaces the base fixture's set-up, so it has to be called here, ahead of
        // the first use of WriteFile.
        ProgramTest::SetUp();
        few_ = WriteFile("few.ppt", DeckBytes(kFewSlides));
    }
    std::string few_;
};

// Thousands of pages take far longer than the budget, a few far less; the
// same file is read to its end without a budget. (One test: the file is
// written once.)
TEST_F(Budget, TheSlowFileFailsByNameTheNextIsDoneAndWithoutABudgetItIsRead) {
    const std::string many = WriteFile("many.ppt", DeckBytes(kManySlides));
#ifdef PPT95_WITH_RENDER
    const std::string out = PathOf("out");
    const ProgramRun run =
        RunPpt95({"convert", "--to", "svg", "--timeout", "2", "-j", "2", "--report", "jsonl", "-o", out, many, few_});
    EXPECT_EQ(run.exitCode, kExitFailed) << run.err;
    const std::vector<json> records = ReportOf(run.out);
    ASSERT_EQ(records.size(), 2u) << run.out;
    EXPECT_EQ(records[0]["status"], "failed");
    EXPECT_EQ(records[0]["failure"], "timed-out");
    EXPECT_THAT(records[0]["reason"].get<std::string>(),
                ContainsRegex("^took longer than its time budget of 2 s while (opening the presentation|(reading|drawing) slide [0-9]+)$"));
    EXPECT_EQ(records[0]["outputs"], json::array());
    EXPECT_EQ(records[1]["status"], "done");
    EXPECT_EQ(records[1]["outputs"].size(), static_cast<size_t>(kFewSlides));
    EXPECT_THAT(run.err, HasSubstr("ppt95: " + many + ": took longer than its time budget of 2 s while "));
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(out)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"few-1.svg", "few-2.svg", "few-3.svg"}));
#endif

    const ProgramRun timed = RunPpt95({"text", "--timeout", "0.001", many});
    EXPECT_EQ(timed.exitCode, kExitFailed);
    EXPECT_THAT(timed.out, IsEmpty());
    EXPECT_THAT(timed.err, HasSubstr("ppt95: " + many + ": took longer than its time budget of 0.001 s "));

    const ProgramRun whole = RunPpt95({"text", many});
    EXPECT_EQ(whole.exitCode, kExitDone) << whole.err;
    EXPECT_THAT(whole.out, HasSubstr("=== Slide 5010 ==="));
}

#ifdef PPT95_WITH_RENDER
// A page of many pixels is stopped by the budget too, and nothing is written.
TEST_F(Budget, ConvertStopsALargePage) {
    const std::string out = PathOf("out");
    const ProgramRun run = RunPpt95({"convert", "--to", "png", "--dpi", "600", "--timeout", "0.001", "-o", out, few_});
    EXPECT_EQ(run.exitCode, kExitFailed) << run.err;
    EXPECT_THAT(run.err, HasSubstr("ppt95: " + few_ + ": took longer than its time budget of 0.001 s while "));
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(out));
}
#endif

TEST_F(Budget, ABudgetThatIsNoNumberOfSecondsIsAUsageError) {
    for (const char *command : {"text", "info", "extract", "convert"}) {
        // "nan" and "inf" are spellings that common number parsers accept, and "-1" is a number
        // but no length of time; a check for "is it a number" alone would let them through.
        for (const char *seconds : {"nan", "inf", "-1", "soon", ""}) {
            const ProgramRun run = RunPpt95({command, "--timeout", seconds, "-o", PathOf("out"), few_});
            EXPECT_EQ(run.exitCode, kExitUsage) << command << " --timeout " << seconds << ": " << run.err;
            EXPECT_THAT(run.out, IsEmpty()) << command;
        }
    }
}

TEST_F(Budget, TheHelpGivesEachCommandsDefault) {
    const struct {
        const char *command;
        const char *byDefault;
    } kDefaults[] = {{"text", "(default none; 0: no limit)"},
                     {"info", "(default none; 0: no limit)"},
                     {"extract", "(default none; 0: no limit)"},
                     {"convert", "(default 120 s; 0: no limit)"}};
    for (const auto &expected : kDefaults) {
        const ProgramRun run = RunPpt95({expected.command, "--help"});
        EXPECT_EQ(run.exitCode, kExitDone) << expected.command;
        std::string flat = run.out;  // the help wraps its lines
        std::string joined;
        bool space = false;
        // Folds each run of spaces and line ends into one space, so a phrase is found wherever the
        // help wraps: "(default none;", a line end and ten spaces, then "0: no limit)" becomes
        // "(default none; 0: no limit)".
        for (char c : flat) {
            const bool blank = c == ' ' || c == '\n';
            if (blank && space) continue;
            joined += blank ? ' ' : c;
            space = blank;
        }
        EXPECT_THAT(joined, HasSubstr("--timeout SECONDS")) << expected.command;
        EXPECT_THAT(joined, HasSubstr(expected.byDefault)) << expected.command;
    }
}

}  // namespace
}  // namespace ppt95::testing
