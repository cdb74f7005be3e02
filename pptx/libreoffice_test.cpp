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

// One test, so that LibreOffice starts once: it takes the longest of all.
TEST(LibreOffice, OpensThePackagesWithEverySlideItsWordsAndTheProperties) {
    if (CommandOutput("command -v soffice").empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs it";
    const fs::path folder = fs::temp_directory_path() / ("ppt95-libreoffice-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const model::LoadResult real = model::Load(ppt95::testing::kRealPresentationPath);
    const model::LoadResult demo =
        model::LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle)));
    ASSERT_EQ(WritePresentation(real.document, folder / "real.pptx").error, "");
    ASSERT_EQ(WritePresentation(demo.document, folder / "demo.pptx").error, "");
    // A profile of its own, so that no other LibreOffice running here is in the way.
    const std::string profile = "file://" + (folder / "profile").string();
    CommandOutput("cd " + Quoted(folder) + " && soffice --headless -env:UserInstallation=" + profile +
                  " --convert-to pdf --outdir . real.pptx demo.pptx >/dev/null 2>&1");
    const fs::path realPdf = folder / "real.pdf", demoPdf = folder / "demo.pdf";

    EXPECT_EQ(PdfInfo(realPdf, "Pages"), std::to_string(kRealSlides));
    EXPECT_THAT(PdfInfo(realPdf, "Page size"), HasSubstr("720 x 540 pts"));
    EXPECT_EQ(PdfInfo(demoPdf, "Pages"), std::to_string(writer::kDemoSlideCount));

    const std::string found = ppt95::testing::Flattened(CommandOutput("pdftotext -raw -enc UTF-8 " + Quoted(realPdf) + " -"));
    std::vector<std::string> words = ppt95::testing::SavedCopyWords();
    ppt95::testing::ShowSymbolsAsTheSlidesDo(words, real.document);
    EXPECT_GT(words.size(), 500u);
    std::vector<std::string> missing;
    EXPECT_GE(ppt95::testing::WordsShownInOrder(found, words, missing), kWordsShownPercent) << "not found in order: " << PrintToString(missing);

    EXPECT_EQ(PdfInfo(realPdf, "Title"), "An XML Introduction");
    EXPECT_EQ(PdfInfo(realPdf, "Author"), "Ian S. Graham");
    EXPECT_EQ(PdfInfo(demoPdf, "Title"), std::string(writer::kDemoTitle));
    EXPECT_EQ(PdfInfo(demoPdf, "Author"), std::string(writer::kDemoAuthor));
    EXPECT_EQ(PdfInfo(demoPdf, "Subject"), std::string(writer::kDemoSubject));
    EXPECT_EQ(PdfInfo(demoPdf, "Keywords"), std::string(writer::kDemoKeywords));
    std::error_code code;
    fs::remove_all(folder, code);
}

}  // namespace
}  // namespace ppt95::pptx
