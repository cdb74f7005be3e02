// ppt95 over the real presentation, as a person runs it: the text against
// the copy PowerPoint saved beside the slides, in both byte orders; the
// Markdown headings and lists; the properties; the pictures; a chosen set
// of slides; and several files at once.
#include <iconv.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <sstream>

#include "host/compound_file.h"
#include "host/writer/byte_order.h"
#include "host/writer/compound_writer.h"
#include "host/writer/odd_files.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

constexpr int kRealSlideCount = 42;

// Turns the single-byte text of the saved copy into UTF-8, the encoding of the program's output,
// so that the two can be compared as strings.
std::string FromWindows1252(const std::vector<uint8_t> &bytes) {
    iconv_t converter = ::iconv_open("UTF-8", "WINDOWS-1252");
    std::string in(bytes.begin(), bytes.end());
    // Four bytes for each byte of input are more than enough, since a character of this code page
    // takes at most three in UTF-8.
    std::string out(in.size() * 4, '\0');
    char *from = in.data();
    size_t fromLeft = in.size();
    char *to = out.data();
    size_t toLeft = out.size();
    ::iconv(converter, &from, &fromLeft, &to, &toLeft);
    ::iconv_close(converter);
    // iconv counts toLeft down to the room it did not use. Ten plain letters get 40 bytes, leave
    // 30 and so give a string of 10.
    out.resize(out.size() - toLeft);
    return out;
}

// Going byte by byte is right for UTF-8 too, as no byte of a multi-byte character equals one of
// these separators. Runs of separators give no empty words, and a no-break space stays inside its
// word.
std::vector<std::string> WordsOf(const std::string &text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it when the text ends without one.
    if (!word.empty()) words.push_back(word);
    return words;
}

// The copy keeps the codes of the text in symbol fonts; the text shows the
// characters they stand for: a ZapfDingbats arrow and a Symbol identity sign.
std::vector<std::string> AsShown(std::vector<std::string> savedWords) {
    const std::map<std::string, std::string> shownAs = {{"\u00D4", "\u2794"}, {"\u00BA", "\u2261"}};
    int replaced = 0;
    for (std::string &word : savedWords) {
        // Only a word that consists of the symbol alone is replaced; the same character inside a
        // longer word stays as it is.
        if (const auto found = shownAs.find(word); found != shownAs.end()) {
            word = found->second;
            ++replaced;
        }
    }
    // The total has to be two. Fewer means that a symbol was not found, more that one of the codes
    // also stands as a word somewhere else.
    EXPECT_EQ(replaced, static_cast<int>(shownAs.size())) << "each symbol stands once in the copy";
    return savedWords;
}

// The start takes 10 characters and the end 4, so more than 14 means there is something between
// them: "=== Slide 2 ===" has 15. Without the length test "=== Slide ===" would pass, its one
// space counted for both the start and the end.
bool IsPlainHeading(const std::string &line) {
    return line.rfind("=== Slide ", 0) == 0 && line.size() > 14 && line.compare(line.size() - 4, 4, " ===") == 0;
}

// Leading spaces are allowed, so nested items count as well. A blank line has no first character
// to look at, and a "- " with nothing after it is no item.
bool IsListItem(const std::string &line) {
    const size_t start = line.find_first_not_of(' ');
    return start != std::string::npos && line.compare(start, 2, "- ") == 0 && line.size() > start + 2;
}

class RealPresentation : public ProgramTest {
protected:
    // Runs the text command on one file and parses what it prints. The parse takes exactly one
    // JSON value, so this does not suit several files. The exit code is checked with EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    static json TextJson(const std::vector<std::string> &extra, const std::string &file = kRealPresentationPath) {
        std::vector<std::string> arguments = {"text", "--format", "json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(file);
        const ProgramRun run = RunPpt95(arguments);
        EXPECT_EQ(run.exitCode, kExitDone) << run.err;
        return json::parse(run.out);
    }

    // copy_file throws when the target exists, so each name can be used once in a test.
    std::string Copy(const std::string &name) const {
        const std::string path = PathOf(name);
        std::filesystem::copy_file(kRealPresentationPath, path);
        return path;
    }
};

// The parameter is true for the big-endian twin of the presentation and false for the file as it
// is.
class RealPresentationByteOrder : public RealPresentation, public ::testing::WithParamInterface<bool> {};

