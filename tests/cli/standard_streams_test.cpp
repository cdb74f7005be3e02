// The program's standard streams stay its own: standard output is the
// output (JSON that parses, whatever the libraries below meant to print),
// a lost write is a failure, lists of files are checked before they are
// trusted, and names that are not UTF-8 can be found again from a report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glib.h>

#include <sstream>

#include "host/writer/compound_writer.h"
#include "host/writer/odd_files.h"
#include "host/writer/presentation.h"
#include "host/writer/property_set_writer.h"
#include "host/writer/sample_document.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

// The range constructor copies NUL bytes too, so binary file contents survive the change into the
// string that WriteFile takes.
std::string StringOf(const writer::Bytes &bytes) { return {bytes.begin(), bytes.end()}; }

// A sound deck whose summary stream holds a section of a format no reader
// knows: libgsf prints the format's bytes as a hex dump on standard output.
writer::Bytes DeckWithAnUnknownPropertySection() {
    constexpr writer::FormatId kUnknownFormat{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                              0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    // The slides stay those of the sample, and just the summary stream is put in. Whatever a
    // command does differently with this deck therefore comes from the property section alone.
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.extraStreams[writer::kSummaryStreamName] =
        writer::PropertySetWriter()
            .Add(writer::PropertySection(kUnknownFormat).String(writer::property_id::kTitle, "lost"))
            .Build();
    return writer::CompoundFileBytes(writer::BuildStreamSet(plan, writer::ByteOrder::kLittle));
}

// The summary stream with a byte string whose stated length runs some two
// gigabytes past its section: libgsf drops it with a failed check it logs.
writer::Bytes DeckWithADamagedPropertySet() {
    // After the type come three zero bytes and the length, low byte first: 6, 0, 0, 0x7A is
    // 0x7A000006, or 2046820358. A 6 alone would be right for "ppt95" and its closing NUL; the
    // 0x7A in the top byte is the damage. The last two zeros fill the value up to sixteen bytes.
    const writer::Bytes overlong = {writer::kTypeByteString, 0, 0, 0, 6, 0, 0, 0x7A, 'p', 'p', 't', '9', '5', 0, 0, 0};
    writer::DocumentPlan plan = writer::SampleDocument();
    plan.extraStreams[writer::kSummaryStreamName] =
        writer::PropertySetWriter()
            .Add(writer::PropertySection::Summary().CodePage(1252).Value(writer::property_id::kTitle, overlong))
            .Build();
    return writer::CompoundFileBytes(writer::BuildStreamSet(plan, writer::ByteOrder::kLittle));
}

// Every line of `out` parses as JSON.
void ExpectJsonLines(const std::string &out, const std::string &command) {
    // Without this check an empty output would pass, as the loop below would have no line to look
    // at. The ASSERT leaves this helper only; the calling test goes on.
    ASSERT_FALSE(out.empty()) << command;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // accept answers with a bool where parse would throw, so a bad line is printed together
        // with its command. An empty line is refused as well.
        EXPECT_TRUE(json::accept(line)) << command << ": " << line;
    }
}

using StandardStreams = ProgramTest;

// A section of an unknown format is no damage worth a warning: the runs must end with kExitDone
// and an empty standard error. This is the counterpart of the next test, where the same stream is
// damaged and the file ends with a warning.
TEST_F(StandardStreams, WhatLibrariesPrintAboutADamagedPropertySetStaysOffBothStreams) {
    const std::string path = WriteFile("unknown-section.ppt", StringOf(DeckWithAnUnknownPropertySection()));
    const std::vector<std::vector<std::string>> commands = {
        {"info", "--json", path},
        {"text", "--format", "json", path},
        {"identify", "--report", "jsonl", path},
        {"text", "--report", "jsonl", path},
        {"info", "--report", "jsonl", path},
    };
    for (const std::vector<std::string> &arguments : commands) {
        const std::string command = arguments[0] + " " + arguments[1];
        const ProgramRun run = RunPpt95(arguments);
        EXPECT_EQ(run.exitCode, kExitDone) << command << ": " << run.err;
        // A hex dump printed before, between or after the records would make a line that is not
        // JSON, which is how stray output on this stream is caught.
        ExpectJsonLines(run.out, command);
        EXPECT_EQ(run.err, "") << command;
    }
}

