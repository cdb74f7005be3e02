// ppt95 grep as a person runs it over an archive: the lines it prints are
// those of `ppt95 text` that GNU grep -P selects, on the real presentation
// and the demo deck; -l, -c and ripgrep's JSON agree with them; files in
// input order at any -j; grep's exit statuses; and a pattern that would
// backtrack for ever stopped on a slide made for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <sstream>

#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "host/writer/presentation.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kGrepMatched = 0;
constexpr int kGrepNoMatch = 1;
constexpr int kGrepError = 2;

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A slide's line as the text gives it: where it is and what it says.
struct TextLine {
    int slide = 0;
    std::string text;
};

// The lines of every slide's text, from `ppt95 text --json`.
std::vector<TextLine> TextLines(const std::string &file) {
    const ProgramRun run = RunPpt95({"text", "--json", file});
    EXPECT_EQ(run.exitCode, kExitDone) << run.err;
    std::vector<TextLine> lines;
    const json document = json::parse(run.out);
    for (const json &slide : document["slides"]) {
        const std::string text = slide["text"];
        if (text.empty()) continue;
        size_t start = 0;
        for (;;) {
            const size_t end = std::min(text.find('\n', start), text.size());
            lines.push_back({slide["number"].get<int>(), text.substr(start, end - start)});
            if (end == text.size()) break;
            start = end + 1;
        }
    }
    return lines;
}

// The lines GNU grep -P selects of `lines`, as FILE:SLIDE:LINE.
std::vector<std::string> SelectedByGrep(const std::vector<std::string> &flags, const std::string &pattern,
                                        const std::string &file, const std::vector<TextLine> &lines) {
    std::string input;
    for (const TextLine &line : lines) input += line.text + "\n";
    std::vector<std::string> arguments = {"LC_ALL=C.UTF-8", "grep", "-P", "-n"};
    bool fixed = false;
    for (const std::string &flag : flags) {
        // grep takes -F or -P, not both: the pattern quoted instead.
        if (flag == "-F") fixed = true;
        else arguments.push_back(flag);
    }
    arguments.insert(arguments.end(), {"-e", fixed ? "\\Q" + pattern + "\\E" : pattern});
    const ProgramRun run = RunCommand("env", arguments, input);
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err;
    std::vector<std::string> selected;
    for (const std::string &numbered : SplitLines(run.out)) {
        const size_t number = std::stoul(numbered.substr(0, numbered.find(':'))) - 1;
        selected.push_back(file + ":" + std::to_string(lines.at(number).slide) + ":" + lines.at(number).text);
    }
    return selected;
}

std::string DemoDeckBytes() {
    const writer::Bytes bytes =
        writer::CompoundFileBytes(writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle));
    return {bytes.begin(), bytes.end()};
}

struct GrepCase {
    const char *name;
    std::vector<std::string> flags;  // ppt95 grep's and GNU grep's alike
    const char *pattern;
};

const GrepCase kGrepCases[] = {
    {"Word", {}, "XML"},
    {"IgnoringCase", {"-i"}, "html"},
    {"WholeWords", {"-w"}, "the"},
    {"WholeWordsIgnoringCase", {"-i", "-w"}, "and|or"},
    {"Anchored", {}, "^[A-Z][a-z]+$"},
    {"FixedString", {"-F"}, "(1/3)"},
    {"BeyondAscii", {}, "[\u2794\u2261\u00e9]"},
    {"Classes", {}, "\\d{2,}"},
};

void PrintTo(const GrepCase &entry, std::ostream *out) { *out << entry.name; }

// The two decks and their text, read once for every case.
class GrepAgainstText : public ::testing::TestWithParam<GrepCase> {
protected:
    static void SetUpTestSuite() {
        folder_ = new fs::path(fs::temp_directory_path() / ("ppt95-grep-" + std::to_string(::getpid())));
        fs::create_directories(*folder_);
        const std::string demo = (*folder_ / "demo.ppt").string();
        std::ofstream(demo, std::ios::binary) << DemoDeckBytes();
        decks_ = new std::vector<std::pair<std::string, std::vector<TextLine>>>();
        for (const std::string &file : {std::string(kRealPresentationPath), demo}) decks_->emplace_back(file, TextLines(file));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*folder_);
        delete folder_;
        delete decks_;
    }
    static fs::path *folder_;
    static std::vector<std::pair<std::string, std::vector<TextLine>>> *decks_;
};
fs::path *GrepAgainstText::folder_ = nullptr;
std::vector<std::pair<std::string, std::vector<TextLine>>> *GrepAgainstText::decks_ = nullptr;

