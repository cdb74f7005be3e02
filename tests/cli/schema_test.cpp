// Every JSON the program writes, checked against the published schema by a
// validator of its own (python3-jsonschema): each command and format over
// the real presentation, its big-endian twin, the demo deck, damaged copies,
// files that are no presentation, standard input and a name that is not
// UTF-8; and the counts a report gives are the ones it read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "host/writer/odd_files.h"
#include "tests/cli/program_runner.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using nlohmann::json;

Bytes DemoBytes() {
    writer::StreamSet streams = writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle);
    for (auto &[name, bytes] : writer::DemoPropertyStreams()) streams[name] = bytes;
    return writer::CompoundFileBytes(streams);
}

Bytes RealBytes() {
    std::ifstream in(kRealPresentationPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Fixture {
    const char *name;
    Bytes (*make)();
};

// Presentations whole and damaged, and files that are none, so that every
// record a run can give appears: done, with warnings, failed.
const Fixture kFixtures[] = {
    {"demo.ppt", DemoBytes},
    {"d\xE9mo-1252.ppt", DemoBytes},  // a name in Windows-1252, not UTF-8
    {"overwritten.ppt", [] { return Overwritten(RealBytes(), 1200000, 64); }},
    {"damaged-slide.ppt", writer::DamagedSlideFile},
    {"long-atom.ppt", DemoWithLongObjectAtom},
    {"cut-short.ppt", [] { return CutAt(RealBytes(), 700000); }},
    {"sound-big-endian.ppt", [] { return writer::SoundPowerPoint95File(writer::ByteOrder::kBig); }},
    {"dual.ppt", writer::DualStorageFile},
    {"ppt97.ppt", writer::PowerPoint97File},
    {"encrypted.ppt", writer::EncryptedPowerPoint97File},
    {"ppt4.ppt", writer::PowerPoint4File},
    {"word.doc", writer::WordCompoundFile},
    {"deck.pptx", writer::OoxmlPresentationFile},
    {"notes.txt", writer::TextFile},
    {"empty.ppt", writer::EmptyFile},
};

class JsonSchema : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        files_ = {kRealPresentationPath};
        const std::string twin = PathOf("real-big-endian.ppt");
        ASSERT_TRUE(SaveBigEndianTwin(twin));
        files_.push_back(twin);
        for (const Fixture &fixture : kFixtures) {
            const Bytes bytes = fixture.make();
            files_.push_back(WriteFile(fixture.name, std::string(bytes.begin(), bytes.end())));
        }
        files_.push_back(PathOf("missing.ppt"));
    }

    // Runs ppt95 over every file and keeps its standard output as `kind`.
    void Collect(const std::string &kind, std::vector<std::string> arguments, const std::string &input = {}) {
        if (input.empty()) arguments.insert(arguments.end(), files_.begin(), files_.end());
        const ProgramRun run = RunPpt95(arguments, input);
        EXPECT_NE(run.exitCode, kExitUsage) << run.err;
        EXPECT_FALSE(run.out.empty()) << arguments[0];
        std::ofstream(PathOf(kind + ".jsonl"), std::ios::app) << run.out;
    }

    // Every line of what was kept as `kind` against the schema's definition of it.
    void ExpectValid(const std::string &kind) {
        const ProgramRun run = RunCommand(PPT95_PYTHON3, {PPT95_SCHEMA_VALIDATOR, PPT95_SCHEMA, kind, PathOf(kind + ".jsonl")});
        EXPECT_EQ(run.exitCode, 0) << kind << ":\n" << run.out << run.err;
    }

    std::vector<std::string> files_;
};

