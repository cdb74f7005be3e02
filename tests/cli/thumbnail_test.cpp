// The desktop thumbnailer as a file manager uses it: the entry's Exec line
// run with its substitutions, the PNG decoded with gdk-pixbuf (as the file
// managers decode it) at the size asked for; and what it does with files it
// cannot draw: a failure named on standard error, and no picture.
#ifdef PPT95_WITH_RENDER
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "host/handles.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "host/writer/odd_files.h"
#include "host/writer/presentation.h"
#include "tests/cli/program_runner.h"
#include "tests/support/real_presentation.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// The keys of the entry's [Thumbnailer Entry] group.
std::map<std::string, std::string> EntryKeys(const std::string &path) {
    std::ifstream in(path);
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '[') inGroup = line == "[Thumbnailer Entry]";
        const size_t equals = line.find('=');
        if (inGroup && equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// The Exec line's arguments as a desktop entry's rules for Exec read them
// (double quotes group, %s %i %o %% replaced).
std::vector<std::string> ExecArguments(const std::string &exec, int size, const std::string &input,
                                       const std::string &output) {
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (size_t at = 0; at < exec.size(); ++at) {
        const char c = exec[at];
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == '\\' && quoted && at + 1 < exec.size()) {
            current += exec[++at];
        } else if (c == ' ' && !quoted) {
            if (any || !current.empty()) arguments.push_back(current);
            current.clear();
            any = false;
        } else if (c == '%' && at + 1 < exec.size()) {
            const char code = exec[++at];
            current += code == 's' ? std::to_string(size) : code == 'i' ? input : code == 'o' ? output : std::string(1, code);
        } else {
            current += c;
        }
    }
    if (any || !current.empty()) arguments.push_back(current);
    return arguments;
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::string error;
};

Decoded DecodePng(const std::string &path) {
    host::ErrorHandle error;
    const host::GObjectHandle<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_file(path.c_str(), host::OutParam(error)));
    if (!pixbuf) return {0, 0, error ? error->message : "not decoded"};
    return {gdk_pixbuf_get_width(pixbuf.get()), gdk_pixbuf_get_height(pixbuf.get()), {}};
}

std::string AsText(const writer::Bytes &bytes) { return {bytes.begin(), bytes.end()}; }

std::string DemoDeckBytes() {
    return AsText(writer::CompoundFileBytes(writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle)));
}

