// What a conversion writes of a damaged deck says so inside the file, where
// readers keep it; a conversion of which no slide can be given writes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/cli/program_runner.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/real_presentation.h"
#include "tests/support/slide_damage.h"

namespace ppt95::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

constexpr const char *kPython = "/usr/bin/python3";
constexpr const char *kNoteStart = "made from a damaged presentation: ";

Bytes RealBytes() {
    std::ifstream in(kRealPresentationPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string AsText(const Bytes &bytes) { return {bytes.begin(), bytes.end()}; }

bool Empty(const std::string &folder) { return !fs::exists(folder) || fs::is_empty(folder); }

// The slide numbers a note names: "35-42" and "16" alike.
std::set<int> NumbersNamed(const std::string &note) {
    std::set<int> numbers;
    const std::regex range("(\\d+)(?:-(\\d+))?");
    const std::string slides = note.substr(0, note.find(" bytes"));  // not the byte counts of a cut
    for (std::sregex_iterator it(slides.begin(), slides.end(), range), end; it != end; ++it) {
        const int first = std::stoi((*it)[1]);
        const int last = (*it)[2].matched ? std::stoi((*it)[2]) : first;
        for (int number = first; number <= last && number - first < 1000; ++number) numbers.insert(number);
    }
    return numbers;
}

// The PartialCopy property as each reader finds it, "-" where it finds none:
// pikepdf (information and XMP) for the PDFs, the custom properties part
// for PPTX, python3-odf for the OpenDocument files.
constexpr const char *kReadProperties = R"(
import sys, zipfile
import xml.etree.ElementTree as tree
def pptx(path):
    with zipfile.ZipFile(path) as package:
        if "docProps/custom.xml" not in package.namelist():
            return "-"
        for node in tree.fromstring(package.read("docProps/custom.xml")):
            if node.get("name") == "PartialCopy":
                return "".join(node.itertext())
    return "-"
def pdf_info(path):
    import pikepdf
    with pikepdf.open(path) as pdf:
        info = str(pdf.docinfo.get("/PartialCopy", "-"))
        xmp = pdf.open_metadata().get("{http://ns.adobe.com/pdfx/1.3/}PartialCopy", "-")
        return info, xmp, pdf.open_metadata().pdfa_status or "-"
def odf(path):
    from odf.opendocument import load
    from odf.namespaces import METANS
    for node in load(path).meta.childNodes:
        if node.qname == (METANS, "user-defined") and node.getAttrNS(METANS, "name") == "PartialCopy":
            return str(node)
    return "-"
for path in sys.argv[1:]:
    if path.endswith(".pdf"):
        print("\t".join((path,) + pdf_info(path)))
    elif path.endswith(".pptx"):
        print(path + "\t" + pptx(path))
    else:
        print(path + "\t" + odf(path))
)";

std::map<std::string, std::vector<std::string>> ReadProperties(const std::vector<std::string> &files) {
    std::vector<std::string> arguments{"-c", kReadProperties};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramRun run = RunCommand(kPython, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::vector<std::string>> found;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (!fields.empty()) found[fields.front()] = {fields.begin() + 1, fields.end()};
    }
    return found;
}

// pdfinfo's line for the property, without the key and its padding.
std::string PdfInfoProperty(const std::string &pdf) {
    const ProgramRun run = RunCommand("pdfinfo", {"-custom", pdf});
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("PartialCopy:", 0) == 0) return line.substr(line.find_first_not_of(' ', 12));
    }
    return "-";
}

class PartialOutputs : public ProgramTest {
protected:
    // Converts `deck` to every packaged and paged kind into DIR/KIND; the report's warnings.
    nlohmann::json ConvertAll(const std::string &deck, int exitCode) {
        nlohmann::json warnings;
        for (const char *kind : {"pdf", "pdfa", "pptx", "odp"}) {
            const ProgramRun run = RunPpt95({"convert", "--to", kind, "-o", PathOf(kind), "--report", "jsonl", deck});
            EXPECT_EQ(run.exitCode, exitCode) << kind << ": " << run.err;
            warnings = nlohmann::json::parse(run.out)["warnings"];
        }
        return warnings;
    }

