// A real reader opens the packages: LibreOffice converts the PPTX of the
// real presentation and of the demo deck to PDF, with every slide a page,
// the saved copy's words in order and the properties in the information.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "host/model/charset.h"
#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "pptx/pptx_writer.h"
#include "render/test_support.h"
#include "tests/support/real_presentation.h"
#include "tests/support/saved_copy.h"

namespace ppt95::pptx {
namespace {

using namespace ::testing;
using render::testing::CommandOutput;
using render::testing::PdfInfo;
using render::testing::Quoted;
namespace fs = std::filesystem;

constexpr int kRealSlides = 42;
// Words of the saved copy the PDF must show in order, in percent.
constexpr size_t kWordsShownPercent = 99;
// How far ahead of the last word found the next may be and still count as in order.
constexpr size_t kWordReach = 4000;

std::string WithoutHyphens(std::string text) {
    std::erase(text, '-');
    return text;
}

// The saved copy's words, symbol-font codes as the characters the slides show.
std::vector<std::string> SavedCopyWords(const model::Document &document) {
    const std::vector<uint8_t> bytes = ppt95::testing::RealPresentationStream("Text_Content");
    model::TextDecoder decoder;
    std::string text;
    for (uint8_t byte : bytes) {
        if (byte == '\r' || byte == '\v') text += ' ';
        else decoder.Append(model::kDefaultCharSet, byte, text);
    }
    std::map<std::string, std::string> shownAs;
    for (const model::Slide &slide : document.slides)
        for (const model::Item &item : slide.items)
            if (const auto *frame = std::get_if<model::TextFrame>(&item))
                for (const model::Paragraph &paragraph : frame->paragraphs)
                    for (const model::Run &run : paragraph.runs)
                        if (const std::string saved = ppt95::testing::SavedForm(run); saved != run.text) shownAs[saved] = run.text;
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        word = WithoutHyphens(word);
        for (const auto &[code, shown] : shownAs)
            if (const size_t at = word.find(code); at != std::string::npos) word.replace(at, code.size(), shown);
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

std::string Flattened(const std::string &text) {
    std::istringstream in(WithoutHyphens(text));
    std::string flat;
    for (std::string word; in >> word;) flat += word;
    return flat;
}

class LibreOffice : public Test {
protected:
    static void SetUpTestSuite() {
        if (CommandOutput("command -v soffice").empty()) return;
        folder_ = new fs::path(fs::temp_directory_path() / ("ppt95-libreoffice-" + std::to_string(::getpid())));
        fs::create_directories(*folder_);
        static const model::LoadResult real = model::Load(ppt95::testing::kRealPresentationPath);
        static const model::LoadResult demo =
            model::LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle)));
        real_ = &real.document;
        const bool written = WritePresentation(real.document, *folder_ / "real.pptx").error.empty() &&
                             WritePresentation(demo.document, *folder_ / "demo.pptx").error.empty();
        if (!written) return;
        // A profile of its own, so that no other LibreOffice running here is in the way.
        const std::string profile = "file://" + (*folder_ / "profile").string();
        CommandOutput("cd " + Quoted(*folder_) + " && soffice --headless -env:UserInstallation=" + profile +
                      " --convert-to pdf --outdir . real.pptx demo.pptx >/dev/null 2>&1");
    }
    static void TearDownTestSuite() {
        if (folder_ == nullptr) return;
        std::error_code code;
        fs::remove_all(*folder_, code);
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        if (folder_ == nullptr) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs it";
    }
    static fs::path *folder_;
    static const model::Document *real_;
};
fs::path *LibreOffice::folder_ = nullptr;
const model::Document *LibreOffice::real_ = nullptr;

TEST_F(LibreOffice, OpensBothPackagesWithEverySlideAPage) {
    EXPECT_EQ(PdfInfo(*folder_ / "real.pdf", "Pages"), std::to_string(kRealSlides));
    EXPECT_THAT(PdfInfo(*folder_ / "real.pdf", "Page size"), HasSubstr("720 x 540 pts"));
    EXPECT_EQ(PdfInfo(*folder_ / "demo.pdf", "Pages"), std::to_string(writer::kDemoSlideCount));
}

TEST_F(LibreOffice, ShowsTheWordsOfTheSavedTextInOrder) {
    const std::string found = Flattened(CommandOutput("pdftotext -raw -enc UTF-8 " + Quoted(*folder_ / "real.pdf") + " -"));
    ASSERT_FALSE(found.empty());
    const std::vector<std::string> words = SavedCopyWords(*real_);
    ASSERT_GT(words.size(), 500u);
    size_t at = 0, shown = 0;
    std::vector<std::string> missing;
    for (const std::string &word : words) {
        const size_t next = found.find(word, at);
        if (next != std::string::npos && next - at <= kWordReach) {
            at = next + word.size();
            ++shown;
        } else {
            missing.push_back(word);
        }
    }
    EXPECT_GE(shown * 100, words.size() * kWordsShownPercent) << "not found in order: " << PrintToString(missing);
}

TEST_F(LibreOffice, ReadsTheDocumentProperties) {
    EXPECT_EQ(PdfInfo(*folder_ / "real.pdf", "Title"), "An XML Introduction");
    EXPECT_EQ(PdfInfo(*folder_ / "real.pdf", "Author"), "Ian S. Graham");
    EXPECT_EQ(PdfInfo(*folder_ / "demo.pdf", "Title"), std::string(writer::kDemoTitle));
    EXPECT_EQ(PdfInfo(*folder_ / "demo.pdf", "Author"), std::string(writer::kDemoAuthor));
    EXPECT_EQ(PdfInfo(*folder_ / "demo.pdf", "Subject"), std::string(writer::kDemoSubject));
    EXPECT_EQ(PdfInfo(*folder_ / "demo.pdf", "Keywords"), std::string(writer::kDemoKeywords));
}

}  // namespace
}  // namespace ppt95::pptx