// Every slide's words follow each other in the saved text copy, slide after
// slide, and nothing of it is left over.
TEST_P(RealPresentationByteOrder, TextCarriesTheSavedTextCopyWordForWordSlideBySlide) {
    std::string file = kRealPresentationPath;
    if (GetParam()) {
        file = PathOf("big-endian.ppt");
        ASSERT_TRUE(SaveBigEndianTwin(file));
    }
    // The order matters: the bytes become UTF-8 first, then words, and only then can the two
    // symbols be found as whole words.
    const std::vector<std::string> saved = AsShown(WordsOf(FromWindows1252(RealPresentationStream("Text_Content"))));
    const json text = TextJson({}, file);
    ASSERT_EQ(text["slides"].size(), static_cast<size_t>(kRealSlideCount));
    // The number of saved words already matched by earlier slides. At 10, a slide of 5 words is
    // compared with saved words 10 to 14, and the next slide starts at 15.
    size_t position = 0;
    for (const json &slide : text["slides"]) {
        const std::vector<std::string> words = WordsOf(slide["text"].get<std::string>());
        // Has to stop the test, because the range taken below would otherwise run past the end of
        // the saved words.
        ASSERT_LE(position + words.size(), saved.size()) << "slide " << slide["number"];
        const std::vector<std::string> expected(saved.begin() + static_cast<long>(position),
                                                saved.begin() + static_cast<long>(position + words.size()));
        // Stops at the first slide that differs; after a missing or extra word all later slides
        // would be compared at the wrong place.
        ASSERT_EQ(words, expected) << "slide " << slide["number"];
        position += words.size();
    }
    EXPECT_EQ(position, saved.size());

    // The plain text carries the same words under its headings.
    const ProgramRun plain = RunPpt95({"text", file});
    ASSERT_EQ(plain.exitCode, kExitDone) << plain.err;
    std::string body;
    std::istringstream lines(plain.out);
    int headings = 0;
    for (std::string line; std::getline(lines, line);) {
        if (IsPlainHeading(line)) {
            ++headings;
        } else {
            // getline takes the line break away. It is put back so that the last word of one line
            // does not join the first of the next.
            body += line + "\n";
        }
    }
    EXPECT_EQ(headings, kRealSlideCount);
    EXPECT_EQ(WordsOf(body), saved);
}

// The names take the place of the indexes 0 and 1 in the test names, so a failure says which byte
// order it belongs to.
INSTANTIATE_TEST_SUITE_P(Cli, RealPresentationByteOrder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &param) {
                             return param.param ? "BigEndian" : "LittleEndian";
                         });

TEST_F(RealPresentation, MarkdownHasAHeadingWithItsTitlePerSlideAndTheBulletsAsListItems) {
    const ProgramRun run = RunPpt95({"text", "--format", "markdown", kRealPresentationPath});
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    const json text = TextJson({});
    std::vector<std::string> headings;
    std::istringstream lines(run.out);
    int listItems = 0;
    for (std::string line; std::getline(lines, line);) {
        // The space after the two signs keeps out headings of a deeper level, which start with
        // "###".
        if (line.rfind("## ", 0) == 0) headings.push_back(line);
        if (IsListItem(line)) ++listItems;
    }
    // Has to hold before the loop, which takes headings[number - 1] without a check of its own.
    ASSERT_EQ(headings.size(), static_cast<size_t>(kRealSlideCount));
    // Two slides hold pictures only, one diagram has no title of its own.
    const std::set<int> untitled = {24, 27, 41};
    for (int number = 1; number <= kRealSlideCount; ++number) {
        const std::string title = text["slides"][number - 1]["title"];
        const std::string heading = "## Slide " + std::to_string(number);
        // Tests both directions: the three listed slides must have no title, and all others must
        // have one.
        EXPECT_EQ(title.empty(), untitled.count(number) == 1) << "slide " << number;
        if (title.empty()) {
            // An untitled slide gets the bare heading, with no colon left hanging after the
            // number.
            EXPECT_EQ(headings[number - 1], heading);
        } else {
            EXPECT_THAT(headings[number - 1], ::testing::StartsWith(heading + ": "));
        }
    }
    EXPECT_EQ(headings[0], "## Slide 1: XML, HTML and All That");
    EXPECT_THAT(run.out, HasSubstr("## Slide 2: Overview\n"));
    EXPECT_THAT(run.out, HasSubstr("\n- *The birth of HTML*\n"));  // in italics, as the slide has it
    EXPECT_THAT(run.out, HasSubstr("\n- Why HTML was not enough\n"));
    EXPECT_GT(listItems, kRealSlideCount);
}