    std::string Output(const char *kind, const std::string &stem) const {
        return PathOf(kind) + "/" + stem + "." + (std::string(kind) == "pdfa" ? "pdf" : kind);
    }
};

TEST_F(PartialOutputs, EveryFileOfADamagedDeckNamesWhatItLacksWhereReadersFindIt) {
    // 64 bytes zeroed among the slide records: some slides cannot be read.
    const std::string deck = WriteFile("damaged.ppt", AsText(Overwritten(RealBytes(), 1200000, 64)));
    const nlohmann::json warnings = ConvertAll(deck, kExitWarnings);
    std::set<int> lost;
    for (const char *key : {"unreadSlides", "damagedSlides"})
        for (int number : warnings.value(key, std::vector<int>{})) lost.insert(number);
    ASSERT_FALSE(lost.empty()) << warnings.dump();

    const auto found = ReadProperties(
        {Output("pdf", "damaged"), Output("pdfa", "damaged"), Output("pptx", "damaged"), Output("odp", "damaged")});
    const std::string note = found.at(Output("pdf", "damaged")).at(0);
    EXPECT_THAT(note, StartsWith(kNoteStart));
    EXPECT_EQ(NumbersNamed(note.substr(std::strlen(kNoteStart))), lost) << note;
    EXPECT_EQ(PdfInfoProperty(Output("pdf", "damaged")), note);
    EXPECT_EQ(PdfInfoProperty(Output("pdfa", "damaged")), note);
    // The archival copy keeps it in its XMP too, and stays PDF/A-2b.
    EXPECT_EQ(found.at(Output("pdfa", "damaged")), (std::vector<std::string>{note, note, "2B"}));
    EXPECT_EQ(found.at(Output("pptx", "damaged")).at(0), note);
    EXPECT_EQ(found.at(Output("odp", "damaged")).at(0), note);
}

