// A document whose slide list, masters or end are gone is put together again
// from the slide containers that can be read: with the masters when they can
// be read, else on a plain page with a warning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "tests/support/real_presentation.h"

namespace ppt95::model {
namespace {

constexpr size_t kSlideList = 1021998;
constexpr size_t kSlide24 = 1121700;
constexpr size_t kSlide25 = 1135359;
constexpr size_t kRealSlides = 42;

LoadResult LoadStream(const std::vector<uint8_t> &document) {
    writer::StreamSet streams;
    streams[writer::kDocumentStreamName] = document;
    for (const char *name : {"\005SummaryInformation", "\005DocumentSummaryInformation"}) {
        streams[name] = testing::RealPresentationStream(name);
    }
    return LoadBytes(writer::CompoundFileBytes(streams));
}

const Document &Full() {
    static const LoadResult full = Load(testing::kRealPresentationPath);
    return full.document;
}

TEST(Rebuild, ACopyCutInsideItsSlidesGivesEverySlideStoredWholeBeforeTheCut) {
    std::vector<uint8_t> stream = testing::RealDocumentStream();
    stream.resize(kSlide25 - 1000);  // inside slide 24, before the masters
    const LoadResult read = LoadStream(stream);
    ASSERT_EQ(read.failure, Failure::None) << read.reason;
    const Document &document = read.document;
    ASSERT_EQ(document.slides.size(), 24u);
    for (const Slide &slide : document.slides) {
        EXPECT_EQ(slide.damaged, slide.number == 24) << slide.number;
        if (slide.number < 24) {
            EXPECT_EQ(slide.text(), Full().slides[static_cast<size_t>(slide.number - 1)].text()) << slide.number;
        }
    }
    EXPECT_THAT(document.warnings.damagedSlides, ::testing::ElementsAre(24));
    EXPECT_TRUE(document.warnings.mastersLost);
    EXPECT_TRUE(document.warnings.slideListCutShort);
    // The document's properties and fonts are still there.
    EXPECT_NE(document.property("title"), nullptr);
    EXPECT_FALSE(document.fonts.empty());
    // Cut in the slide's leading atoms, the slide is not read but named.
    stream.resize(kSlide24 + 40);
    const LoadResult early = LoadStream(stream);
    ASSERT_EQ(early.failure, Failure::None) << early.reason;
    EXPECT_EQ(early.document.slides.size(), 23u);
}

TEST(Rebuild, WithoutItsSlideListEverySlideIsReadWithItsMasters) {
    std::vector<uint8_t> stream = testing::RealDocumentStream();
    std::fill_n(stream.begin() + static_cast<std::ptrdiff_t>(kSlideList), 16, uint8_t{0});
    const LoadResult read = LoadStream(stream);
    ASSERT_EQ(read.failure, Failure::None) << read.reason;
    ASSERT_EQ(read.document.slides.size(), kRealSlides);
    EXPECT_FALSE(read.document.warnings.mastersLost);
    for (size_t index = 0; index < kRealSlides; ++index) {
        const Slide &slide = read.document.slides[index];
        EXPECT_EQ(slide.number, static_cast<int>(index) + 1);
        EXPECT_EQ(slide.text(), Full().slides[index].text()) << slide.number;
        // What the master draws (its date, footer and number frames) is drawn again.
        EXPECT_EQ(slide.items.size(), Full().slides[index].items.size()) << slide.number;
    }
}

}  // namespace
}  // namespace ppt95::model
