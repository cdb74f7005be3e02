// Every way a file can fail, on small bad inputs: the one-line reason that
// names the file on standard error, the exit code, nothing on standard
// output, and the run going on with the other files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>

#include "host/writer/odd_files.h"
#include "host/identify.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;

// Runs the program on small inputs and checks its exit code, both output streams and the files it
// leaves. Most inputs are byte vectors from the writer functions, turned into strings, stored by
// WriteFile in the test's own folder and handed over as paths. A table drives the inputs that fail
// outright, two tests per row; the later groups are aliases of the same fixture and cover
// warnings, input lists and output names. Reports that are checked are parsed back from JSON, so
// spacing and key order do not matter.
std::string StringOf(const writer::Bytes &bytes) { return {bytes.begin(), bytes.end()}; }

// One row of the table. The name serves as the file's stem and as the test's suffix, so it must be
// unique and hold nothing but letters, digits and underscores, which is what GoogleTest accepts.
struct BadInput {
    const char *name;
    writer::Bytes (*bytes)();  // nullptr: the file is not made at all
    // Matched as a substring of standard error, so a row may give just the telling words.
    const char *reason;        // part of the one line
};

const BadInput kBadInputs[] = {
    {"missing", nullptr, "no such file"},
    {"empty", writer::EmptyFile, "not a PowerPoint presentation: an empty file"},
    {"text", writer::TextFile, "not a PowerPoint presentation: a text file"},
    {"pdf", writer::PdfFile, "not a PowerPoint presentation: a PDF document"},
    {"without_stream", writer::CompoundFileWithoutDocumentStream, "without a \"PowerPoint Document\" stream"},
    {"word", writer::WordCompoundFile, "a Word document"},
    {"powerpoint97", writer::PowerPoint97File,
     "a PowerPoint 97 or later presentation; this program reads PowerPoint 95 presentations"},
    {"powerpoint2007", writer::OoxmlPresentationFile,
     "a PowerPoint 97 or later presentation; this program reads PowerPoint 95 presentations"},
    {"encrypted", writer::EncryptedPowerPoint97File, "an encrypted presentation"},
    {"powerpoint4", writer::PowerPoint4File, "older than PowerPoint 95"},
};

class BadInputs : public ProgramTest, public ::testing::WithParamInterface<BadInput> {
protected:
    // Returns the path even when no file is written: the "missing" row has a null maker, so its
    // path, missing.ppt in the test's folder, names nothing.
    std::string Make(const BadInput &input) {
        const std::string path = PathOf(std::string(input.name) + ".ppt");
        if (input.bytes != nullptr) WriteFile(std::string(input.name) + ".ppt", StringOf(input.bytes()));
        return path;
    }
};

TEST_P(BadInputs, FailWithAReasonNamingTheFile) {
    const BadInput &input = GetParam();
    const std::string path = Make(input);
    // Two commands get the same checks, so that a reason cannot depend on which of them read the
    // file.
    for (const char *command : {"text", "info"}) {
        const ProgramRun run = RunPpt95({command, path});
        EXPECT_EQ(run.exitCode, kExitFailed) << command << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << command;
        // The path must appear exactly as it was given on the command line, straight after the
        // program's name.
        EXPECT_THAT(run.err, ::testing::StartsWith("ppt95: " + path + ": ")) << command;
        // One newline means one line: a second message, or a reason broken over two lines, fails
        // here even when the wording matches.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << command << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(input.reason)) << command;
    }
}

TEST_P(BadInputs, TheRunReportCarriesTheFailure) {
    const BadInput &input = GetParam();
    const std::string path = Make(input);
    // Without -o the report goes to standard output, so here that stream is not empty for a failed
    // file, unlike in the plain run above.
    const ProgramRun run = RunPpt95({"text", "--report", "jsonl", path});
    EXPECT_EQ(run.exitCode, kExitFailed);
    // The parser throws on anything but whitespace after the first value, so a second record for
    // the same file would fail the test.
    const nlohmann::json record = nlohmann::json::parse(run.out);
    EXPECT_EQ(record["file"], path);
    EXPECT_EQ(record["status"], "failed");
    EXPECT_FALSE(record["failure"].get<std::string>().empty());
    EXPECT_FALSE(record["reason"].get<std::string>().empty());
    // A failed file still lists its outputs, as an empty array and not as null.
    EXPECT_EQ(record["outputs"], nlohmann::json::array());
}

INSTANTIATE_TEST_SUITE_P(Cli, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput> &param) {
                             // Replaces the default numbering, so an instance reads
                             // Cli/BadInputs.FailWithAReasonNamingTheFile/pdf and a failing row
                             // can be picked by its name.
                             return std::string(param.param.name);
                         });