// The lines themselves; -l names each file with a match once; -c counts the
// lines of each file read.
TEST_P(GrepAgainstText, SelectsTheLinesGrepSelectsOfTheText) {
    const GrepCase &entry = GetParam();
    std::vector<std::string> lines;
    std::vector<std::string> named;
    std::vector<std::string> counted;
    std::vector<std::string> files;
    for (const auto &[file, text] : *decks_) {
        const std::vector<std::string> selected = SelectedByGrep(entry.flags, entry.pattern, file, text);
        lines.insert(lines.end(), selected.begin(), selected.end());
        if (!selected.empty()) named.push_back(file);
        counted.push_back(file + ":" + std::to_string(selected.size()));
        files.push_back(file);
    }
    ASSERT_FALSE(lines.empty()) << "a case that selects nothing shows nothing";
    for (const auto &[option, expected] : {std::pair{"-j2", lines}, std::pair{"-l", named}, std::pair{"-c", counted}}) {
        std::vector<std::string> arguments = {"grep", option};
        arguments.insert(arguments.end(), entry.flags.begin(), entry.flags.end());
        arguments.push_back(entry.pattern);
        arguments.insert(arguments.end(), files.begin(), files.end());
        const ProgramRun run = RunPpt95(arguments);
        EXPECT_EQ(run.exitCode, kGrepMatched) << option << ": " << run.err;
        EXPECT_EQ(SplitLines(run.out), expected) << option;
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, GrepAgainstText, ::testing::ValuesIn(kGrepCases),
                         [](const ::testing::TestParamInfo<GrepCase> &entry) { return std::string(entry.param.name); });

class Grep : public ProgramTest {};

// ripgrep's messages: begin, a match per line, end, for each file with a
// match; a summary last; each submatch the bytes it names.
TEST_F(Grep, JsonIsRipgrepsMessagesOfTheSameLines) {
    const std::string file = kRealPresentationPath;
    const std::vector<std::string> expected = SelectedByGrep({"-i"}, "xml", file, TextLines(file));
    const std::string missing = PathOf("nothing-here.ppt");
    const ProgramRun run = RunPpt95({"grep", "--json", "-i", "xml", file, missing});
    EXPECT_EQ(run.exitCode, kGrepError) << "a file not read is an error, whatever matched";
    EXPECT_THAT(run.err, HasSubstr(missing));

    std::vector<json> messages;
    for (const std::string &line : SplitLines(run.out)) messages.push_back(json::parse(line));
    ASSERT_EQ(messages.size(), expected.size() + 3);
    EXPECT_EQ(messages.front()["type"], "begin");
    EXPECT_EQ(messages.front()["data"]["path"]["text"], file);
    std::vector<std::string> printed;
    for (size_t index = 1; index + 2 < messages.size(); ++index) {
        const json &data = messages[index]["data"];
        ASSERT_EQ(messages[index]["type"], "match");
        const std::string line = data["lines"]["text"];
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n');
        printed.push_back(file + ":" + std::to_string(data["slide"].get<int>()) + ":" + line.substr(0, line.size() - 1));
        EXPECT_GE(data["line_number"].get<int>(), 1);
        ASSERT_FALSE(data["submatches"].empty());
        for (const json &submatch : data["submatches"]) {
            const size_t start = submatch["start"];
            const size_t end = submatch["end"];
            EXPECT_EQ(line.substr(start, end - start), submatch["match"]["text"].get<std::string>());
        }
    }
    EXPECT_EQ(printed, expected);
    const json &end = messages[messages.size() - 2];
    EXPECT_EQ(end["type"], "end");
    EXPECT_EQ(end["data"]["stats"]["matched_lines"], expected.size());
    const json &summary = messages.back();
    EXPECT_EQ(summary["type"], "summary");
    EXPECT_EQ(summary["data"]["stats"]["searches"], 1) << "the missing file was not searched";
    EXPECT_EQ(summary["data"]["stats"]["searches_with_match"], 1);
}

// Every file's lines after the one before it, whatever finishes first.
TEST_F(Grep, KeepsInputOrderAcrossJobs) {
    const std::string demo = DemoDeckBytes();
    std::vector<std::string> files;
    for (int copy = 0; copy < 6; ++copy) {
        files.push_back(copy % 2 == 0 ? WriteFile("demo-" + std::to_string(copy) + ".ppt", demo)
                                      : std::string(kRealPresentationPath));
    }
    std::vector<std::string> arguments = {"grep", "-j", "4", "-i", "e"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramRun run = RunPpt95(arguments);
    ASSERT_EQ(run.exitCode, kGrepMatched) << run.err;
    std::vector<std::string> order;
    for (const std::string &line : SplitLines(run.out)) {
        const std::string file = line.substr(0, line.find(".ppt:") + 4);
        if (order.empty() || order.back() != file) order.push_back(file);
    }
    EXPECT_EQ(order, files);
}

struct StatusCase {
    const char *name;
    std::vector<std::string> arguments;  // after "grep"; REAL is the real presentation, MISSING a file not there
    int exitCode;
    const char *stderrHolds;
};

const StatusCase kStatusCases[] = {
    {"AMatch", {"XML", "REAL"}, kGrepMatched, ""},
    {"NoMatch", {"no such words anywhere", "REAL"}, kGrepNoMatch, ""},
    {"AMatchAndAFileNotRead", {"XML", "REAL", "MISSING"}, kGrepError, "MISSING"},
    {"NoFileRead", {"XML", "MISSING"}, kGrepError, "MISSING"},
    {"ABrokenPattern", {"(unclosed", "REAL"}, kGrepError, "the pattern cannot be used"},
    {"NoPattern", {}, kGrepError, "PATTERN"},
    {"NoFile", {"XML"}, kGrepError, "no file given"},
    {"ListAndCount", {"-l", "-c", "XML", "REAL"}, kGrepError, "excludes"},
};

void PrintTo(const StatusCase &entry, std::ostream *out) { *out << entry.name; }

class GrepStatus : public ProgramTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(GrepStatus, IsGrepsExitStatus) {
    const StatusCase &entry = GetParam();
    const std::string missing = PathOf("missing.ppt");
    std::vector<std::string> arguments = {"grep"};
    for (const std::string &argument : entry.arguments) {
        arguments.push_back(argument == "REAL" ? kRealPresentationPath : argument == "MISSING" ? missing : argument);
    }
    const ProgramRun run = RunPpt95(arguments);
    EXPECT_EQ(run.exitCode, entry.exitCode) << run.err;
    const std::string holds = entry.stderrHolds == std::string("MISSING") ? missing : entry.stderrHolds;
    EXPECT_THAT(run.err, HasSubstr(holds));
}

INSTANTIATE_TEST_SUITE_P(Cli, GrepStatus, ::testing::ValuesIn(kStatusCases),
                         [](const ::testing::TestParamInfo<StatusCase> &entry) { return std::string(entry.param.name); });

// Lines lost on a full disk are an error, not "no match".
TEST_F(Grep, LostOutputIsAnError) {
    const ProgramRun run =
        RunCommand("/bin/sh", {"-c", "exec \"$0\" grep XML \"$1\" >/dev/full", kProgramPath, kRealPresentationPath});
    EXPECT_EQ(run.exitCode, kGrepError);
    EXPECT_THAT(run.err, HasSubstr("cannot write to standard output"));
}

// A line of many a's and a pattern that tries every way of splitting them:
// the search stops at its bound, names the slide, and the run ends.
TEST_F(Grep, StopsAPatternThatWouldBacktrackForEver) {
    writer::DocumentPlan plan = writer::DemoDeck();
    plan.slides.resize(1);
    plan.slides.front().content = {writer::TextItem{writer::MakeText(std::string(4000, 'a') + "\r", writer::Box{})}};
    const std::string deck = PathOf("aaaa.ppt");
    writer::SaveCompoundFile(deck, writer::BuildStreamSet(plan, writer::ByteOrder::kLittle));
    const ProgramRun run = RunPpt95({"grep", "^(a|aa)+(a|aa)+(a|aa)+[^a]", deck});
    EXPECT_EQ(run.exitCode, kGrepError) << run.err;
    EXPECT_THAT(run.err, HasSubstr(deck + ": error: slide 1, line 1: the pattern cannot be matched"));
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace ppt95::testing
