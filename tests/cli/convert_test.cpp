// ppt95 convert: the renderer's files, complete, listed in the report, and
// what it could not draw counted as warnings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/writer/odd_files.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

#ifdef PPT95_WITH_RENDER

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

using Convert = ProgramTest;

TEST_F(Convert, APdfOfTheChosenSlidesIntoTheFolder) {
    const std::string out = PathOf("out");
    const ProgramRun run = RunPpt95({"convert", "--slides", "1,2", "-o", out, kRealPresentationPath});
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    // Compares all of standard output: the path of the one file written and nothing else. The name
    // is the source's with its extension replaced.
    EXPECT_EQ(run.out, out + "/PPT95.pdf\n");
    EXPECT_EQ(ReadFile(out + "/PPT95.pdf").substr(0, 5), "%PDF-");
}

// The slides are asked for out of order, but only their number and the files' contents are
// checked, not which file comes first. The low resolution keeps the pages small.
TEST_F(Convert, OnePngPerSlideAndTheReportListsThem) {
    const std::string out = PathOf("png");
    const ProgramRun run = RunPpt95(
        {"convert", "--to", "png", "--dpi", "24", "--slides", "3,1", "-o", out, "--report", "jsonl", kRealPresentationPath});
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    // Parses the whole output as one value, so a second record would make the parser throw: one
    // input file gives one record, however many pages it has.
    const json record = json::parse(run.out);
    EXPECT_EQ(record["status"], "done");
    // Counts the slides chosen with --slides, not the slides in the presentation.
    EXPECT_EQ(record["slideCount"], 2);
    ASSERT_EQ(record["outputs"].size(), 2u);
    for (const json &file : record["outputs"]) {
        // The eight-byte PNG signature holds both kinds of line end, so a file written in text
        // mode would be caught as well as one of another format.
        EXPECT_EQ(ReadFile(file.get<std::string>()).substr(0, 8), "\x89PNG\r\n\x1A\n") << file;
    }
}

TEST_F(Convert, WhatCouldNotBeDrawnIsAWarningAndVerboseCountsIt) {
    const writer::Bytes bytes = writer::SoundPowerPoint95File();
    const std::string path = WriteFile("sound.ppt", std::string(bytes.begin(), bytes.end()));
    const ProgramRun report = RunPpt95({"convert", "--to", "svg", "-o", PathOf("svg"), "--report", "jsonl", path});
    const json record = json::parse(report.out);
    // Either kind of warning will do, since which objects are left out depends on what the
    // renderer can draw.
    const bool warned = record["warnings"].contains("notDrawn") || record["warnings"].contains("picturesNotDrawn");
    // The skip stands before the checks of exit code and status, because a renderer that draws the
    // whole deck would rightly report neither warning.
    if (!warned) GTEST_SKIP() << "the renderer draws everything in this deck";
    EXPECT_EQ(report.exitCode, kExitWarnings);
    EXPECT_EQ(record["status"], "done-with-warnings");
    EXPECT_FALSE(record["outputs"].empty());

    // Writes into the folder the first run filled, so files of the same names must not stop it.
    const ProgramRun verbose = RunPpt95({"convert", "--to", "svg", "-o", PathOf("svg"), "--verbose", path});
    EXPECT_EQ(verbose.exitCode, kExitWarnings);
    if (record["warnings"].contains("notDrawn")) {
        // Ties the two forms of output together: a kind "x" counted 3 times in the report must
        // appear as "not drawn: x (3)" on standard error. If only picturesNotDrawn was reported,
        // just the exit code is checked.
        for (const auto &[kind, count] : record["warnings"]["notDrawn"].items()) {
            EXPECT_THAT(verbose.err, HasSubstr("not drawn: " + kind + " (" + std::to_string(count.get<int>()) + ")"));
        }
    }
}