using Failures = ProgramTest;

// A file cut short inside its slides is no failure: the slides before the
// cut are read, and the loss is named.
TEST_F(Failures, AFileCutShortGivesTheSlidesBeforeTheCutWithWarnings) {
    const std::string path = WriteFile("truncated.ppt", StringOf(writer::TruncatedPowerPoint95File()));
    const ProgramRun run = RunPpt95({"text", "--report", "jsonl", path});
    EXPECT_EQ(run.exitCode, kExitWarnings) << run.err;
    const nlohmann::json record = nlohmann::json::parse(run.out);
    EXPECT_EQ(record["status"], "done-with-warnings");
    EXPECT_GE(record["slideCount"].get<int>(), 1);
    EXPECT_THAT(run.err, HasSubstr("the file is damaged"));
}

TEST_F(Failures, AFailedFileDoesNotStopTheOthersAndTheWorstResultIsTheExitCode) {
    const std::string empty = WriteFile("empty.ppt", "");
    // The empty file stands on both sides of the missing one. Two lines of output show that the
    // run went on past the failure and that a path given twice is handled twice; identify does not
    // fail the empty file, so the exit code comes from the missing one.
    const ProgramRun run = RunPpt95({"identify", empty, PathOf("missing.ppt"), empty});
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
    EXPECT_THAT(run.err, HasSubstr(PathOf("missing.ppt") + ": no such file"));
}

// Text content makes the text and info commands fail, but for identify the kind is the answer, so
// the exit code is 0.
TEST_F(Failures, IdentifyTellsWhatAFileIsWithoutFailingIt) {
    const std::string text = WriteFile("notes.ppt", "just text");
    const ProgramRun run = RunPpt95({"identify", "--json", text});
    EXPECT_EQ(run.exitCode, kExitDone) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["file"], text);
    EXPECT_EQ(json["kind"], identify::NameOf(identify::Kind::NotCompoundFile));
}

TEST_F(Failures, AnOutputFolderThatCannotBeWrittenFailsTheRunBeforeReading) {
    // Nothing can be created below a regular file, whatever the user's permissions, so this case
    // also works for root.
    const std::string blocker = WriteFile("plain-file", "a file where the folder should be");
    for (const char *command : {"extract", "text"}) {
        // The input is a sound presentation, which leaves the output folder as the one thing that
        // can fail.
        const ProgramRun run = RunPpt95({command, "-o", blocker + "/out", kRealPresentationPath});
        EXPECT_EQ(run.exitCode, kExitFailed) << command;
        EXPECT_THAT(run.err, HasSubstr(blocker + "/out")) << command;
        EXPECT_THAT(run.err, HasSubstr("output folder")) << command;
        EXPECT_TRUE(run.out.empty()) << command;
    }
}

TEST_F(Failures, AnOutputFolderThatCannotBeWrittenForOnePermissionIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    const std::filesystem::path locked = folder_ / "locked";
    std::filesystem::create_directories(locked);
    // Read and execute without write: the folder can be listed and entered, but no entry can be
    // created in it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const ProgramRun run = RunPpt95({"extract", "-o", locked.string(), kRealPresentationPath});
    // Write permission comes back before the checks, because TearDown could not delete entries
    // inside the folder without it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_THAT(run.err, HasSubstr(locked.string()));
}