TEST_F(PartialOutputs, LibreOfficeKeepsThePropertyOfThePackages) {
    if (RunCommand("sh", {"-c", "command -v soffice"}).exitCode != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs it";
    const std::string deck = WriteFile("damaged.ppt", AsText(Overwritten(RealBytes(), 1200000, 64)));
    ConvertAll(deck, kExitWarnings);
    const std::string note = PdfInfoProperty(Output("pdf", "damaged"));
    ASSERT_THAT(note, StartsWith(kNoteStart));
    // LibreOffice opens each package and saves it as OpenDocument, in a profile of its own.
    const std::string profile = "-env:UserInstallation=file://" + PathOf("profile");
    for (const char *kind : {"pptx", "odp"}) {
        const ProgramRun run = RunCommand("soffice", {profile, "--headless", "--convert-to", "odp", "--outdir",
                                                      PathOf(std::string("resaved-") + kind), Output(kind, "damaged")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    const std::string fromPptx = PathOf("resaved-pptx") + "/damaged.odp", fromOdp = PathOf("resaved-odp") + "/damaged.odp";
    const auto found = ReadProperties({fromPptx, fromOdp});
    ASSERT_EQ(found.count(fromPptx), 1u) << "LibreOffice did not open the PPTX";
    ASSERT_EQ(found.count(fromOdp), 1u) << "LibreOffice did not open the ODP";
    EXPECT_EQ(found.at(fromPptx).at(0), note);
    EXPECT_EQ(found.at(fromOdp).at(0), note);
}

TEST_F(PartialOutputs, AWholeDeckCarriesNoSuchProperty) {
    ConvertAll(kRealPresentationPath, kExitDone);
    const auto found = ReadProperties(
        {Output("pdf", "PPT95"), Output("pdfa", "PPT95"), Output("pptx", "PPT95"), Output("odp", "PPT95")});
    EXPECT_EQ(found.at(Output("pdf", "PPT95")).at(0), "-");
    EXPECT_EQ(found.at(Output("pdfa", "PPT95")), (std::vector<std::string>{"-", "-", "2B"}));
    EXPECT_EQ(found.at(Output("pptx", "PPT95")).at(0), "-");
    EXPECT_EQ(found.at(Output("odp", "PPT95")).at(0), "-");
}

// Slides asked for of which none can be given: every kind fails and leaves nothing.
TEST_F(PartialOutputs, ASelectionOfNoSlideTheDeckGivesWritesNothing) {
    const std::string damaged = WriteFile("damaged.ppt", AsText(Overwritten(RealBytes(), 1200000, 64)));
    const ProgramRun probe = RunPpt95({"text", "--report", "jsonl", "-o", PathOf("probe"), damaged});
    const std::vector<int> unread =
        nlohmann::json::parse(probe.out)["warnings"].value("unreadSlides", std::vector<int>{});
    struct Case {
        std::string deck, slides, says;
    };
    std::vector<Case> cases = {
        {kRealPresentationPath, "99", "slide 99 was asked for, but the presentation has 42 slides"},
        {kRealPresentationPath, "50-", "slide 50 was asked for, but the presentation has 42 slides"},
        {kRealPresentationPath, "43,60-61", "slides 43, 60-61 were asked for, but the presentation has 42 slides"},
    };
    if (!unread.empty()) {
        const std::string first = std::to_string(unread.front());
        cases.push_back({damaged, first, "a damaged presentation: none of the slides asked for (" + first + ") can be read"});
    }
    for (const Case &entry : cases) {
        for (const char *kind : {"pdf", "pdfa", "pptx", "odp", "png", "svg", "html"}) {
            const std::string out = PathOf(std::string("out-") + kind);
            const ProgramRun run = RunPpt95({"convert", "--to", kind, "--slides", entry.slides, "-o", out, entry.deck});
            EXPECT_EQ(run.exitCode, kExitFailed) << kind << " --slides " << entry.slides << ": " << run.err;
            EXPECT_THAT(run.err, HasSubstr(entry.deck + ": " + entry.says)) << kind;
            EXPECT_TRUE(Empty(out)) << kind << " --slides " << entry.slides;
        }
    }
    // Some slide there is enough: the others asked for are a warning.
    const ProgramRun some = RunPpt95({"convert", "--to", "pptx", "--slides", "2,99", "-o", PathOf("some"), kRealPresentationPath});
    EXPECT_EQ(some.exitCode, kExitWarnings) << some.err;
    EXPECT_TRUE(fs::exists(PathOf("some") + "/PPT95.pptx"));
}

// The seeded damage of the benchmark, in each byte order of the demo deck:
// whatever is lost, the PDF says so, and a file is written only when a slide is.
TEST_F(PartialOutputs, SeededDamageOfTheDemoDeckIsNamedInThePdf) {
    for (const writer::ByteOrder order : {writer::ByteOrder::kLittle, writer::ByteOrder::kBig}) {
        writer::StreamSet streams = writer::BuildStreamSet(writer::DemoDeck(), order);
        for (auto &[name, bytes] : writer::DemoPropertyStreams()) streams[name] = bytes;
        const Bytes deck = writer::CompoundFileBytes(streams);
        for (const SlideDamageInfo &damage : kSlideDamages) {
            const std::optional<DamagedFile> copy = DamageSlideRecords(deck, damage.kind, 1);
            ASSERT_TRUE(copy) << damage.name;
            const std::string name = std::string(damage.name) + (order == writer::ByteOrder::kBig ? "-be" : "-le");
            const std::string path = WriteFile(name + ".ppt", AsText(copy->bytes));
            const std::string out = PathOf("pdf-" + name);
            const ProgramRun run = RunPpt95({"convert", "-o", out, "--report", "jsonl", path});
            if (run.exitCode == kExitFailed) {
                EXPECT_TRUE(Empty(out)) << name;
                continue;
            }
            const nlohmann::json warnings = nlohmann::json::parse(run.out)["warnings"];
            const bool lost = !warnings["damagedSlides"].empty() || warnings.contains("unreadSlides") ||
                              warnings.contains("slideListCutShort") || warnings.contains("documentReadTo") ||
                              warnings.contains("damagedProperties") || warnings["unreadablePictures"] != 0;
            const std::string note = PdfInfoProperty(out + "/" + name + ".pdf");
            if (lost) {
                EXPECT_THAT(note, StartsWith(kNoteStart)) << name << ": " << run.err;
            } else {
                EXPECT_EQ(note, "-") << name;
            }
        }
    }
}

}  // namespace
}  // namespace ppt95::testing