// Archival PDFs in a parallel batch: each file whole, nothing else left in the
// folder, and the two spellings of the option give the same bytes.
TEST_F(Convert, PdfAFilesInABatchAreWholeAndTheSameByEitherOption) {
    const writer::Bytes bytes = writer::SoundPowerPoint95File();
    const std::string sound = WriteFile("sound.ppt", std::string(bytes.begin(), bytes.end()));
    const std::string out = PathOf("archive");
    const ProgramRun run =
        RunPpt95({"convert", "--pdf-a", "-j", "2", "--report", "jsonl", "-o", out, kRealPresentationPath, sound});
    // Both codes are accepted because the sound deck may hold objects the renderer leaves out; a
    // failed file still ends the test here.
    ASSERT_TRUE(run.exitCode == kExitDone || run.exitCode == kExitWarnings) << run.err;
    std::vector<std::string> listed;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const json record = json::parse(line);
        for (const json &file : record["outputs"]) listed.push_back(file.get<std::string>());
    }
    std::vector<std::string> present;
    for (const auto &entry : std::filesystem::directory_iterator(out)) present.push_back(entry.path().string());
    // Works in both directions: a file on disk that no record lists fails, and so does a listed
    // file that is not there. The paths are compared as text, so the report must spell the folder
    // as it was given to -o.
    EXPECT_THAT(present, ::testing::UnorderedElementsAreArray(listed));
    // Two empty lists would pass the comparison above, so the count is checked separately.
    ASSERT_EQ(listed.size(), 2u);
    for (const std::string &file : listed) {
        const std::string pdf = ReadFile(file);
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-") << file;
        EXPECT_THAT(pdf, HasSubstr("<pdfaid:part>2</pdfaid:part>")) << file;
        EXPECT_THAT(pdf, HasSubstr("/GTS_PDFA1")) << file;
        // The end-of-file marker and its line end are six characters; a PDF cut short would lack
        // them.
        EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n") << file;
    }

    const std::string again = PathOf("again");
    ASSERT_EQ(RunPpt95({"convert", "--to", "pdfa", "-o", again, kRealPresentationPath}).exitCode, kExitDone);
    // Equal bytes mean that nothing in the file may vary from run to run, such as a time of
    // writing or a random identifier, and that the parallel batch has no influence on it.
    EXPECT_EQ(ReadFile(again + "/PPT95.pdf"), ReadFile(out + "/PPT95.pdf"));
}

// The archival step and the packages are modules loaded from beside the
// programs or from the library folder; programs without them still convert
// to PDF, and PDF/A, pptx and odp fail naming the module, with nothing written.
TEST_F(Convert, WithoutTheirModulesPdfAAndPackagesFailNamingThemAndThePlainPdfIsWritten) {
    const std::filesystem::path programs = PathOf("bin");
    std::filesystem::create_directories(programs);
    const std::filesystem::path built = std::filesystem::path(kProgramPath).parent_path();
    for (const char *name : {"ppt95", "ppt95-convert"}) std::filesystem::copy_file(built / name, programs / name);
    const std::string program = (programs / "ppt95").string();

    const std::string out = PathOf("archive");
    const ProgramRun archival = RunCommand(program, {"convert", "--to", "pdfa", "-o", out, kRealPresentationPath});
    EXPECT_EQ(archival.exitCode, kExitFailed);
    EXPECT_THAT(archival.err, HasSubstr(out + "/PPT95.pdf as PDF/A: its module ppt95-pdfa.so is not installed"));
    EXPECT_THAT(archival.err, HasSubstr(programs.string()));
    EXPECT_TRUE(std::filesystem::is_empty(out));
    for (const char *target : {"pptx", "odp"}) {
        const ProgramRun packaged = RunCommand(program, {"convert", "--to", target, "-o", out, kRealPresentationPath});
        EXPECT_EQ(packaged.exitCode, kExitFailed) << target;
        EXPECT_THAT(packaged.err, HasSubstr(out + "/PPT95." + target + ": its module ppt95-packages.so is not installed"));
        EXPECT_TRUE(std::filesystem::is_empty(out)) << target;
    }

    const ProgramRun plain = RunCommand(program, {"convert", "--slides", "1", "-o", out, kRealPresentationPath});
    EXPECT_EQ(plain.exitCode, kExitDone) << plain.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/PPT95.pdf"));
}