// A file whose reading fails inside the builder (here: past the memory
// limit the environment sets) fails alone, with its reason and slide; the
// files read beside it in the same parallel run are converted whole.
TEST_F(Failures, AFileThatFailsWhileItIsReadLeavesTheOthersOfAParallelRunWhole) {
    const writer::Bytes bytes = writer::SoundPowerPoint95File();
    std::vector<std::string> small;
    // The stems a, b, c and real all differ, so the four outputs cannot collide in the one folder.
    for (const char *name : {"a.ppt", "b.ppt", "c.ppt"}) small.push_back(WriteFile(name, StringOf(bytes)));
    const std::string big = PathOf("real.ppt");
    std::filesystem::copy_file(kRealPresentationPath, big);
    const std::string out = PathOf("out");
    // Far more than the small decks hold, far less than the real presentation does.
    const ProgramRun run = RunCommand("env", {"PPT95_MEMORY_LIMIT=64K", kProgramPath, "text", "-j", "4", "-o", out,
                                              "--report", "jsonl", small[0], big, small[1], small[2]});
    EXPECT_EQ(run.exitCode, kExitFailed) << run.err;
    std::istringstream lines(run.out);
    int records = 0;
    // With four workers the order of the records is not relied on; each is matched by its path.
    for (std::string line; std::getline(lines, line); ++records) {
        const nlohmann::json record = nlohmann::json::parse(line);
        const std::string path = record["file"];
        if (path == big) {
            EXPECT_EQ(record["status"], "failed");
            EXPECT_EQ(record["failure"], "read-failed");
            // The limit is reported in bytes: 64K is 64 * 1024 = 65536. The slide number is left
            // open, since it depends on where the memory runs out.
            EXPECT_THAT(std::string(record["reason"]),
                        ::testing::MatchesRegex("the presentation needs more memory than the limit of 65536 bytes "
                                                "while reading slide [0-9]+"));
            EXPECT_TRUE(record["outputs"].empty());
        } else {
            EXPECT_EQ(record["status"], "done") << line;
            EXPECT_EQ(record["slideCount"], writer::kOddFileSlideCount) << line;
            EXPECT_TRUE(std::filesystem::exists(out + "/" + std::filesystem::path(path).stem().string() + ".txt"));
        }
    }
    // The loop checks just the records that arrive, so the count is what catches a lost one.
    EXPECT_EQ(records, 4) << run.out;
    // The failed deck must not leave a partial text file beside the finished ones.
    EXPECT_FALSE(std::filesystem::exists(out + "/real.txt"));
    EXPECT_THAT(run.err, HasSubstr("ppt95: " + big + ": the presentation needs more memory than the limit"));
}

}  // namespace
}  // namespace ppt95::testing

namespace ppt95::testing {
namespace {

using Warnings = ProgramTest;

// Damage to one slide is a warning and not a failure: the text still comes out, the exit code is
// 3, and the warning gives the slide's number.
TEST_F(Warnings, ADamagedSlideIsNamedAndTheRestIsRead) {
    const writer::Bytes bytes = writer::DamagedSlideFile();
    const std::string path = WriteFile("damaged.ppt", std::string(bytes.begin(), bytes.end()));
    const ProgramRun run = RunPpt95({"text", path});
    EXPECT_EQ(run.exitCode, kExitWarnings);
    EXPECT_THAT(run.out, ::testing::HasSubstr("=== Slide 1 ===\n"));
    const std::string slide = std::to_string(writer::kDamagedSlideNumber);
    EXPECT_THAT(run.err, ::testing::HasSubstr("ppt95: " + path + ": warning: slide " + slide + " is damaged"));

    // Run a second time because the first run's standard output held the text itself; with
    // --report it holds the record.
    const ProgramRun report = RunPpt95({"text", "--report", "jsonl", path});
    EXPECT_EQ(report.exitCode, kExitWarnings);
    const nlohmann::json record = nlohmann::json::parse(report.out);
    EXPECT_EQ(record["status"], "done-with-warnings");
    // The braces build an array of one element, so the report must list the damaged slide and no
    // other.
    EXPECT_EQ(record["warnings"]["damagedSlides"], nlohmann::json({writer::kDamagedSlideNumber}));
}

// Worst does not mean the highest number: a warning exits with 3 and a failure with 1, yet the run
// with both must give 1. The three runs climb from 0 to 3 to 1.
TEST_F(Warnings, TheWorstResultDecidesTheExitCode) {
    const writer::Bytes damaged = writer::DamagedSlideFile();
    const writer::Bytes sound = writer::SoundPowerPoint95File();
    const std::string damagedPath = WriteFile("damaged.ppt", std::string(damaged.begin(), damaged.end()));
    const std::string soundPath = WriteFile("sound.ppt", std::string(sound.begin(), sound.end()));
    EXPECT_EQ(RunPpt95({"text", soundPath}).exitCode, kExitDone);
    EXPECT_EQ(RunPpt95({"text", soundPath, damagedPath}).exitCode, kExitWarnings);
    EXPECT_EQ(RunPpt95({"text", damagedPath, PathOf("missing.ppt"), soundPath}).exitCode, kExitFailed);
}

TEST_F(Warnings, TheDualStorageFilesPowerPoint95PartIsRead) {
    // Both layouts go through the same checks; the second pass overwrites dual.ppt with its own
    // bytes.
    for (writer::Bytes (*make)() : {writer::DualStorageFile, writer::DualStorageFileWith95InStorage}) {
        const writer::Bytes bytes = make();
        const std::string path = WriteFile("dual.ppt", std::string(bytes.begin(), bytes.end()));
        const ProgramRun run = RunPpt95({"text", "--format", "json", path});
        EXPECT_EQ(run.exitCode, kExitDone) << run.err;
        // Exit code 0 alone would not show that slides were found, so their number is compared
        // with what the writer put in.
        EXPECT_EQ(nlohmann::json::parse(run.out)["slides"].size(), static_cast<size_t>(writer::kOddFileSlideCount));
    }
}

}  // namespace
}  // namespace ppt95::testing

