// The host's own map of where the slides lie: along the slide list, past a
// slide whose header is lost, and by a search of the stream when there is
// no slide list to follow; each slide measured against its container.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/model/slide_map.h"
#include "tests/support/real_presentation.h"

namespace ppt95::model {
namespace {

using host::ByteOrder;

constexpr size_t kSlideList = 1021998;
constexpr size_t kSlide10 = 1062661;
constexpr size_t kSlide11 = 1066083;
constexpr size_t kMasterTitleSlide = 1227429;  // the slide container inside the master list
constexpr size_t kRealSlides = 42;

std::vector<uint8_t> Zeroed(std::vector<uint8_t> stream, size_t at, size_t count) {
    std::fill_n(stream.begin() + static_cast<std::ptrdiff_t>(at), count, uint8_t{0});
    return stream;
}

std::vector<int> Numbers(const SlideMap &map) {
    std::vector<int> numbers;
    for (const SlideContainer &slide : map.slides) numbers.push_back(slide.number);
    return numbers;
}

TEST(SlideMap, FollowsTheSlideListAndMeasuresEachSlide) {
    const SlideMap map = MapSlides(testing::RealDocumentStream(), ByteOrder::LittleEndian);
    EXPECT_TRUE(map.inSlideList);
    ASSERT_EQ(map.slides.size(), kRealSlides);
    EXPECT_EQ(map.Numbered(10)->position, kSlide10);
    EXPECT_EQ(map.After(10)->position, kSlide11);
    EXPECT_EQ(map.After(42), nullptr);
    for (const SlideContainer &slide : map.slides) EXPECT_TRUE(slide.whole) << slide.number;
    // Slide 1 holds a title and a body.
    EXPECT_EQ(map.Numbered(1)->textBlocks, 2);
}

TEST(SlideMap, ASlideWhoseHeaderAloneIsLostStartsAtItsFirstRecord) {
    const SlideMap map = MapSlides(Zeroed(testing::RealDocumentStream(), kSlide10, 16), ByteOrder::LittleEndian);
    ASSERT_EQ(map.slides.size(), kRealSlides);
    const SlideContainer &slide = *map.Numbered(10);
    EXPECT_TRUE(slide.headerLost);
    EXPECT_FALSE(slide.whole);
    EXPECT_EQ(slide.position, kSlide10 + 16);
    EXPECT_EQ(slide.end, kSlide11);
    EXPECT_EQ(map.Numbered(11)->position, kSlide11);
}

TEST(SlideMap, ASlideLostWholeKeepsItsNumberFromTheNext) {
    const SlideMap map = MapSlides(Zeroed(testing::RealDocumentStream(), kSlide10, 40), ByteOrder::LittleEndian);
    EXPECT_EQ(map.slides.size(), kRealSlides - 1);
    EXPECT_EQ(map.Numbered(10), nullptr);
    ASSERT_NE(map.Numbered(11), nullptr);
    EXPECT_EQ(map.Numbered(11)->position, kSlide11);
    EXPECT_EQ(map.After(9)->number, 11);
}

TEST(SlideMap, WithoutTheSlideListTheSlidesAreFoundByTheirHeadersAndNotTheMasters) {
    const SlideMap map = MapSlides(Zeroed(testing::RealDocumentStream(), kSlideList, 16), ByteOrder::LittleEndian);
    EXPECT_FALSE(map.inSlideList);
    ASSERT_EQ(map.slides.size(), kRealSlides);
    EXPECT_EQ(map.Numbered(10)->position, kSlide10);
    EXPECT_TRUE(std::none_of(map.slides.begin(), map.slides.end(),
                             [](const SlideContainer &slide) { return slide.position == kMasterTitleSlide; }));
}

TEST(SlideMap, ASlideCutShortOrWithARecordThatDoesNotFitIsNotWhole) {
    std::vector<uint8_t> stream = testing::RealDocumentStream();
    stream.resize(kSlide11 - 100);
    const SlideMap cut = MapSlides(stream, ByteOrder::LittleEndian);
    EXPECT_THAT(Numbers(cut), ::testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    EXPECT_FALSE(cut.slides.back().whole);
    EXPECT_TRUE(cut.slides[8].whole);

    // The slide atom after the identity atom of slide 10 claims more than the slide holds.
    std::vector<uint8_t> longer = testing::RealDocumentStream();
    constexpr size_t kSlideAtomLength = kSlide10 + 16 + 24 + 8;
    ASSERT_EQ(longer[kSlideAtomLength], 24);
    longer[kSlideAtomLength + 2] = 0x10;
    const SlideMap map = MapSlides(longer, ByteOrder::LittleEndian);
    ASSERT_EQ(map.slides.size(), kRealSlides);
    EXPECT_FALSE(map.Numbered(10)->whole);
    EXPECT_TRUE(map.Numbered(11)->whole);
}

}  // namespace
}  // namespace ppt95::model
