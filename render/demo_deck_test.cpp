// The project's demo deck, written as a compound file and loaded as any
// presentation is: every slide against its reference image, and its
// properties in the PDF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "render/convert.h"
#include "render/test_support.h"

namespace ppt95::render {
namespace {

using namespace testing;
using ::testing::HasSubstr;

constexpr double kReferenceDpi = 48;
const fs::path kReferences = fs::path(PPT95_SOURCE_DIR) / "render" / "testdata";

const model::Document &DemoDocument() {
    static const model::LoadResult loaded =
        model::LoadBytes(writer::CompoundFileBytes(writer::BuildStreamSet(writer::DemoDeck(), writer::ByteOrder::kLittle)));
    return loaded.document;
}

// With PPT95_UPDATE_REFERENCES set the references are written anew instead.
TEST(DemoDeck, EverySlideLooksAsItsReference) {
    ASSERT_EQ(DemoDocument().slides.size(), size_t(writer::kDemoSlideCount));
    ScratchFolder scratch;
    ConvertOptions options;
    options.target = Target::Png;
    options.dpi = kReferenceDpi;
    const ConvertResult result = Convert(DemoDocument(), scratch.path(), "demo", options);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.files.size(), size_t(writer::kDemoSlideCount));
    EXPECT_EQ(result.picturesFailed, 0);
    const bool update = std::getenv("PPT95_UPDATE_REFERENCES") != nullptr;
    for (const fs::path &file : result.files) {
        const fs::path reference = kReferences / file.filename();
        if (update) {
            fs::copy_file(file, reference, fs::copy_options::overwrite_existing);
            continue;
        }
        SCOPED_TRACE(file.filename().string());
        SurfacePtr drawn = ReadPng(file), expected = ReadPng(reference);
        ASSERT_TRUE(drawn);
        ASSERT_TRUE(expected) << "no reference " << reference;
        EXPECT_LT(DifferingShare(drawn.get(), expected.get()), 0.01);
    }
}

TEST(DemoDeck, ThePdfCarriesTheDeckProperties) {
    ScratchFolder scratch;
    const ConvertResult result = Convert(DemoDocument(), scratch.path(), "demo", ConvertOptions{});
    ASSERT_EQ(result.error, "");
    const fs::path pdf = result.files.front();
    EXPECT_EQ(PdfInfo(pdf, "Pages"), std::to_string(writer::kDemoSlideCount));
    EXPECT_EQ(PdfInfo(pdf, "Title"), writer::kDemoTitle);
    EXPECT_EQ(PdfInfo(pdf, "Author"), writer::kDemoAuthor);
    EXPECT_EQ(PdfInfo(pdf, "Subject"), writer::kDemoSubject);
    const std::string text = CommandOutput("pdftotext -raw " + Quoted(pdf) + " -");
    for (std::string_view title : writer::kDemoSlideTitles) EXPECT_THAT(text, HasSubstr(std::string(title)));
}

}  // namespace
}  // namespace ppt95::render