TEST_F(JsonSchema, EveryDocumentAndReportLineOfEveryCommandIsValid) {
    const std::string out = PathOf("out");
    const Bytes realBytes = RealBytes();
    const std::string real(realBytes.begin(), realBytes.end());
    Collect("text", {"text", "--format", "json", "-j", "3"});
    Collect("text", {"text", "--json", "--slides", "5,2-3,40-"});
    Collect("text", {"text", "--json", "-"}, real);
    Collect("info", {"info", "--json", "-j", "3"});
    Collect("info", {"info", "--format", "json", "-"}, real);
    Collect("identify", {"identify", "--json"});
    Collect("identify", {"identify", "--format", "json", "-"}, real);
    for (const char *format : {"text", "markdown", "json"}) {
        Collect("report", {"text", "--format", format, "-o", out + "-" + format, "--report", "jsonl", "-j", "3"});
    }
    Collect("report", {"text", "--slides", "2,99", "--report", "jsonl"});
    Collect("report", {"info", "--report", "jsonl"});
    Collect("report", {"info", "--json", "-o", out + "-info", "--report", "jsonl"});
    Collect("report", {"identify", "--report", "jsonl"});
    Collect("report", {"extract", "-o", out + "-pictures", "--report", "jsonl", "-j", "3"});
    Collect("report", {"text", "--report", "jsonl", "-"}, real);
#ifdef PPT95_WITH_RENDER
    Collect("report", {"extract", "--to", "png", "-o", out + "-png", "--report", "jsonl", "-j", "3"});
    Collect("report", {"convert", "--to", "svg", "--slides", "1-2", "-o", out + "-svg", "--report", "jsonl", "-j", "3"});
#endif
    for (const char *kind : {"text", "info", "identify", "report"}) ExpectValid(kind);
}

// The validator is worth its verdict only if it refuses what breaks the shape.
TEST_F(JsonSchema, TheValidatorRefusesTheFormerShape) {
    const std::vector<std::pair<const char *, const char *>> faults = {
        {"text", R"({"file": "a.ppt", "slides": [{"number": 1, "title": "", "text": "", "paragraphs": ["x"]}], "words": 0})"},
        {"info", R"({"schemaVersion": 1, "file": "a.ppt", "properties": {"last author": {"type": "text", "value": "x"}}})"},
        {"report", R"({"schemaVersion": 1, "path": "a.ppt", "identification": null, "status": "done", "slides": 0,
                       "words": 0, "warnings": {"damagedSlides": [], "unreadablePictures": 0, "unconvertedCharacters": 0},
                       "outputs": []})"},
        {"identify", R"({"file": "a.ppt", "schemaVersion": 1, "kind": "powerpoint95", "name": "PowerPoint 95"})"},
    };
    for (const auto &[kind, document] : faults) {
        std::ofstream(PathOf(std::string(kind) + ".jsonl")) << json::parse(document).dump() << "\n";
        const ProgramRun run =
            RunCommand(PPT95_PYTHON3, {PPT95_SCHEMA_VALIDATOR, PPT95_SCHEMA, kind, PathOf(std::string(kind) + ".jsonl")});
        EXPECT_EQ(run.exitCode, 1) << kind << ": " << run.out << run.err;
    }
}

// A report gives the counts it read and leaves out those it did not, never a false zero.
TEST_F(JsonSchema, TheReportCountsOnlyWhatItRead) {
    const json text = json::parse(RunPpt95({"text", "--json", kRealPresentationPath}).out);
    const json read = json::parse(RunPpt95({"text", "--report", "jsonl", kRealPresentationPath}).out);
    const json identified = json::parse(RunPpt95({"identify", "--report", "jsonl", kRealPresentationPath}).out);
    const json failed = json::parse(RunPpt95({"text", "--report", "jsonl", PathOf("missing.ppt")}).out);
    EXPECT_EQ(read["words"], text["words"]);
    EXPECT_GT(read["words"].get<int>(), 1000);
    EXPECT_EQ(read["slideCount"], text["slideCount"]);
    EXPECT_EQ(identified["slideCount"], text["slideCount"]);  // the identification counts the slide list
    EXPECT_FALSE(identified.contains("words"));                // identify reads no text
    EXPECT_FALSE(failed.contains("words"));
    EXPECT_FALSE(failed.contains("slideCount"));
    int words = 0;
    for (const json &slide : text["slides"]) words += slide["words"].get<int>();
    EXPECT_EQ(words, text["words"]);
}

}  // namespace
}  // namespace ppt95::testing