// What the library only logs about a damaged set still reaches the account of
// the file: done with a warning that names it, never plain done.
TEST_F(StandardStreams, ADamagedPropertySetThatTheLibraryOnlyLogsEndsTheFileWithAWarning) {
    // The damage lies in the summary stream alone, so the commands still deliver their output and
    // end with kExitWarnings, not kExitFailed. The message has to begin with the path, so that a
    // run over many files shows which one is meant.
    const std::string path = WriteFile("damaged-set.ppt", StringOf(DeckWithADamagedPropertySet()));
    for (const std::vector<std::string> &arguments :
         std::vector<std::vector<std::string>>{{"info", "--json", path}, {"text", path}}) {
        const ProgramRun run = RunPpt95(arguments);
        EXPECT_EQ(run.exitCode, kExitWarnings) << arguments[0] << ": " << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr(path + ": warning: the document properties are damaged")) << arguments[0];
    }
    const ProgramRun report = RunPpt95({"text", "--report", "jsonl", path});
    // One file gives one record, so the whole output must parse as a single document; a second
    // record would be refused here. The check comes first because parse throws on bad input.
    ASSERT_TRUE(json::accept(report.out)) << report.out;
    // On this temporary, which is not const, a missing key yields null instead of an error, so a
    // record without the warning fails the comparison.
    EXPECT_EQ(json::parse(report.out)["warnings"]["damagedProperties"], true);
}

// Writes to /dev/full fail as on a full disk. Short output may sit in a buffer until it is
// flushed, so the failure can surface as late as the program's end; the help texts are in the list
// because they are short and come from the option parser.
TEST_F(StandardStreams, OutputThatCannotBeWrittenFailsEveryKindOfCommand) {
    const std::vector<std::string> commands = {
        "trace " + std::string(kRealPresentationPath),
        "text --format json " + std::string(kRealPresentationPath),
        "info " + std::string(kRealPresentationPath),
        "--help",
        "text --help",
    };
    for (const std::string &arguments : commands) {
        // The redirection needs a shell, so the command is one unquoted string: the program path
        // and the presentation path must hold no spaces or shell characters.
        const ProgramRun run = RunCommand("/bin/sh", {"-c", std::string(kProgramPath) + " " + arguments + " > /dev/full"});
        EXPECT_EQ(run.exitCode, kExitFailed) << arguments;
        EXPECT_THAT(run.err, HasSubstr("ppt95: cannot write to standard output")) << arguments;
        // One newline means one message for the lost output, however many writes failed.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
    }
}

TEST_F(StandardStreams, ListsOfFilesThatAreNoListsAreRefusedNamingTheList) {
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        std::string input;
        int exitCode;
        const char *reason;
    };
    const std::string real = kRealPresentationPath;
    // The two /dev/zero cases never reach an end by themselves. Without -0 the first NUL must stop
    // the reading, since no line break ever comes; with -0 each NUL ends an empty name, so a limit
    // on the list has to stop it. The 5000 letters pass the 4096 allowed for one name within the
    // first entry. Lists that cannot be what the options say are usage errors, the others plain
    // failures.
    const std::vector<Case> cases = {
        {"names ending with NUL, without -0", {"--files-from", "-"}, real + '\0' + real + '\0', kExitUsage,
         "the list of files from standard input holds NUL bytes: for names that end with NUL (find -print0), give -0"},
        {"bytes without end", {"--files-from", "/dev/zero"}, "", kExitUsage, "the list of files /dev/zero holds NUL bytes"},
        {"empty names without end", {"-0", "--files-from", "/dev/zero"}, "", kExitFailed,
         "the list of files /dev/zero is longer than"},
        {"one endless name", {"--files-from", "-"}, std::string(5000, 'a'), kExitFailed,
         "the list of files from standard input holds a name longer than 4096 bytes (entry 1)"},
        {"a folder", {"--files-from", "/"}, "", kExitFailed, "cannot read the list of files /"},
    };
    for (const Case &entry : cases) {
        std::vector<std::string> arguments = {"identify"};
        arguments.insert(arguments.end(), entry.arguments.begin(), entry.arguments.end());
        const ProgramRun run = RunPpt95(arguments, entry.input);
        EXPECT_EQ(run.exitCode, entry.exitCode) << entry.name << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(entry.reason)) << entry.name;
        // The first case names a real presentation twice, so an empty output shows that the list
        // was refused before a file in it was identified.
        EXPECT_EQ(run.out, "") << entry.name;
    }
}

// The line break inside the file name is the point: a list with one name per line would split it
// into two names that do not exist.
TEST_F(StandardStreams, AListOfNamesEndingWithNulIsReadWithMinusZero) {
    const std::string path = WriteFile("line\nbreak.ppt", StringOf(writer::SoundPowerPoint95File()));
    // The sum starts with a std::string and adds '\0' as a single character, so both NULs reach
    // the program's input.
    const ProgramRun run =
        RunPpt95({"identify", "-0", "--files-from", "-", "--report", "jsonl"}, path + '\0' + kRealPresentationPath + '\0');
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    // JSON writes the line break in the name as an escape, so each record still fills one line,
    // and the two come in the order of the list.
    std::istringstream lines(run.out);
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(json::parse(first)["file"], path);
    EXPECT_EQ(json::parse(second)["file"], kRealPresentationPath);
}

