// Real readers open the OpenDocument packages: Debian's python3-odf loads
// them, and LibreOffice converts the ODP of the real presentation and of the
// demo deck to PDF with every slide a page, the saved copy's words in order,
// most of them where ppt95's own PDF draws them, and the properties in the
// information.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "odp/odp_writer.h"
#include "convert/conversion.h"
#include "render/test_support.h"
#include "tests/support/real_presentation.h"
#include "tests/support/saved_copy.h"

namespace ppt95::odp {
namespace {

using namespace ::testing;
using render::testing::CommandOutput;
using render::testing::PageWord;
using render::testing::PageWords;
using render::testing::PdfInfo;
using render::testing::Quoted;
namespace fs = std::filesystem;

constexpr int kRealSlides = 42;
constexpr size_t kWordsShownPercent = 99;  // of the saved copy's words, in order
constexpr double kNearPoints = 36;         // half an inch
// Of the words both PDFs draw on a page: LibreOffice sets faces this machine lacks
// (Tahoma, Arial Black) in a wider substitute than ppt95 does, so words late in
// a line drift and lines break elsewhere; line starts and short lines stay put.
constexpr double kNearSharePercent = 55;

// The packages written and converted once for every test here: LibreOffice takes the longest of all.
class LibreOffice : public Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new fs::path(fs::temp_directory_path() / ("ppt95-odp-libreoffice-" + std::to_string(::getpid())));
        fs::create_directories(*folder_);
        real_ = new model::LoadResult(model::Load(ppt95::testing::kRealPresentationPath));
        demo_ = new model::LoadResult(
            model::LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle))));
        written_ = WritePresentation(real_->document, *folder_ / "real.odp").error.empty() &&
                   WritePresentation(demo_->document, *folder_ / "demo.odp").error.empty();
        if (!written_ || CommandOutput("command -v soffice").empty()) return;
        fs::create_directories(*folder_ / "lo");
        // A profile of its own, so that no other LibreOffice running here is in the way.
        const std::string profile = "file://" + (*folder_ / "profile").string();
        CommandOutput("cd " + Quoted(*folder_) + " && soffice --headless -env:UserInstallation=" + profile +
                      " --convert-to pdf --outdir lo real.odp demo.odp >/dev/null 2>&1");
        convert::Options options;
        convert::ConvertToFolder(real_->document, *folder_ / "ours", "real", options);
    }
    static void TearDownTestSuite() {
        std::error_code code;
        fs::remove_all(*folder_, code);
        delete folder_;
        delete real_;
        delete demo_;
    }
    void SetUp() override {
        ASSERT_TRUE(written_);
        if (CommandOutput("command -v soffice").empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs it";
    }

    static fs::path Converted(const char *name) { return *folder_ / "lo" / (std::string(name) + ".pdf"); }

    static fs::path *folder_;
    static model::LoadResult *real_;
    static model::LoadResult *demo_;
    static bool written_;
};

fs::path *LibreOffice::folder_ = nullptr;
model::LoadResult *LibreOffice::real_ = nullptr;
model::LoadResult *LibreOffice::demo_ = nullptr;
bool LibreOffice::written_ = false;

TEST_F(LibreOffice, ConvertsEverySlideWithItsWordsInOrderAndTheProperties) {
    const fs::path real = Converted("real"), demo = Converted("demo");
    EXPECT_EQ(PdfInfo(real, "Pages"), std::to_string(kRealSlides));
    EXPECT_THAT(PdfInfo(real, "Page size"), HasSubstr("720 x 540 pts"));
    EXPECT_EQ(PdfInfo(demo, "Pages"), std::to_string(writer::kDemoSlideCount));

    const std::string found = ppt95::testing::Flattened(CommandOutput("pdftotext -raw -enc UTF-8 " + Quoted(real) + " -"));
    std::vector<std::string> words = ppt95::testing::SavedCopyWords();
    ppt95::testing::ShowSymbolsAsTheSlidesDo(words, real_->document);
    EXPECT_GT(words.size(), 500u);
    std::vector<std::string> missing;
    EXPECT_GE(ppt95::testing::WordsShownInOrder(found, words, missing), kWordsShownPercent) << "not found in order: " << PrintToString(missing);

    EXPECT_EQ(PdfInfo(real, "Title"), "An XML Introduction");
    EXPECT_EQ(PdfInfo(real, "Author"), "Ian S. Graham");
    EXPECT_EQ(PdfInfo(demo, "Title"), std::string(writer::kDemoTitle));
    EXPECT_EQ(PdfInfo(demo, "Author"), std::string(writer::kDemoAuthor));
    EXPECT_EQ(PdfInfo(demo, "Subject"), std::string(writer::kDemoSubject));
    EXPECT_EQ(PdfInfo(demo, "Keywords"), std::string(writer::kDemoKeywords));
}

// Page by page, a word LibreOffice draws lies within half an inch of the same word in ppt95's own PDF.
TEST_F(LibreOffice, DrawsMostWordsWhereTheSlidesHaveThem) {
    const fs::path ours = *folder_ / "ours" / "real.pdf";
    ASSERT_TRUE(fs::exists(ours));
    size_t compared = 0, near = 0;
    std::vector<std::string> far;
    for (int page = 1; page <= kRealSlides; ++page) {
        const std::vector<PageWord> theirs = PageWords(Converted("real"), page), mine = PageWords(ours, page);
        for (const PageWord &word : theirs) {
            double nearest = INFINITY;
            for (const PageWord &other : mine)
                if (other.text == word.text) nearest = std::min(nearest, std::hypot(other.left - word.left, other.top - word.top));
            if (!std::isfinite(nearest)) continue;
            ++compared;
            if (nearest <= kNearPoints) ++near;
            else far.push_back(std::to_string(page) + ":" + word.text);
        }
    }
    ASSERT_GT(compared, 500u);
    EXPECT_GE(double(near) * 100 / double(compared), kNearSharePercent) << "far from where ppt95 draws them: " << PrintToString(far);
}

TEST_F(LibreOffice, IsNotNeededByTheOdfLibraryWhichLoadsThePackages) {
    if (CommandOutput("/usr/bin/python3 -c 'import odf' 2>/dev/null && echo yes").empty()) GTEST_SKIP() << "python3-odf is not installed";
    for (const char *name : {"real.odp", "demo.odp"}) {
        SCOPED_TRACE(name);
        const std::string pages = CommandOutput(
            "/usr/bin/python3 -c 'import sys; from odf.opendocument import load; from odf import draw; "
            "print(len(load(sys.argv[1]).presentation.getElementsByType(draw.Page)))' " + Quoted(*folder_ / name) + " 2>&1");
        EXPECT_EQ(pages, std::to_string(std::string(name) == "real.odp" ? kRealSlides : writer::kDemoSlideCount) + "\n");
    }
}

}  // namespace
}  // namespace ppt95::odp
