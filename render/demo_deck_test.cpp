// The project's demo deck, written as a compound file and loaded as any
// presentation is: every slide against its reference image, and its
// properties in the PDF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <variant>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "convert/conversion.h"
#include "render/test_support.h"
#include "tests/support/loaded_documents.h"

namespace ppt95::render {
namespace {

using ppt95::testing::DemoDocument;

using namespace testing;
using ::testing::HasSubstr;

// The pixel size of a drawn page follows the resolution, so the references must have been drawn at
// this same value. After changing it they have to be written anew.
constexpr double kReferenceDpi = 48;
const fs::path kReferences = fs::path(PPT95_SOURCE_DIR) / "render" / "testdata";

// With PPT95_UPDATE_REFERENCES set the references are written anew instead.
TEST(DemoDeck, EverySlideLooksAsItsReference) {
    ASSERT_EQ(DemoDocument().slides.size(), size_t(writer::kDemoSlideCount));
    ScratchFolder scratch;
    convert::Options options;
    options.target = convert::Target::Png;
    options.dpi = kReferenceDpi;
    const convert::Result result = convert::ConvertToFolder(DemoDocument(), scratch.path(), "demo", options);
    ASSERT_EQ(result.reason, "");
    ASSERT_EQ(result.files.size(), size_t(writer::kDemoSlideCount));
    EXPECT_EQ(result.picturesFailed, 0);
    const bool update = std::getenv("PPT95_UPDATE_REFERENCES") != nullptr;
    for (size_t index = 0; index < result.files.size(); ++index) {
        const fs::path &file = result.files[index];
        // The references keep their unpadded names (demo-1.png), whatever width the outputs have.
        const fs::path reference = kReferences / ("demo-" + std::to_string(index + 1) + ".png");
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

// The footer's date and time come from the deck's own saved time, not the clock.
TEST(DemoDeck, DateAndTimeFieldsShowTheSavedTime) {
    // A property that is absent or holds something other than a time gives an empty string, so the
    // comparisons below fail with a readable message instead of dereferencing null.
    auto stored = [](const char *name) {
        const model::Property *property = DemoDocument().property(name);
        return property != nullptr && std::holds_alternative<model::Time>(property->value)
                   ? std::get<model::Time>(property->value).Iso8601()
                   : std::string();
    };
    EXPECT_EQ(stored("created"), "1996-03-01T09:00:00Z");
    EXPECT_EQ(stored("last saved"), "1996-03-15T14:30:00Z");
    // Sets fold repeated fields into one entry. Expecting exactly one element below therefore
    // demands both that the deck has such a field and that all those collected show the same text.
    // The time must be 14:30, from "last saved", and not the 09:00 of "created".
    std::set<std::string> dates, times;
    for (const model::Slide &slide : DemoDocument().slides) {
        for (const model::Item &item : slide.items) {
            const auto *frame = std::get_if<model::TextFrame>(&item);
            if (frame == nullptr) continue;
            for (const model::Paragraph &paragraph : frame->paragraphs) {
                for (const model::Run &run : paragraph.runs) {
                    if (run.field == model::FieldKind::Date) dates.insert(run.text);
                    if (run.field == model::FieldKind::Time) times.insert(run.text);
                }
            }
        }
    }
    EXPECT_THAT(dates, ::testing::ElementsAre("1996-03-15"));
    EXPECT_THAT(times, ::testing::ElementsAre("14:30"));
}

TEST(DemoDeck, ThePdfCarriesTheDeckProperties) {
    ScratchFolder scratch;
    const convert::Result result = convert::ConvertToFolder(DemoDocument(), scratch.path(), "demo", convert::Options{});
    ASSERT_EQ(result.reason, "");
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
