// The program in a shell pipeline, as people type it: "-" for standard input
// and output, folders searched by content, open slide ranges, names that
// sort, and one-line messages from the option parser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "host/writer/compound_writer.h"
#include "host/writer/odd_files.h"
#include "host/writer/presentation.h"
#include "host/writer/sample_document.h"
#include "tests/cli/program_runner.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using nlohmann::json;

// WriteFile and the program's standard input take strings; the range copy keeps NUL bytes, which a
// C string would cut at.
std::string StringOf(const writer::Bytes &bytes) { return {bytes.begin(), bytes.end()}; }

// The sample deck, its slides repeated until it holds `slides` of them.
std::string DeckOf(size_t slides) {
    writer::DocumentPlan plan = writer::SampleDocument();
    // The copy must be taken before plan.slides is cleared, since the loop fills that same vector
    // from it.
    const std::vector<writer::SlidePlan> sample = plan.slides;
    plan.slides.clear();
    for (size_t index = 0; index < slides; ++index) {
        // The index wraps round the sample: with its three slides, DeckOf(5) takes slides 0, 1, 2,
        // 0, 1. An empty sample would divide by zero.
        plan.slides.push_back(sample[index % sample.size()]);
        // Repeated slides would otherwise carry the identifier of the slide they were copied from.
        // Counting on from 256 keeps them distinct: DeckOf(5) gives 256 to 260.
        plan.slides.back().identifier = static_cast<uint32_t>(256 + index);
    }
    return StringOf(writer::CompoundFileBytes(writer::BuildStreamSet(plan, writer::ByteOrder::kLittle)));
}

// The sample as it stands, with the three slides that the PDF test below counts as pages.
std::string SampleDeck() {
    return StringOf(writer::CompoundFileBytes(writer::BuildStreamSet(writer::SampleDocument(), writer::ByteOrder::kLittle)));
}

// "ppt95 ARGUMENTS" in a shell, for pipes.
ProgramRun RunShell(const std::string &line) { return RunCommand("/bin/sh", {"-c", line}); }

// A closing line break adds no empty line: "a\nb" and "a\nb\n" both give two lines, and an empty
// text gives none. The tests that count messages or records rely on this.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> SlideHeadings(const std::string &text) {
    std::vector<std::string> headings;
    for (const std::string &line : Lines(text)) {
        // Searching backwards from position 0 can match at the start of the line only, so the same
        // words inside a slide's text are not taken for a heading. The headings keep the order of
        // the output.
        if (line.rfind("=== Slide ", 0) == 0) headings.push_back(line);
    }
    return headings;
}

using UnixHabits = ProgramTest;

// cat makes standard input a real pipe, which cannot be rewound or sought in as a file can, so the
// program has to cope with a stream it can read once.
TEST_F(UnixHabits, APresentationOnStandardInputReadsAsTheFileDoes) {
    const std::string deck = WriteFile("deck.ppt", SampleDeck());
    for (const char *format : {"text", "markdown"}) {
        const ProgramRun fromFile = RunPpt95({"text", "--format", format, deck});
        // A pipeline's exit status is that of its last command, here the program. The paths go
        // into the line unquoted and must hold no spaces.
        const ProgramRun piped = RunShell("cat " + deck + " | " + kProgramPath + " text --format " + format + " -");
        EXPECT_EQ(piped.exitCode, kExitDone) << format << piped.err;
        EXPECT_EQ(piped.out, fromFile.out) << format;
        // Two empty outputs would be equal as well, so the comparison above needs this check to
        // mean something.
        ASSERT_FALSE(piped.out.empty());
    }
    const ProgramRun info = RunPpt95({"info", "--json", "-"}, ReadFile(deck));
    ASSERT_EQ(info.exitCode, kExitDone) << info.err;
    json fromFile = json::parse(RunPpt95({"info", "--json", deck}).out);
    json piped = json::parse(info.out);
    EXPECT_EQ(piped["file"], "-");
    // The name is the one field that may differ between the two runs; it is taken out of both so
    // that everything else can be compared at once.
    piped.erase("file");
    fromFile.erase("file");
    EXPECT_EQ(piped, fromFile);
}

TEST_F(UnixHabits, StandardInputThatIsNoPresentationFailsNamingIt) {
    const ProgramRun run = RunPpt95({"text", "-"}, "just some words\n");
    EXPECT_EQ(run.exitCode, kExitFailed);
    EXPECT_THAT(run.err, StartsWith("ppt95: -: "));
    // Standard input can be read once only, so naming it twice is a usage error even though the
    // deck itself is sound, and nothing is printed for the first "-" either.
    const ProgramRun twice = RunPpt95({"text", "-", "-"}, SampleDeck());
    EXPECT_EQ(twice.exitCode, kExitUsage);
    EXPECT_TRUE(twice.out.empty());
}

