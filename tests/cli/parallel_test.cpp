// Many files at once: GNU parallel driving ppt95 unchanged over a folder of
// presentations, as it would across machines (each job one file, the merged
// report one JSON line per file), and ppt95's own workers drawing decks of
// many scripts on every core.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <sstream>
#include <thread>

#include "host/writer/compound_writer.h"
#include "host/writer/odd_files.h"
#include "host/writer/script_decks.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using nlohmann::json;

using GnuParallel = ProgramTest;

// Builds a folder of six real decks and one text file, lets GNU parallel start one program per
// file, and checks the merged standard output against the folder. The expected exit code of 1
// comes from the text file, the one job that fails. Records are gathered by path first and
// compared afterwards, since jobs may finish in any order.
TEST_F(GnuParallel, MergedReportHasOneRecordPerFileWithItsOutputs) {
    const std::filesystem::path decks = folder_ / "decks";
    std::filesystem::create_directories(decks);
    constexpr int kCopies = 6;
    for (int index = 1; index <= kCopies; ++index) {
        std::filesystem::copy_file(kRealPresentationPath, decks / ("deck-" + std::to_string(index) + ".ppt"));
    }
    const writer::Bytes text = writer::TextFile();
    std::ofstream(decks / "notes.ppt", std::ios::binary).write(reinterpret_cast<const char *>(text.data()),
                                                                 static_cast<std::streamsize>(text.size()));
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(decks)) files.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting makes the command line the same on each run.
    std::sort(files.begin(), files.end());

    const std::string out = (folder_ / "out").string();
    // The program's own arguments are a template: {} is replaced by one path from the list after
    // ::: in each job, so the seven files make seven jobs, four at a time.
    std::vector<std::string> arguments = {"--will-cite", "-j", "4", kProgramPath, "text", "-o",
                                          out,           "--report", "jsonl", "{}", ":::"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramRun run = RunCommand("parallel", arguments);
    // RunCommand's child exits with 127 when the program cannot be executed, which tells a missing
    // tool from failed jobs.
    ASSERT_NE(run.exitCode, 127) << "GNU parallel is not installed";
    // parallel exits with the number of jobs that failed.
    EXPECT_EQ(run.exitCode, 1) << run.err;

    std::map<std::string, json> records;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const json record = json::parse(line);
        records[record["file"]] = record;
    }
    // Seven files need seven different paths in the map; a lost record, or two under one path,
    // changes the size.
    ASSERT_EQ(records.size(), files.size()) << run.out;
    for (const std::string &file : files) {
        ASSERT_EQ(records.count(file), 1u) << file;
        const json &record = records[file];
        if (file == (decks / "notes.ppt").string()) {
            EXPECT_EQ(record["status"], "failed");
            EXPECT_EQ(record["failure"], "not-compound-file");
            continue;
        }
        EXPECT_EQ(record["status"], "done") << file;
        EXPECT_EQ(record["slideCount"], 42) << file;
        // The jobs share one output folder but each deck has its own stem: deck-3.ppt gives
        // deck-3.txt.
        const std::string output = out + "/" + std::filesystem::path(file).stem().string() + ".txt";
        EXPECT_EQ(record["outputs"], json({output}));
        EXPECT_TRUE(std::filesystem::exists(output));
    }
}

}  // namespace
}  // namespace ppt95::testing

namespace ppt95::testing {
namespace {

// Text that needs many faces and their fallbacks, drawn on every core at once,
// to every target, as many rounds as it takes to meet the faults of sharing
// fonts between workers.
class ParallelDrawing : public ProgramTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(ParallelDrawing, DecksOfManyScriptsOnEveryCoreEndWell) {
#ifdef PPT95_SANITIZED
    constexpr int kCopies = 1;
    constexpr int kRounds = 1;
#else
    constexpr int kCopies = 2;
    constexpr int kRounds = 2;
#endif
    std::vector<std::string> files;
    for (const writer::ScriptMix &mix : writer::kScriptMixes) {
        for (int copy = 1; copy <= kCopies; ++copy) {
            const std::string path = PathOf(std::string(mix.name) + "-" + std::to_string(copy) + ".ppt");
            writer::SaveCompoundFile(path, writer::BuildStreamSet(writer::ScriptMixDeck(mix), writer::ByteOrder::kLittle));
            files.push_back(path);
        }
    }
    files.push_back(kRealPresentationPath);
    const std::string jobs = std::to_string(std::max(2u, std::thread::hardware_concurrency()));
    for (int round = 0; round < kRounds; ++round) {
        const std::string out = PathOf("out-" + std::to_string(round));
        std::vector<std::string> arguments = {"convert", "-j", jobs, "--to", GetParam(), "-o", out, "--report", "jsonl"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const ProgramRun run = RunPpt95(arguments);
        ASSERT_THAT(run.exitCode, ::testing::AnyOf(kExitDone, kExitWarnings)) << run.err;
        std::istringstream lines(run.out);
        size_t reported = 0;
        for (std::string line; std::getline(lines, line); ++reported) {
            const json record = json::parse(line);
            EXPECT_NE(record["status"], "failed") << line;
            EXPECT_FALSE(record["outputs"].empty()) << line;
        }
        EXPECT_EQ(reported, files.size());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, ParallelDrawing,
                         ::testing::Values("pdf", "png", "svg", "html", "pdfa", "pptx", "odp"));

}  // namespace
}  // namespace ppt95::testing