class Thumbnailer : public ProgramTest {
protected:
    // Runs the entry's Exec line as a file manager does.
    ProgramRun RunEntry(int size, const std::string &input, const std::string &output) {
        const std::vector<std::string> arguments = ExecArguments(EntryKeys(PPT95_THUMBNAILER)["Exec"], size, input, output);
        EXPECT_GE(arguments.size(), 1u);
        if (arguments.empty()) return {};
        return RunCommand(arguments.front(), std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    }
};

TEST_F(Thumbnailer, EntryNamesThePowerPointTypeAndAProgramThatRuns) {
    std::map<std::string, std::string> keys = EntryKeys(PPT95_THUMBNAILER);
    EXPECT_THAT(keys["MimeType"], HasSubstr("application/vnd.ms-powerpoint;"));
    EXPECT_EQ(::access(keys["TryExec"].c_str(), X_OK), 0) << keys["TryExec"];
    for (const char *code : {"%s", "%i", "%o"}) EXPECT_THAT(keys["Exec"], HasSubstr(code));
}

struct SizeCase {
    int size;
    bool real;  // the real presentation (4:3), else the demo deck
};

void PrintTo(const SizeCase &entry, std::ostream *out) { *out << entry.size << (entry.real ? " real" : " demo"); }

class ThumbnailSize : public Thumbnailer, public ::testing::WithParamInterface<SizeCase> {};

// Every size freedesktop.org's thumbnail folders hold, and one that is none of them.
TEST_P(ThumbnailSize, DecodesWithItsLongestSideTheSizeAsked) {
    const SizeCase &entry = GetParam();
    const std::string input = entry.real ? std::string(kRealPresentationPath) : WriteFile("demo.ppt", DemoDeckBytes());
    const std::string output = PathOf("thumbnail.png");
    const ProgramRun run = RunEntry(entry.size, input, output);
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    const Decoded decoded = DecodePng(output);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(std::max(decoded.width, decoded.height), entry.size);
    if (entry.real) {
        EXPECT_EQ(decoded.height, (entry.size * 3 + 2) / 4) << "the slide's 4:3 kept";
    }
    const auto files = std::distance(fs::directory_iterator(folder_), fs::directory_iterator());
    EXPECT_EQ(files, entry.real ? 1 : 2) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(Cli, ThumbnailSize,
                         ::testing::Values(SizeCase{128, true}, SizeCase{256, true}, SizeCase{512, true},
                                           SizeCase{1024, true}, SizeCase{100, true}, SizeCase{256, false}),
                         [](const ::testing::TestParamInfo<SizeCase> &entry) {
                             return (entry.param.real ? "Real" : "Demo") + std::to_string(entry.param.size);
                         });

TEST_F(Thumbnailer, ReadsThePresentationFromStandardInput) {
    std::ifstream in(kRealPresentationPath, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string output = PathOf("from-stdin.png");
    const ProgramRun run = RunPpt95({"thumbnail", "-s", "64", "-", output}, bytes);
    ASSERT_EQ(run.exitCode, kExitDone) << run.err;
    EXPECT_EQ(DecodePng(output).width, 64);
}

// A deck damaged past its first slide still shows; the damage is named.
TEST_F(Thumbnailer, DrawsADamagedDeckAndNamesTheDamage) {
    const std::string input = WriteFile("damaged.ppt", AsText(writer::DamagedSlideFile()));
    const std::string output = PathOf("damaged.png");
    const ProgramRun run = RunEntry(128, input, output);
    EXPECT_EQ(run.exitCode, kExitDone) << "a file manager takes any other status as failure";
    EXPECT_THAT(run.err, HasSubstr(input + ": warning: "));
    EXPECT_EQ(DecodePng(output).width, 128);
}

struct FailureCase {
    const char *name;
    std::string (*input)(const Thumbnailer &);  // the path of the input, made in the test's folder
    std::vector<std::string> options;
    const char *output;                         // in the test's folder
    int exitCode;
    const char *stderrHolds;                    // INPUT and OUTPUT stand for the paths
};

std::string NotAPresentation(const Thumbnailer &) { return "notes.ppt"; }
std::string LaterPowerPoint(const Thumbnailer &) { return "later.ppt"; }
std::string RealPresentation(const Thumbnailer &) { return kRealPresentationPath; }
std::string Missing(const Thumbnailer &) { return "missing.ppt"; }
std::string DemoDeck(const Thumbnailer &) { return "demo.ppt"; }
std::string TheFolder(const Thumbnailer &) { return "."; }

const FailureCase kFailureCases[] = {
    {"NotAPresentation", NotAPresentation, {}, "out.png", kExitFailed, "INPUT"},
    {"PowerPoint97", LaterPowerPoint, {}, "out.png", kExitFailed, "INPUT"},
    {"MissingInput", Missing, {}, "out.png", kExitFailed, "INPUT"},
    {"OutputIsTheInput", DemoDeck, {}, "demo.ppt", kExitUsage, "is INPUT itself"},
    {"InputIsAFolder", TheFolder, {}, "out.png", kExitUsage, "is a folder"},
    {"OutputFolderMissing", RealPresentation, {}, "no-folder/out.png", kExitFailed, "no-folder"},
    {"SizeZero", RealPresentation, {"-s", "0"}, "out.png", kExitUsage, "--size"},
    {"SizeTooLarge", RealPresentation, {"-s", "4097"}, "out.png", kExitUsage, "--size"},
    {"NoOutput", RealPresentation, {}, "", kExitUsage, "OUTPUT"},
};

void PrintTo(const FailureCase &entry, std::ostream *out) { *out << entry.name; }

class ThumbnailFailure : public Thumbnailer, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ThumbnailFailure, NamesWhatFailedAndWritesNothing) {
    const FailureCase &entry = GetParam();
    WriteFile("notes.ppt", "minutes of the meeting, not a presentation\n");
    // The same type to a file manager, so the entry is asked to draw it too.
    WriteFile("later.ppt", AsText(writer::PowerPoint97File()));
    WriteFile("demo.ppt", DemoDeckBytes());
    std::string input = entry.input(*this);
    if (fs::path(input).is_relative()) input = PathOf(input);
    const std::string output = *entry.output != '\0' ? PathOf(entry.output) : std::string();
    std::vector<std::string> arguments = {"thumbnail"};
    arguments.insert(arguments.end(), entry.options.begin(), entry.options.end());
    arguments.push_back(input);
    if (!output.empty()) arguments.push_back(output);
    const ProgramRun run = RunPpt95(arguments);
    EXPECT_EQ(run.exitCode, entry.exitCode) << run.err;
    const std::string holds = entry.stderrHolds == std::string("INPUT")    ? input
                              : entry.stderrHolds == std::string("OUTPUT") ? (output.empty() ? "OUTPUT" : output)
                                                                           : entry.stderrHolds;
    EXPECT_THAT(run.err, HasSubstr(holds));
    std::vector<std::string> pictures;
    for (const auto &file : fs::recursive_directory_iterator(folder_)) {
        if (file.path().extension() != ".ppt") pictures.push_back(file.path().filename().string());
    }
    EXPECT_THAT(pictures, ::testing::IsEmpty());
    EXPECT_EQ(ReadFile(PathOf("demo.ppt")), DemoDeckBytes()) << "the presentation itself is never replaced";
}

INSTANTIATE_TEST_SUITE_P(Cli, ThumbnailFailure, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase> &entry) { return std::string(entry.param.name); });

}  // namespace
}  // namespace ppt95::testing
#endif