TEST_F(UnixHabits, FoldersAreSearchedForPresentationsByContent) {
    const std::filesystem::path tree = folder_ / "tree";
    std::filesystem::create_directories(tree / "old" / "deeper");
    const std::string deck = SampleDeck();
    WriteFile("tree/deck.ppt", deck);
    WriteFile("tree/old/deeper/RENAMED", deck);  // a presentation without its extension
    WriteFile("tree/notes.ppt", "not a presentation\n");
    WriteFile("tree/old/other.doc", StringOf(writer::CompoundFileWithoutDocumentStream()));
    // The target is relative to tree/old, so the link leads back to tree. A search that followed
    // it would find the same decks again under old/loop, and the count of lines below would be too
    // high.
    std::filesystem::create_directory_symlink("..", tree / "old" / "loop");
    // The order counts, as the lines are compared one by one: deck.ppt first, then the deeper
    // file. notes.ppt has the right extension and other.doc is a compound file, yet neither
    // belongs here.
    const std::vector<std::string> found = {(tree / "deck.ppt").string(), (tree / "old/deeper/RENAMED").string()};
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"identify", "-r", tree.string()}, {"identify", tree.string()}}) {
        const ProgramRun run = RunPpt95(arguments);
        EXPECT_EQ(run.exitCode, kExitDone) << run.err;
        // Files found in a folder that are no presentations are passed over without a message,
        // unlike one named directly, which fails.
        EXPECT_TRUE(run.err.empty()) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), found.size()) << run.out;
        for (size_t index = 0; index < found.size(); ++index) EXPECT_THAT(lines[index], StartsWith(found[index] + ":"));
    }
    // With no FILE, -r searches the current folder.
    const ProgramRun here = RunCommand(kProgramPath, {"identify", "-r"}, {}, tree.string());
    EXPECT_EQ(Lines(here.out).size(), found.size()) << here.out << here.err;
    // The names found are relative to the current folder and carry no leading "./".
    EXPECT_THAT(here.out, StartsWith("deck.ppt:"));
}

TEST_F(UnixHabits, OpenSlideRangesRunToTheLastSlideOrFromTheFirst) {
    const std::string deck = WriteFile("deck.ppt", DeckOf(5));
    struct Case {
        const char *slides;
        std::vector<std::string> headings;
    };
    const Case cases[] = {
        {"4-", {"=== Slide 4 ===", "=== Slide 5 ==="}},
        {"-2", {"=== Slide 1 ===", "=== Slide 2 ==="}},
        {"5-,-1", {"=== Slide 5 ===", "=== Slide 1 ==="}},
    };
    for (const Case &entry : cases) {
        const ProgramRun run = RunPpt95({"text", std::string("--slides=") + entry.slides, deck});
        EXPECT_EQ(run.exitCode, kExitDone) << entry.slides << run.err;
        EXPECT_EQ(SlideHeadings(run.out), entry.headings) << entry.slides;
    }
    // A range wholly past the end names no slide the deck has: nothing to give.
    const ProgramRun beyond = RunPpt95({"text", "--slides=9-", deck});
    EXPECT_EQ(beyond.exitCode, kExitFailed);
    EXPECT_TRUE(beyond.out.empty()) << beyond.out;
    EXPECT_THAT(beyond.err, HasSubstr("slide 9 was asked for, but the presentation has 5 slides"));
}

TEST_F(UnixHabits, TheOptionParserSpeaksInOneLineNamingTheProgram) {
    struct Case {
        std::vector<std::string> arguments;
        const char *says;
    };
    // No file of these names is made. The mistakes must be found in the arguments alone, so the
    // runs end with kExitUsage and not with the failure of a missing file.
    const Case cases[] = {
        {{"txt", "deck.ppt"}, "ppt95: 'txt' is not a command; did you mean 'text'?"},
        {{"idnetify"}, "did you mean 'identify'?"},
        {{"text", "--no-such-option", "x.ppt"}, "--no-such-option"},
        {{"info", "--format", "xml", "x.ppt"}, "xml"},
        {{"identify", "--json", "--format", "text", "x.ppt"}, "--json"},
#ifdef PPT95_WITH_RENDER
        {{"convert", "--to", "gif", "x.ppt"}, "gif"},
#endif
    };
    for (const Case &entry : cases) {
        const ProgramRun run = RunPpt95(entry.arguments);
        EXPECT_EQ(run.exitCode, kExitUsage) << entry.arguments[0];
        EXPECT_THAT(run.err, StartsWith("ppt95: ")) << run.err;
        EXPECT_THAT(run.err, HasSubstr(entry.says)) << run.err;
        // A single line also rules out a usage text printed after the message.
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(UnixHabits, JobsDefaultToTheCoresAndZeroMeansAll) {
    const std::string deck = WriteFile("deck.ppt", SampleDeck());
    // One job writes the three texts one after another, which makes this the reference: output of
    // parallel jobs that was lost or mixed would differ from it.
    const std::string one = RunPpt95({"text", "-j", "1", deck, deck, deck}).out;
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"text", deck, deck, deck}, {"text", "-j", "0", deck, deck, deck}}) {
        const ProgramRun run = RunPpt95(arguments);
        EXPECT_EQ(run.exitCode, kExitDone) << run.err;
        EXPECT_EQ(run.out, one);
    }
}

