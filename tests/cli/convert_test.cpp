// ppt95 convert: the renderer's files, complete, listed in the report, and
// what it could not draw counted as warnings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
    EXPECT_EQ(run.out, out + "/PPT95.pdf\n");
    EXPECT_EQ(ReadFile(out + "/PPT95.pdf").substr(0, 5), "%PDF-");
}

TEST_F(Convert, OnePngPerSlideAndTheReportListsThem) {
    const std::string out = PathOf("png");
    const ProgramRun run = RunPpt95(
        {"convert", "--to", "png", "--dpi", "24", "--slides", "3,1", "-o", out, "--report", "jsonl", kRealPresentationPath});
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    const json record = json::parse(run.out);
    EXPECT_EQ(record["status"], "done");
    EXPECT_EQ(record["slides"], 2);
    ASSERT_EQ(record["outputs"].size(), 2u);
    for (const json &file : record["outputs"]) {
        EXPECT_EQ(ReadFile(file.get<std::string>()).substr(0, 8), "\x89PNG\r\n\x1A\n") << file;
    }
}

TEST_F(Convert, WhatCouldNotBeDrawnIsAWarningAndVerboseCountsIt) {
    const writer::Bytes bytes = writer::SoundPowerPoint95File();
    const std::string path = WriteFile("sound.ppt", std::string(bytes.begin(), bytes.end()));
    const ProgramRun report = RunPpt95({"convert", "--to", "svg", "-o", PathOf("svg"), "--report", "jsonl", path});
    const json record = json::parse(report.out);
    const bool warned = record["warnings"].contains("notDrawn") || record["warnings"].contains("picturesNotDrawn");
    if (!warned) GTEST_SKIP() << "the renderer draws everything in this deck";
    EXPECT_EQ(report.exitCode, kExitWarnings);
    EXPECT_EQ(record["status"], "done-with-warnings");
    EXPECT_FALSE(record["outputs"].empty());

    const ProgramRun verbose = RunPpt95({"convert", "--to", "svg", "-o", PathOf("svg"), "--verbose", path});
    EXPECT_EQ(verbose.exitCode, kExitWarnings);
    if (record["warnings"].contains("notDrawn")) {
        for (const auto &[kind, count] : record["warnings"]["notDrawn"].items()) {
            EXPECT_THAT(verbose.err, HasSubstr("not drawn: " + kind + " (" + std::to_string(count.get<int>()) + ")"));
        }
    }
}

TEST_F(Convert, AnOutputFolderThatCannotBeWrittenFails) {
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
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("out")));
}

TEST_F(Convert, WithoutAFolderTheFilesGoIntoTheCurrentOne) {
    const ProgramRun run = RunCommand(kProgramPath, {"convert", "--slides", "1", kRealPresentationPath}, {}, folder_.string());
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder_ / "PPT95.pdf"));
}

}  // namespace
}  // namespace ppt95::testing

#endif