// PDF and PDF/A share NAME.pdf: a run replaces a PDF of its own kind, and
// one of the other kind (or a file that is no PDF) only with --force.
TEST_F(Convert, APdfOfTheOtherKindIsReplacedOnlyWithForce) {
    const std::string out = PathOf("pdfs");
    const std::string pdf = out + "/PPT95.pdf";
    auto convert = [&](const char *target, bool force) {
        std::vector<std::string> arguments{"convert", "--to", target, "--slides", "1", "-o", out, kRealPresentationPath};
        if (force) arguments.push_back("--force");
        return RunPpt95(arguments);
    };
    auto archival = [&] { return ReadFile(pdf).find("pdfaid:part") != std::string::npos; };
    ASSERT_EQ(convert("pdf", false).exitCode, kExitDone);
    ASSERT_EQ(convert("pdf", false).exitCode, kExitDone) << "a PDF of the same kind is replaced";
    struct Case {
        const char *target;
        const char *found;  // what the file in the way is
        bool archivalAfter;
    };
    for (const Case &entry : {Case{"pdfa", "a plain PDF", true}, Case{"pdf", "a PDF/A", false}}) {
        SCOPED_TRACE(entry.target);
        const std::string before = ReadFile(pdf);
        const ProgramRun refused = convert(entry.target, false);
        EXPECT_EQ(refused.exitCode, kExitFailed);
        EXPECT_THAT(refused.err, HasSubstr(pdf + " is " + entry.found + ", which --to " + entry.target +
                                           " would replace; --force replaces it"));
        EXPECT_EQ(ReadFile(pdf), before);
        const ProgramRun forced = convert(entry.target, true);
        EXPECT_EQ(forced.exitCode, kExitDone) << forced.err;
        EXPECT_EQ(archival(), entry.archivalAfter);
    }
    WriteFile("pdfs/PPT95.pdf", "notes, not a PDF");
    EXPECT_THAT(convert("pdf", false).err, HasSubstr("is not a PDF"));
}

TEST_F(Convert, PdfAWithAnotherTargetIsAUsageError) {
    const std::string out = PathOf("svg");
    const ProgramRun run = RunPpt95({"convert", "--pdf-a", "--to", "svg", "-o", out, kRealPresentationPath});
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_THAT(run.err, HasSubstr("--pdf-a"));
    // The folder must not even be created: the options are judged before anything is written.
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Convert, AnOutputFolderThatCannotBeWrittenFails) {
    // No folder can be made below a plain file, whoever runs the test. Taking away write
    // permission would not stop a privileged user.
    const std::string blocker = WriteFile("plain-file", "x");
    const ProgramRun run = RunPpt95({"convert", "-o", blocker + "/out", kRealPresentationPath});
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_THAT(run.err, HasSubstr(blocker + "/out"));
}

TEST_F(Convert, AFileThatIsNoPowerPoint95PresentationFailsWithItsReason) {
    const writer::Bytes bytes = writer::PowerPoint97File();
    const std::string path = WriteFile("97.ppt", std::string(bytes.begin(), bytes.end()));
    const ProgramRun run = RunPpt95({"convert", "-o", PathOf("out"), path});
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_THAT(run.err, HasSubstr("ppt95: " + path + ": a PowerPoint 97 or later presentation"));
    // Unlike after a usage error, the output folder exists here but holds nothing, since the input
    // is rejected only once it is read.
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("out")));
}

TEST_F(Convert, WithoutAFolderTheFilesGoIntoTheCurrentOne) {
    // The last argument makes the test's own folder the working directory, so the PDF lands there
    // and not wherever the tests were started.
    const ProgramRun run = RunCommand(kProgramPath, {"convert", "--slides", "1", kRealPresentationPath}, {}, folder_.string());
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder_ / "PPT95.pdf"));
}

}  // namespace
}  // namespace ppt95::testing

#endif