TEST_F(UnixHabits, ManyFilesIntoAFolderPrintNothingOnStandardOutput) {
    const std::string first = WriteFile("first.ppt", SampleDeck());
    const std::string second = WriteFile("second.ppt", SampleDeck());
    for (const std::vector<std::string> &command : {std::vector<std::string>{"extract"}, {"text"},
                                                     {"text", "--format", "markdown"}, {"info"}}) {
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {"-o", PathOf("into-" + command.back()), first, second});
        const ProgramRun many = RunPpt95(arguments);
        EXPECT_EQ(many.exitCode, kExitDone) << command.front() << ": " << many.err;
        EXPECT_TRUE(many.out.empty()) << command.front() << ": " << many.out;
    }
    RunPpt95({"extract", "-o", PathOf("pictures"), first, second});
    const ProgramRun verbose = RunPpt95({"extract", "-v", "-o", PathOf("again"), first, second});
    EXPECT_THAT(verbose.err, HasSubstr("ppt95: " + first + ": wrote "));
    EXPECT_TRUE(verbose.out.empty());
    // Into the current folder when no -o is given; one file's outputs are named.
    const ProgramRun here = RunCommand(kProgramPath, {"extract", first}, {}, PathOf("pictures"));
    EXPECT_EQ(here.exitCode, kExitDone) << here.err;
    EXPECT_THAT(here.out, StartsWith("./picture-1."));
    const ProgramRun quiet = RunCommand(kProgramPath, {"extract", "-q", first}, {}, PathOf("pictures"));
    EXPECT_TRUE(quiet.out.empty());
}

#ifdef PPT95_WITH_RENDER
TEST_F(UnixHabits, ConvertToStandardOutputFeedsAPipe) {
    const std::string deck = WriteFile("deck.ppt", SampleDeck());
    const ProgramRun pdf = RunShell(std::string(kProgramPath) + " convert --to pdf -o - " + deck + " | pdfinfo -");
    ASSERT_NE(pdf.exitCode, 127) << "pdfinfo is not installed";
    EXPECT_EQ(pdf.exitCode, kExitDone) << pdf.err;
    EXPECT_THAT(pdf.out, ::testing::MatchesRegex("(.|\n)*Pages: +3\n(.|\n)*"));
    const ProgramRun png = RunPpt95({"convert", "--to", "png", "--slides", "2", "-o", "-", deck});
    EXPECT_EQ(png.exitCode, kExitDone) << png.err;
    EXPECT_THAT(png.out, StartsWith("\x89PNG"));
    // A file per slide does not fit one stream: nothing half-written goes out.
    const ProgramRun several = RunPpt95({"convert", "--to", "png", "-o", "-", deck});
    EXPECT_EQ(several.exitCode, kExitFailed);
    EXPECT_TRUE(several.out.empty());
    EXPECT_THAT(several.err, HasSubstr("--slides"));
    const ProgramRun two = RunPpt95({"convert", "-o", "-", deck, deck});
    EXPECT_EQ(two.exitCode, kExitUsage);
}

// Standard output is written from memory: a temporary folder that cannot be
// made (even by root) changes nothing for any target.
TEST_F(UnixHabits, ConvertToStandardOutputNeedsNoTemporaryFolder) {
    const std::string deck = WriteFile("deck.ppt", SampleDeck());
    const std::string unwritable = "TMPDIR=" + WriteFile("plain-file", "x") + "/tmp";
    const struct {
        const char *target;
        std::string start;  // of the file's bytes
    } cases[] = {{"pdf", "%PDF-"}, {"pdfa", "%PDF-"}, {"png", "\x89PNG"}, {"svg", "<?xml"},
                 {"html", "<!DOCTYPE html>"}, {"pptx", "PK\x03\x04"}, {"odp", "PK\x03\x04"}};
    for (const auto &[target, start] : cases) {
        const ProgramRun run =
            RunCommand("/usr/bin/env", {unwritable, kProgramPath, "convert", "--to", target, "--slides", "2", "-o", "-", deck});
        EXPECT_EQ(run.exitCode, kExitDone) << target << ": " << run.err;
        EXPECT_THAT(run.out, StartsWith(start)) << target;
    }
}

TEST_F(UnixHabits, PerSlideNamesArePaddedToTheDecksWidthSoTheySort) {
    const std::string deck = WriteFile("deck.ppt", DeckOf(11));
    // Of eleven slides, "1,9-" selects 1, 9, 10 and 11, on both sides of the step from one digit
    // to two. Without padding the names would sort as 1, 10, 11, 9.
    const ProgramRun run = RunPpt95({"convert", "--to", "svg", "--slides", "1,9-", "-o", PathOf("out"), deck});
    EXPECT_NE(run.exitCode, kExitFailed) << run.err;
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(PathOf("out"))) names.push_back(entry.path().filename());
    // A directory is listed in no particular order. After sorting, the comparison also shows that
    // no other file was written.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"deck-01.svg", "deck-09.svg", "deck-10.svg", "deck-11.svg"}));
}
#endif

}  // namespace
}  // namespace ppt95::testing