TEST_F(RealPresentation, InfoGivesTitleAuthorCompanyAndTheSlideCount) {
    const ProgramRun run = RunPpt95({"info", "--json", kRealPresentationPath});
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    const json info = json::parse(run.out);
    EXPECT_EQ(info["properties"]["title"]["value"], "An XML Introduction");
    EXPECT_EQ(info["properties"]["author"]["value"], "Ian S. Graham");
    EXPECT_EQ(info["properties"]["company"]["value"], " ");
    EXPECT_EQ(info["slideCount"], kRealSlideCount);
    EXPECT_EQ(info["properties"]["lastAuthor"]["value"], "David Sitsky");
    EXPECT_EQ(info["masterCount"], 2);  // the slide master and the title master
    EXPECT_EQ(info["format"], "PowerPoint 95");
    EXPECT_EQ(info["byteOrder"], "little-endian");
    EXPECT_GT(info["words"].get<int>(), 0);
    EXPECT_FALSE(info["fonts"].empty());
    EXPECT_FALSE(info["pictures"].empty());
    for (const json &property : info["properties"]) {
        if (property["type"] == "date") {
            EXPECT_THAT(property["value"].get<std::string>(),
                        ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"));
        }
    }
}

// Reads 16 bits with the low byte first: the bytes 34 12 give 0x1234. The casts to uint8_t matter
// where char is signed, as a byte from 0x80 up would otherwise turn negative and set the high
// bits. The caller makes sure that both bytes are there.
uint16_t Half(const std::string &bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}
// Two halves, the low one first: the bytes D7 CD C6 9A give 0x9AC6CDD7. The upper half is widened
// to unsigned before the shift, since shifting it as an int could run into the sign bit.
uint32_t Word(const std::string &bytes, size_t offset) { return Half(bytes, offset) | uint32_t{Half(bytes, offset + 2)} << 16; }

// A metafile, placeable or not: its header says how long it is and how it
// ends, and the file holds exactly that.
void ExpectValidWmf(const std::string &bytes, const std::string &name) {
    constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
    constexpr size_t kPlaceableSize = 22;
    constexpr uint16_t kHeaderWords = 9;
    size_t start = 0;
    // Room for the placeable header and the 18 bytes of the standard one, so the header reads
    // below stay inside the file whether or not it is placeable.
    ASSERT_GE(bytes.size(), kPlaceableSize + 18) << name;
    if (Word(bytes, 0) == kPlaceableKey) {
        // The checksum is the exclusive or of the ten 16-bit values before it, at offsets 0 to 18;
        // it is stored at 20 itself.
        uint16_t checksum = 0;
        for (size_t offset = 0; offset < 20; offset += 2) checksum ^= Half(bytes, offset);
        EXPECT_EQ(checksum, Half(bytes, 20)) << name << ": placeable header checksum";
        // Offsets from here on count from the standard header, which follows the placeable one if
        // there is one and opens the file if not.
        start = kPlaceableSize;
    }
    const uint16_t type = Half(bytes, start);
    EXPECT_TRUE(type == 1 || type == 2) << name;
    EXPECT_EQ(Half(bytes, start + 2), kHeaderWords) << name;
    const uint16_t version = Half(bytes, start + 4);
    EXPECT_TRUE(version == 0x0300 || version == 0x0100) << name;
    // The size is given in 16-bit words and counted from the standard header, without the
    // placeable one. With 100 words and a start of 22 the metafile ends at byte 222, and its last
    // record starts at 216.
    const size_t words = Word(bytes, start + 6);
    // Has to stop the check, because the place of the end record is worked out from this size and
    // a larger one would lead outside the file.
    ASSERT_LE(start + words * 2, bytes.size()) << name;
    // The last record is the end record: three words, function 0.
    const size_t end = start + words * 2 - 6;
    EXPECT_EQ(Word(bytes, end), 3u) << name;
    EXPECT_EQ(Half(bytes, end + 4), 0u) << name;
}

// The picture list of the info command says which files to expect. The directory has to hold those
// and no others, so the two commands must agree on the names.
TEST_F(RealPresentation, ExtractWritesEveryPictureAsAValidMetafile) {
    const ProgramRun info = RunPpt95({"info", "--json", kRealPresentationPath});
    const json pictures = json::parse(info.out)["pictures"];
    const std::string out = PathOf("pictures");
    const ProgramRun run = RunPpt95({"extract", "-o", out, kRealPresentationPath});
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    std::vector<std::string> written;
    for (const auto &entry : std::filesystem::directory_iterator(out)) written.push_back(entry.path().filename());
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared.
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected;
    for (const json &picture : pictures) expected.push_back(picture["file"]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
    // An empty list on both sides would be equal too, and the loop below would then check nothing.
    ASSERT_FALSE(written.empty());
    for (const std::string &name : written) {
        EXPECT_THAT(name, ::testing::MatchesRegex("picture-[0-9]+\\.wmf"));
        ExpectValidWmf(ReadFile(std::filesystem::path(out) / name), name);
    }
    // Standard output has one line for each picture written.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), static_cast<long>(written.size()));
}

TEST_F(RealPresentation, ChosenSlidesAreExactlyThoseOfAFullRunInTheOrderAsked) {
    const json full = TextJson({});
    const json chosen = TextJson({"--slides", "5,2"});
    ASSERT_EQ(chosen["slides"].size(), 2u);
    // Slide 5 is at index 4 of the full run. Whole records are compared, so choosing slides may
    // change neither their content nor their numbers.
    EXPECT_EQ(chosen["slides"][0], full["slides"][4]);
    EXPECT_EQ(chosen["slides"][1], full["slides"][1]);
    EXPECT_EQ(chosen["slides"][0]["number"], 5);

    // A range opens up where it stands in the list: the result is slides 40, 41, 42 and then 1,
    // which are at 39, 40, 41 and 0 in the full run.
    const json range = TextJson({"--slides", "40-42,1"});
    ASSERT_EQ(range["slides"].size(), 4u);
    EXPECT_EQ(range["slides"][0], full["slides"][39]);
    EXPECT_EQ(range["slides"][2], full["slides"][41]);
    EXPECT_EQ(range["slides"][3], full["slides"][0]);
}

// Unlike slide 0, which is refused as wrong usage, a slide 99 is well formed and turns out to be
// missing only once the file is read. Slide 2 is still written, and the exit code tells this apart
// from both success and failure.
TEST_F(RealPresentation, ASlideThatIsNotThereIsAWarning) {
    const ProgramRun run = RunPpt95({"text", "--slides", "2,99", kRealPresentationPath});
    EXPECT_EQ(run.exitCode, kExitWarnings);
    EXPECT_THAT(run.out, HasSubstr("=== Slide 2 ==="));
    EXPECT_THAT(run.err, HasSubstr(std::string(kRealPresentationPath) + ": warning: slide 99"));
}

TEST_F(RealPresentation, SeveralJobsGiveEachFileTheResultOfItsOwnRunInInputOrder) {
    std::vector<std::string> copies;
    // Twice as many files as jobs, so that workers have to take up further files while others are
    // still busy.
    for (int index = 1; index <= 8; ++index) copies.push_back(Copy("copy-" + std::to_string(index) + ".ppt"));
    const std::string single = RunPpt95({"text", "--format", "json", copies[0]}).out;
    for (const char *format : {"json", "markdown"}) {
        std::vector<std::string> arguments = {"text", "--format", format, "-j", "4"};
        arguments.insert(arguments.end(), copies.begin(), copies.end());
        const ProgramRun parallel = RunPpt95(arguments);
        ASSERT_EQ(parallel.exitCode, kExitDone) << parallel.err;
        std::vector<std::string> sequential = arguments;
        // Index 4 is the value after "-j"; all else stays the same for the run with one job. An
        // option added before it in the list would move it.
        sequential[4] = "1";
        EXPECT_EQ(parallel.out, RunPpt95(sequential).out) << format;
    }
    std::vector<std::string> arguments = {"text", "--format", "json", "-j", "4"};
    arguments.insert(arguments.end(), copies.begin(), copies.end());
    std::istringstream lines(RunPpt95(arguments).out);
    size_t index = 0;
    for (std::string line; std::getline(lines, line); ++index) {
        // Guards the lookup of copies[index] against more lines than files. Too few lines are
        // caught by the count after the loop.
        ASSERT_LT(index, copies.size());
        json record = json::parse(line);
        EXPECT_EQ(record["file"], copies[index]);
        // The copies differ in nothing but their path. With the path set to that of the first,
        // each record must equal the one from the run with a single file.
        record["file"] = copies[0];
        // Both sides are written out again by the same library, so spacing or key order in the
        // program's output cannot make them differ.
        EXPECT_EQ(record.dump() + "\n", json::parse(single).dump() + "\n");
    }
    EXPECT_EQ(index, copies.size());
}

TEST_F(RealPresentation, TheReportRecordsEveryFileAndItsOutputsWrittenWhole) {
    const std::string first = Copy("a.ppt");
    const std::string second = Copy("b.ppt");
    const std::string empty = WriteFile("empty.ppt", "");
    // The names are separated by null characters, which is what -0 asks for. The empty file stands
    // between the two good ones, so the run has to go on after a failure.
    const std::string list = first + '\0' + empty + '\0' + second + '\0';
    const std::string out = PathOf("out");
    const ProgramRun run = RunPpt95({"text", "--format", "markdown", "--files-from", "-", "-0", "-j", "3", "-o", out,
                                     "--report", "jsonl"},
                                    list);
    // One failed file is enough to fail the whole run, although the other two are done and have
    // their output.
    EXPECT_EQ(run.exitCode, kExitFailed);
    std::istringstream lines(run.out);
    std::vector<json> records;
    for (std::string line; std::getline(lines, line);) records.push_back(json::parse(line));
    ASSERT_EQ(records.size(), 3u);
    // The records come in the order of the list, even with three jobs.
    EXPECT_EQ(records[0]["file"], first);
    EXPECT_EQ(records[0]["status"], "done");
    EXPECT_EQ(records[0]["identification"]["pronom"], "fmt/125");
    EXPECT_EQ(records[0]["slideCount"], kRealSlideCount);
    EXPECT_EQ(records[0]["words"], TextJson({})["words"]);
    EXPECT_EQ(records[0]["outputs"], json({out + "/a.md"}));
    EXPECT_EQ(records[1]["status"], "failed");
    // A failed file still has its outputs in the record, as an empty array and not as a missing
    // entry.
    EXPECT_EQ(records[1]["outputs"], json::array());
    EXPECT_EQ(records[2]["outputs"], json({out + "/b.md"}));
    // A file written in a run with several jobs must be byte for byte what a run on that
    // presentation alone prints.
    EXPECT_EQ(ReadFile(out + "/a.md"), RunPpt95({"text", "--format", "markdown", first}).out);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    // Nothing may be left in the directory for the failed file, nor any temporary file from
    // writing the others.
    EXPECT_EQ(names, (std::vector<std::string>{"a.md", "b.md"}));
    EXPECT_THAT(run.err, HasSubstr("ppt95: " + empty + ": "));
}

using Trace = ProgramTest;

TEST_F(Trace, GivesEveryOutputCallOfTheWholeDocument) {
    const ProgramRun run = RunPpt95({"trace", kRealPresentationPath});
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    std::istringstream lines(run.out);
    int sections = 0;
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // Each line is one call: a name that starts with Out and, if there are arguments, a space
        // before them.
        ASSERT_THAT(line, ::testing::MatchesRegex("Out[A-Za-z]+( .*)?")) << line;
        // There is one such call for each slide, so their number has to be the slide count.
        if (line.rfind("OutSectionType", 0) == 0) ++sections;
    }
    EXPECT_EQ(sections, kRealSlideCount);
    EXPECT_GT(count, 1000u);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_F(Trace, ReadsThePowerPoint95PartOfADualStorageFile) {
    // Both layouts of a dual file are tried, each built by its own function. A section in the
    // trace shows that the PowerPoint 95 part was found and read.
    for (writer::Bytes (*make)() : {writer::DualStorageFile, writer::DualStorageFileWith95InStorage}) {
        const writer::Bytes bytes = make();
        const std::string path = WriteFile("dual.ppt", std::string(bytes.begin(), bytes.end()));
        const ProgramRun run = RunPpt95({"trace", path});
        EXPECT_EQ(run.exitCode, kExitDone) << run.err;
        EXPECT_THAT(run.out, HasSubstr("OutSectionType"));
    }
}

TEST_F(Trace, AFileThatIsNoPowerPoint95PresentationFailsWithItsReason) {
    const writer::Bytes bytes = writer::PowerPoint97File();
    const std::string path = WriteFile("97.ppt", std::string(bytes.begin(), bytes.end()));
    const ProgramRun run = RunPpt95({"trace", path});
    EXPECT_EQ(run.exitCode, kExitFailed);
    // The reason goes to standard error, and no part of a trace may come before it.
    EXPECT_TRUE(run.out.empty());
    EXPECT_THAT(run.err, HasSubstr("ppt95: " + path + ": a PowerPoint 97 or later presentation"));
}


// A slide's title is what its file marks as one (or the heading set in its
// place), in every output alike; a slide without one is "Slide N" wherever a
// name is needed.
TEST_F(RealPresentation, TitlesComeFromTheFileInEveryOutput) {
    // The map runs in order of slide number, the same order as in `chosen`, so a plain counter can
    // follow along in the results.
    const std::map<int, std::string> titles = {
        {24, ""}, {27, ""}, {28, "RSS Example"}, {35, "Syndication Example"}, {36, "Example Application:"},
        {39, "Web history: 4 components: HTTP, URLs, CGI and HTML"},
    };
    const std::string chosen = "24,27,28,35,36,39";
    // For outputs that need a name: slide 24 has an empty title and becomes "Slide 24". The JSON
    // keeps the empty title, and Markdown has the number in its heading anyway.
    auto named = [](int number, const std::string &title) {
        return title.empty() ? "Slide " + std::to_string(number) : title;
    };

    const json text = TextJson({"--slides", chosen});
    const ProgramRun markdown = RunPpt95({"text", "--format", "markdown", "--slides", chosen, kRealPresentationPath});
    ASSERT_EQ(markdown.exitCode, kExitDone) << markdown.err;
    // Counts places among the chosen slides, not slide numbers: slide 28 is the third one and so
    // at index 2.
    size_t index = 0;
    for (const auto &[number, title] : titles) {
        EXPECT_EQ(text["slides"][index]["title"], title) << "slide " << number;
        // The newline at the end makes this the whole heading, so an untitled slide must have
        // nothing after its number.
        const std::string heading = "## Slide " + std::to_string(number) + (title.empty() ? "" : ": " + title) + "\n";
        EXPECT_THAT(markdown.out, HasSubstr(heading));
        ++index;
    }

    const std::string out = PathOf("converted");
    ASSERT_EQ(RunPpt95({"convert", "--to", "pdf", "--slides", chosen, "-o", out, kRealPresentationPath}).exitCode,
              kExitDone);
    // The PDF's bookmarks are read back with qpdf, a separate program, so what is checked is the
    // finished file.
    const ProgramRun outline = RunCommand("qpdf", {"--json", "--json-key=outlines", out + "/PPT95.pdf"});
    const json outlines = json::parse(outline.out)["outlines"];
    // Has to hold before the bookmarks are taken by index below.
    ASSERT_EQ(outlines.size(), titles.size());
    index = 0;
    for (const auto &[number, title] : titles) EXPECT_EQ(outlines[index++]["title"], named(number, title));

    ASSERT_EQ(RunPpt95({"convert", "--to", "html", "--slides", chosen, "-o", out, kRealPresentationPath}).exitCode,
              kExitDone);
    std::string viewer;
    // The text of all HTML files is put together, so it does not matter which of them carries the
    // slide names. The extension test passes over the PDF, which is in the same directory.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(out)) {
        if (entry.path().extension() == ".html") viewer += ReadFile(entry.path());
    }
    index = 0;
    for (const auto &[number, title] : titles) {
        // The number shown is the place in the chosen set: slide 24 appears as "1. Slide 24" and
        // slide 28 as "3. RSS Example". The "<" of the tag that follows makes sure that the name
        // ends there.
        EXPECT_THAT(viewer, HasSubstr(std::to_string(++index) + ". " + named(number, title) + "<")) << number;
    }
}

}  // namespace
}  // namespace ppt95::testing