namespace ppt95::testing {
namespace {

using Inputs = ProgramTest;

TEST_F(Inputs, AListOnStandardInputOneNameALineInOrder) {
    const std::string first = WriteFile("first.ppt", "text");
    const std::string second = WriteFile("second.ppt", "");
    // The list mixes line endings: the first name ends in CR LF, a blank line follows, the second
    // name ends in LF. The CR must not become part of the name, and the blank line must not count
    // as one.
    const ProgramRun run = RunPpt95({"identify", "--json", "--files-from", "-"}, first + "\r\n\n" + second + "\n");
    EXPECT_EQ(run.exitCode, kExitDone) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> files;
    for (std::string line; std::getline(lines, line);) files.push_back(nlohmann::json::parse(line)["file"]);
    // Comparing the whole vector checks the names, their order and that there are two of them.
    EXPECT_EQ(files, (std::vector<std::string>{first, second}));
}

TEST_F(Inputs, ArgumentsComeBeforeTheListAndAnEmptyListIsAFailure) {
    const std::string argument = WriteFile("argument.ppt", "text");
    const std::string listed = WriteFile("listed.ppt", "text");
    const std::string list = WriteFile("list.txt", listed + "\n");
    // The list option stands before the argument here, yet the argument must still be handled
    // first.
    const ProgramRun run = RunPpt95({"identify", "--files-from", list, argument});
    EXPECT_EQ(run.exitCode, kExitDone) << run.err;
    // Position 0 means that the output begins with the argument's path.
    EXPECT_EQ(run.out.find(argument), 0u) << run.out;
    EXPECT_NE(run.out.find(listed), std::string::npos);

    // Two blank lines hold no name, so the list counts as empty and the run fails instead of
    // succeeding with nothing done.
    const ProgramRun empty = RunPpt95({"identify", "--files-from", "-"}, "\n\n");
    EXPECT_EQ(empty.exitCode, kExitFailed);
    EXPECT_THAT(empty.err, ::testing::HasSubstr("is empty"));
}

TEST_F(Inputs, TheTextOfSeveralFilesComesUnderTheirNames) {
    const writer::Bytes bytes = writer::SoundPowerPoint95File();
    const std::string first = WriteFile("a.ppt", std::string(bytes.begin(), bytes.end()));
    const std::string second = WriteFile("b.ppt", std::string(bytes.begin(), bytes.end()));
    // One file alone prints no name above its text. Both files hold the same bytes, so this output
    // serves as the expected body for either of them.
    const std::string single = RunPpt95({"text", first}).out;
    // The newline in front of the second heading adds a separator between the files; there is none
    // before the first heading or after the last text.
    EXPECT_EQ(RunPpt95({"text", first, second}).out,
              "==> " + first + " <==\n" + single + "\n==> " + second + " <==\n" + single);
    // In markdown the name becomes a level-one heading followed by a blank line, around the same
    // one-file body.
    const std::string markdown = RunPpt95({"text", "--format", "markdown", first}).out;
    EXPECT_EQ(RunPpt95({"text", "--format", "markdown", first, second}).out,
              "# " + first + "\n\n" + markdown + "\n# " + second + "\n\n" + markdown);
}

TEST_F(Inputs, FilesOfOneNameFromTwoFoldersGetOutputsOfTheirOwn) {
    std::filesystem::create_directories(folder_ / "one");
    std::filesystem::create_directories(folder_ / "two");
    const writer::Bytes bytes = writer::SoundPowerPoint95File();
    const std::string first = WriteFile("one/deck.ppt", std::string(bytes.begin(), bytes.end()));
    const std::string second = WriteFile("two/deck.ppt", std::string(bytes.begin(), bytes.end()));
    const std::string out = PathOf("out");
    const ProgramRun run = RunPpt95({"text", "-o", out, "--report", "jsonl", first, second});
    EXPECT_EQ(run.exitCode, kExitDone) << run.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/deck.txt"));
    // Both inputs have the stem deck, so the second output gets the suffix -2 and does not
    // overwrite the first.
    EXPECT_TRUE(std::filesystem::exists(out + "/deck-2.txt"));

    // For extract the clash is between folders, one for each input, and the same suffix settles
    // it.
    const ProgramRun pictures = RunPpt95({"extract", "-o", PathOf("pictures"), first, second});
    EXPECT_EQ(pictures.exitCode, kExitDone) << pictures.err;
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("pictures/deck")));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("pictures/deck-2")));
}

}  // namespace
}  // namespace ppt95::testing
