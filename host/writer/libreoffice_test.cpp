// Another reader opens the writer's decks: LibreOffice converts the demo
// deck, the sample deck and a deck of another code page to PDF, a page for
// every slide, and shows each demo slide's title on its page. (It reads
// only little-endian documents.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "host/writer/sample_document.h"
#include "host/writer/script_decks.h"

namespace ppt95::writer {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string CommandOutput(const std::string &command) {
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 4096> buffer{};
    size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
    pclose(pipe);
    return output;
}

std::string Quoted(const fs::path &path) { return "'" + path.native() + "'"; }

// The page count pdfinfo gives, or "" when the PDF is not there.
std::string Pages(const fs::path &pdf) {
    const std::string report = CommandOutput("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
    const size_t at = report.find("Pages:");
    if (at == std::string::npos) return "";
    const size_t value = report.find_first_not_of(' ', at + 6);
    return report.substr(value, report.find('\n', value) - value);
}

const ScriptMix &MixNamed(std::string_view name) {
    return *std::find_if(kScriptMixes.begin(), kScriptMixes.end(), [&](const ScriptMix &mix) { return mix.name == name; });
}

// The words of one page of a PDF, as pdftotext gives them.
std::string PageText(const fs::path &pdf, int page) {
    const std::string number = std::to_string(page);
    return CommandOutput("pdftotext -enc UTF-8 -f " + number + " -l " + number + " " + Quoted(pdf) + " - 2>/dev/null");
}

struct Deck {
    const char *name;
    DocumentPlan plan;
    int slides;
};

// One test, so that LibreOffice starts once.
TEST(LibreOffice, OpensTheWritersDecksWithEverySlide) {
    if (CommandOutput("command -v soffice").empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs it";
    const fs::path folder = fs::temp_directory_path() / ("ppt95-writer-libreoffice-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const Deck decks[] = {
        {"demo", DemoDeck(), kDemoSlideCount},
        {"sample", SampleDocument(), kSampleSlideCount},
        {"cyrillic", ScriptMixDeck(MixNamed("cyrillic")), kDemoSlideCount},
    };
    std::string names;
    for (const Deck &deck : decks) {
        SaveCompoundFile((folder / (std::string(deck.name) + ".ppt")).string(), BuildStreamSet(deck.plan, ByteOrder::kLittle));
        names += std::string(" ") + deck.name + ".ppt";
    }
    // A profile of its own, so that no other LibreOffice running here is in the way.
    const std::string profile = "file://" + (folder / "profile").string();
    CommandOutput("cd " + Quoted(folder) + " && soffice --headless -env:UserInstallation=" + profile +
                  " --convert-to pdf --outdir ." + names + " >/dev/null 2>&1");
    for (const Deck &deck : decks) {
        EXPECT_EQ(Pages(folder / (std::string(deck.name) + ".pdf")), std::to_string(deck.slides)) << deck.name;
    }
    // Placed where the slide is: a title drawn off the page would not be in its text.
    for (int slide = 0; slide < kDemoSlideCount; ++slide) {
        EXPECT_THAT(PageText(folder / "demo.pdf", slide + 1), HasSubstr(std::string(kDemoSlideTitles[slide]))) << slide + 1;
    }
    std::error_code code;
    fs::remove_all(folder, code);
}

}  // namespace
}  // namespace ppt95::writer