// GLib hands over a new string that the caller must release with g_free, hence the copy into
// `text` first.
std::string Base64(const std::string &bytes) {
    gchar *encoded = g_base64_encode(reinterpret_cast<const guchar *>(bytes.data()), bytes.size());
    std::string text = encoded;
    g_free(encoded);
    return text;
}

// JSON strings hold Unicode, so the lone byte E4 is shown as U+FFFD. Different names can look
// alike after that, so a second field, the name's key with "Bytes" added, carries the Base64 of
// the whole path as it was given.
TEST_F(StandardStreams, ANameThatIsNotUtf8CanBeFoundAgainFromEveryJsonOutput) {
    // "Präsentation" as Windows-1252 stores it.
    const std::string path = WriteFile("Pr\xE4sentation.ppt", StringOf(writer::SoundPowerPoint95File()));
    const std::string out = PathOf("out");
    struct Case {
        std::vector<std::string> arguments;
        const char *field;
    };
    const std::vector<Case> cases = {
        {{"info", "--json", path}, "file"},
        {{"text", "--format", "json", path}, "file"},
        {{"identify", "--json", path}, "file"},
        {{"text", "--report", "jsonl", path}, "file"},
        {{"text", "-o", out, "--report", "jsonl", path}, "file"},
        {{"identify", "--report", "jsonl", path}, "file"},
    };
    for (const Case &entry : cases) {
        const std::string command = entry.arguments[0] + " " + entry.arguments[1];
        const ProgramRun run = RunPpt95(entry.arguments);
        ASSERT_EQ(run.exitCode, kExitDone) << command << ": " << run.err;
        const json record = json::parse(run.out);
        const std::string field = entry.field;
        EXPECT_EQ(record[field], PathOf("Pr\uFFFDsentation.ppt")) << command;
        EXPECT_EQ(record[field + "Bytes"], Base64(path)) << command;
        // Right after the name, for a reader of the line.
        auto key = record.begin();
        while (key != record.end() && key.key() != field) ++key;
        ASSERT_NE(key, record.end());
        EXPECT_EQ((++key).key(), field + "Bytes") << command;
    }
    // The fifth case above has already written into this folder, so this run meets its own earlier
    // output there.
    const ProgramRun written = RunPpt95({"text", "-o", out, "--report", "jsonl", path});
    const json record = json::parse(written.out);
    ASSERT_EQ(record["outputs"].size(), 1u);
    // The output is named after the input with the byte E4 kept, not with its replacement; the
    // expected Base64 therefore covers the original byte.
    EXPECT_EQ(record["outputsBytes"], json::array({Base64(out + "/Pr\xE4sentation.txt")}));
}

// Here the same letter is stored as the two bytes C3 A4, which is valid UTF-8: the name goes into
// JSON unchanged, and neither the input nor the output name needs a Bytes field.
TEST_F(StandardStreams, AUtf8NameHasNoBytesField) {
    const std::string path = WriteFile("Pr\u00E4sentation.ppt", StringOf(writer::SoundPowerPoint95File()));
    const json record = json::parse(RunPpt95({"text", "-o", PathOf("out"), "--report", "jsonl", path}).out);
    EXPECT_EQ(record["file"], path);
    EXPECT_FALSE(record.contains("fileBytes"));
    EXPECT_FALSE(record.contains("outputsBytes"));
}

#ifdef PPT95_WITH_RENDER
TEST_F(StandardStreams, AResolutionThatCannotBeDrawnIsAUsageError) {
    // "nan" compares false with any bound, so a check that merely asks whether the value is too
    // small or too large would let it pass. "1e400" is beyond the range of a double, and 9.99 and
    // 1200.5 are ordinary numbers that are refused all the same.
    for (const char *dpi : {"nan", "inf", "-inf", "0", "-1", "9.99", "1200.5", "3000", "1e400", "abc", ""}) {
        const ProgramRun run = RunPpt95({"convert", "--to", "png", "--dpi", dpi, "-o", PathOf("out"), kRealPresentationPath});
        EXPECT_EQ(run.exitCode, kExitUsage) << dpi << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr("--dpi")) << dpi;
        // The option is judged before anything is written. The folder is shared by all the values,
        // so one that created it would make the later ones fail here too.
        EXPECT_FALSE(std::filesystem::exists(PathOf("out"))) << dpi;
    }
}
#endif

}  // namespace
}  // namespace ppt95::testing
