// The real presentation converted whole: its pages, its text as a PDF reader
// finds it, and every slide's pictures and text showing on its PNG.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "host/model/charset.h"
#include "host/model/load.h"
#include "convert/conversion.h"
#include "render/fonts.h"
#include "render/line_ends.h"
#include "render/slide_text.h"
#include "render/test_support.h"
#include "tests/support/loaded_documents.h"
#include "tests/support/real_presentation.h"
#include "tests/support/saved_copy.h"

namespace ppt95::render {
namespace {

using ppt95::testing::RealDocument;

using namespace testing;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kRealSlides = 42;
// At 48 dots per inch a page of 720 x 540 points becomes 480 x 360 pixels. ToPixels scales with
// the same constant the PNG conversion gets, so the two have to change together or the boxes
// checked miss what was drawn.
constexpr double kCheckDpi = 48;

using ppt95::testing::Flattened;
using ppt95::testing::SavedCopyWords;
using ppt95::testing::WithoutHyphens;

class RealConversion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(RealDocument().slides.size(), size_t(kRealSlides));
        scratch_ = new ScratchFolder;
        convert::Options pdf;
        pdfResult_ = new convert::Result(convert::ConvertToFolder(RealDocument(), scratch_->path(), "real", pdf));
        convert::Options png;
        png.target = convert::Target::Png;
        png.dpi = kCheckDpi;
        pngResult_ = new convert::Result(convert::ConvertToFolder(RealDocument(), scratch_->path(), "real", png));
        convert::Options svg;
        svg.target = convert::Target::Svg;
        svgResult_ = new convert::Result(convert::ConvertToFolder(RealDocument(), scratch_->path(), "real", svg));
    }
    static void TearDownTestSuite() {
        delete pdfResult_;
        delete pngResult_;
        delete svgResult_;
        delete scratch_;
    }
    static ScratchFolder *scratch_;
    static convert::Result *pdfResult_;
    static convert::Result *pngResult_;
    static convert::Result *svgResult_;
};
ScratchFolder *RealConversion::scratch_ = nullptr;
convert::Result *RealConversion::pdfResult_ = nullptr;
convert::Result *RealConversion::pngResult_ = nullptr;
convert::Result *RealConversion::svgResult_ = nullptr;

TEST_F(RealConversion, FortyTwoPagesOfTenBySevenAndAHalfInches) {
    ASSERT_EQ(pdfResult_->reason, "");
    ASSERT_EQ(pdfResult_->files.size(), 1u);
    EXPECT_EQ(PdfInfo(pdfResult_->files.front(), "Pages"), "42");
    EXPECT_THAT(PdfInfo(pdfResult_->files.front(), "Page size"), HasSubstr("720 x 540 pts"));
    EXPECT_EQ(pdfResult_->picturesFailed, 0);
}

TEST_F(RealConversion, APdfReaderFindsTheWordsOfTheSavedTextInOrder) {
    ASSERT_EQ(pdfResult_->reason, "");
    const std::string found = Flattened(CommandOutput("pdftotext -raw -enc UTF-8 " + Quoted(pdfResult_->files.front()) + " -"));
    std::vector<std::string> words = SavedCopyWords();
    ASSERT_GT(words.size(), 500u);
    // The copy keeps the codes of text in symbol fonts; the page shows their pictures.
    EXPECT_TRUE(ppt95::testing::ShowSymbolsAsTheSlidesDo(words, RealDocument()));
    size_t at = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const size_t next = found.find(words[i], at);
        ASSERT_NE(next, std::string::npos) << "word " << i << " \"" << words[i] << "\" not found after: "
                                           << found.substr(at > 80 ? at - 80 : 0, 160);
        at = next + words[i].size();
    }
}

// The characters of an SVG page's text layer, in document order.
std::string SvgLayerText(const fs::path &svg) {
    std::ifstream in(svg);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t layer = page.find("<g id=\"text-layer\"");
    std::string text;
    bool inTag = false;
    for (size_t at = layer == std::string::npos ? page.size() : layer; at < page.size(); ++at) {
        if (page[at] == '<') {
            inTag = true;
            if (page.compare(at, 7, "</text>") == 0) text += '\n';
        } else if (page[at] == '>') {
            inTag = false;
        } else if (!inTag) {
            text += page[at];
        }
    }
    for (const auto &[entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), character);
    return text;
}

// Each SVG page's text is text: its layer holds the saved copy's words in order.
TEST_F(RealConversion, EverySvgPageHoldsItsWordsAsTextInOrder) {
    ASSERT_EQ(svgResult_->reason, "");
    ASSERT_EQ(svgResult_->files.size(), size_t(kRealSlides));
    std::string all;
    for (size_t i = 0; i < svgResult_->files.size(); ++i) {
        const std::string text = SvgLayerText(svgResult_->files[i]);
        EXPECT_EQ(text.empty(), SlideTextFrames(RealDocument().slides[i]).empty()) << svgResult_->files[i];
        all += text + "\n";
    }
    const std::string found = Flattened(all);
    std::vector<std::string> words = SavedCopyWords();
    EXPECT_TRUE(ppt95::testing::ShowSymbolsAsTheSlidesDo(words, RealDocument()));
    size_t at = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const size_t next = found.find(words[i], at);
        ASSERT_NE(next, std::string::npos) << "word " << i << " \"" << words[i] << "\" not found after: "
                                           << found.substr(at > 80 ? at - 80 : 0, 160);
        at = next + words[i].size();
    }
}

// How many of `wanted` a reader meets in order in `found`: the length of the
// longest common subsequence of the two word lists.
size_t InOrder(const std::vector<std::string> &wanted, const std::vector<std::string> &found) {
    // Two rows of the usual table are enough, as each row needs just the one before it. Column 0
    // stays 0 and stands for no words of `found`, so an empty list on either side gives 0.
    std::vector<size_t> previous(found.size() + 1, 0), current(found.size() + 1, 0);
    for (const std::string &word : wanted) {
        for (size_t j = 0; j < found.size(); ++j)
            current[j + 1] = word == found[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        // After the swap the finished row is in `previous`, which is why the result is read from
        // there. For wanted "a b c" and found "a x c" the rows end in 1, 1 and 2, so 2 is
        // returned.
        std::swap(previous, current);
    }
    return previous.back();
}

std::vector<std::string> PdfWords(const fs::path &pdf, const std::string &mode) {
    // `mode` goes into the command as it stands: "-raw" keeps drawing order, and an empty string
    // leaves pdftotext to its own reading order.
    std::istringstream in(CommandOutput("pdftotext " + mode + " -enc UTF-8 " + Quoted(pdf) + " -"));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        if (!WithoutHyphens(word).empty()) words.push_back(WithoutHyphens(word));
    return words;
}

// LibreOffice 7.4's PDF of the same presentation (converted once, headless,
// as a black box): plain pdftotext meets 1206 of the 1261 words in order.
constexpr double kLibreOfficePlainShare = 1206.0 / 1261.0;

TEST_F(RealConversion, ThePdfsTextReadsBackAsTheSavedCopyWithoutBullets) {
    ASSERT_EQ(pdfResult_->reason, "");
    const std::vector<std::string> saved = SavedCopyWords();
    const double raw = double(InOrder(saved, PdfWords(pdfResult_->files.front(), "-raw"))) / double(saved.size());
    const double plain = double(InOrder(saved, PdfWords(pdfResult_->files.front(), ""))) / double(saved.size());
    EXPECT_GE(raw, 0.99);
    EXPECT_GE(plain, kLibreOfficePlainShare);
    const std::string page = CommandOutput("pdftotext -raw -enc UTF-8 -f 2 -l 2 " + Quoted(pdfResult_->files.front()) + " -");
    EXPECT_THAT(page, Not(HasSubstr("\xE2\x9D\x9A")));  // the template's bullet
}

// Takes the first word whose text is equal, so a word that occurs twice on the page is measured at
// its first place in the list. A missing word is recorded as a failure, but the test goes on with
// 0 and still reports the other lines.
double TopOf(const std::vector<PageWord> &words, const std::string &text) {
    for (const PageWord &word : words)
        if (word.text == text) return word.top;
    ADD_FAILURE() << "no word " << text;
    return 0;
}

// Page 1's contact block: 24 points at 80 % with a fifth of a line before
// each paragraph, one single line (1.2 times the size) from baseline to baseline.
// Page 38 holds the same block, its first line at single spacing: the
// gaps are even there too.
TEST_F(RealConversion, TheContactBlockOfPageOneKeepsItsLineSpacing) {
    for (const int page : {1, 38}) {
        SCOPED_TRACE(page);
        const std::vector<PageWord> words = PageWords(pdfResult_->files.front(), page);
        const std::vector<std::string> starts{"Ian", "Centre", "Tel:", "Email:", "Talk:"};
        for (size_t i = 1; i < starts.size(); ++i) {
            SCOPED_TRACE(starts[i]);
            EXPECT_NEAR(TopOf(words, starts[i]) - TopOf(words, starts[i - 1]), 28.8, 0.5);
        }
    }
}

// Page 14: the author's red cross strikes "<tag>....</Tag>" through its middle.
TEST_F(RealConversion, TheCrossOfPageFourteenStrikesItsText) {
    // The list counts from 0, so slide 14 is at index 13.
    const model::Slide &slide = RealDocument().slides.at(13);
    std::vector<const model::Shape *> strokes;
    for (const model::Item &item : slide.items)
        if (const auto *shape = std::get_if<model::Shape>(&item); shape && shape->kind == model::ShapeKind::Line) strokes.push_back(shape);
    // Exactly two strokes have to be found, as both are indexed below. Lines inside groups are not
    // searched.
    ASSERT_EQ(strokes.size(), 2u);
    // Where the two strokes meet, in points from the slide's top.
    auto at = [](const model::Shape &shape, int i) {
        // A line without points of its own runs along the diagonal of its bounds, from top left to
        // bottom right.
        if (shape.points.size() >= 2) return shape.points[size_t(i)];
        return i == 0 ? model::Point{shape.bounds.left, shape.bounds.top} : model::Point{shape.bounds.right, shape.bounds.bottom};
    };
    const model::Point a0 = at(*strokes[0], 0), a1 = at(*strokes[0], 1), b0 = at(*strokes[1], 0), b1 = at(*strokes[1], 1);
    const double slopeA = double(a1.y - a0.y) / (a1.x - a0.x), slopeB = double(b1.y - b0.y) / (b1.x - b0.x);
    // Comes from setting both line equations equal and solving for x, so the strokes must be
    // neither vertical nor parallel. For (0,0)-(10,10) and (0,10)-(10,0) the slopes are 1 and -1,
    // and x = 10 / 2 = 5.
    const double x = (b0.y - a0.y + slopeA * a0.x - slopeB * b0.x) / (slopeA - slopeB);
    const double crossY = (a0.y + slopeA * (x - a0.x) - slide.bounds.top) * 72.0 / slide.unitsPerInch;
    const std::vector<PageWord> words = PageWords(pdfResult_->files.front(), 14);
    // The words carry XML entities undecoded, so the text is compared in its escaped form.
    const auto struck = std::find_if(words.begin(), words.end(), [](const PageWord &w) { return w.text == "&lt;tag&gt;....&lt;/Tag&gt;"; });
    ASSERT_NE(struck, words.end());
    EXPECT_NEAR((struck->top + struck->bottom) / 2, crossY, 3.0);
}

// The colour most pixels of the image have.
Pixel MostCommon(cairo_surface_t *image) {
    // Keys pack a colour as 0xRRGGBB. Every second pixel in both directions is enough to find the
    // most frequent one. The image needs at least one pixel, as the largest entry is dereferenced.
    std::map<uint32_t, long> counts;
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            const Pixel p = PixelAt(image, x, y);
            ++counts[uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | uint32_t(p.blue)];
        }
    const auto top = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    // Shifts bind tighter than the mask, so 0x1E46C8 comes apart as 30, 70 and 200.
    return {int(top->first >> 16), int(top->first >> 8 & 0xFF), int(top->first & 0xFF)};
}

// The right and bottom edges are exclusive, which is why area() needs no + 1.
struct PixelBox {
    int x0, y0, x1, y1;
    long area() const { return long(x1 - x0) * (y1 - y0); }
};

PixelBox ToPixels(const model::Slide &slide, const model::Rect &rect) {
    // Pixels per slide unit. With 576 units to the inch it is 1/12, so edges at 310 and 1510
    // become 25 and 125 + 1 = 126. The added pixel keeps even a flat rectangle from being empty,
    // and min and max accept swapped edges.
    const double scale = kCheckDpi / slide.unitsPerInch;
    auto px = [&](int32_t value, int32_t origin) { return int((value - origin) * scale); };
    return {px(std::min(rect.left, rect.right), slide.bounds.left), px(std::min(rect.top, rect.bottom), slide.bounds.top),
            px(std::max(rect.left, rect.right), slide.bounds.left) + 1, px(std::max(rect.top, rect.bottom), slide.bounds.top) + 1};
}

TEST_F(RealConversion, EverySlideShowsItsPicturesAndItsText) {
    ASSERT_EQ(pngResult_->reason, "");
    ASSERT_EQ(pngResult_->files.size(), size_t(kRealSlides));
    int pictures = 0, frames = 0;
    for (const model::Slide &slide : RealDocument().slides) {
        SCOPED_TRACE("slide " + std::to_string(slide.number));
        SurfacePtr image = ReadPng(scratch_->path() / ((slide.number < 10 ? "real-0" : "real-") + std::to_string(slide.number) + ".png"));
        ASSERT_TRUE(image);
        const Pixel background = MostCommon(image.get());
        for (const model::Item &item : slide.items) {
            if (const auto *ref = std::get_if<model::PictureRef>(&item)) {
                const model::Rect shown{ref->frame.left + ref->crop.left, ref->frame.top + ref->crop.top,
                                        ref->frame.right - ref->crop.right, ref->frame.bottom - ref->crop.bottom};
                const PixelBox box = ToPixels(slide, shown);
                // A picture covers a good part of its frame with something other than the background.
                EXPECT_GT(PixelsDifferingFrom(image.get(), box.x0, box.y0, box.x1, box.y1, background), box.area() / 10)
                    << "picture " << ref->picture;
                ++pictures;
            } else if (const auto *frame = std::get_if<model::TextFrame>(&item)) {
                if (frame->text().find_first_not_of(" \t\n") == std::string::npos) continue;
                const PixelBox box = ToPixels(slide, frame->bounds);
                EXPECT_GT(PixelsDifferingFrom(image.get(), box.x0, box.y0, box.x1, box.y1, background), 10) << frame->text();
                ++frames;
            }
        }
    }
    EXPECT_GE(pictures, kRealSlides);
    EXPECT_GT(frames, kRealSlides);
}

// Page 15's three arrows point up at the ends of code lines: drawn with
// Tahoma's widths, the tips under "<br />" and "</p>" lie under the ends of
// their words (the author's tips end a little below the text). The third
// points at a longer line, which PowerPoint's screen-rounded widths made
// about 3 % longer still: its tip stays some 16 pt past the line's end.
TEST_F(RealConversion, TheArrowsOfPageFifteenTouchTheWordsTheyPointAt) {
    const model::Slide &slide = RealDocument().slides.at(14);
    const std::vector<PageWord> words = PageWords(pdfResult_->files.front(), 15);
    int tips = 0;
    for (const model::Item &item : slide.items) {
        const auto *shape = std::get_if<model::Shape>(&item);
        if (!shape) continue;
        for (const Head &head : HeadsOf(*shape)) {
            const double x = (head.x - slide.bounds.left) * 72.0 / slide.unitsPerInch;
            const double y = (head.y - slide.bounds.top) * 72.0 / slide.unitsPerInch;
            SCOPED_TRACE("tip at " + std::to_string(x) + ", " + std::to_string(y));
            // The word whose bottom is nearest above the tip, horizontally nearest.
            double across = 1e9;
            for (const PageWord &word : words)
                if (word.bottom <= y + 1 && y - word.bottom < 10)
                    across = std::min(across, std::max({word.left - x, 0.0, x - word.right}));
            EXPECT_LT(across, y > 400 ? 6.0 : 18.0);
            ++tips;
        }
    }
    EXPECT_EQ(tips, 3);
}

TEST_F(RealConversion, TheDocumentsFontsAreDrawnWithInstalledFacesOfTheirMetrics) {
    ASSERT_EQ(pdfResult_->reason, "");
    const std::string fonts = CommandOutput("pdffonts " + Quoted(pdfResult_->files.front()));
    EXPECT_THAT(fonts, HasSubstr("WineTahoma "));           // Tahoma
    EXPECT_THAT(fonts, HasSubstr("LiberationSans"));        // Arial
    EXPECT_THAT(fonts, HasSubstr("DejaVuSans-Bold"));       // Arial Black, by its widths
    EXPECT_THAT(fonts, HasSubstr("LiberationSerif"));       // Times New Roman
    EXPECT_THAT(fonts, HasSubstr("LiberationMono"));        // Courier New
    EXPECT_THAT(fonts, Not(HasSubstr("DejaVuSans-Oblique")));  // no body text fell back
}


// Page 7: the four arrows into the "Web server engine" ellipse point at it,
// the straight one from the third box too, whose last few units turn back.
TEST_F(RealConversion, TheArrowsOfPageSevenPointAtTheEllipse) {
    const model::Slide &slide = RealDocument().slides.at(6);
    const model::Shape *ellipse = nullptr;
    for (const model::Item &item : slide.items)
        if (const auto *shape = std::get_if<model::Shape>(&item); shape && shape->kind == model::ShapeKind::Ellipse) ellipse = shape;
    ASSERT_TRUE(ellipse);
    const double cx = (ellipse->bounds.left + ellipse->bounds.right) / 2.0, cy = (ellipse->bounds.top + ellipse->bounds.bottom) / 2.0;
    int into = 0;
    for (const model::Item &item : slide.items) {
        const auto *shape = std::get_if<model::Shape>(&item);
        if (!shape) continue;
        for (const Head &head : HeadsOf(*shape)) {
            const bool atEllipse = head.x > ellipse->bounds.left - 100 && head.x < ellipse->bounds.right + 100 &&
                                   head.y > ellipse->bounds.top - 100 && head.y < ellipse->bounds.bottom + 100;
            if (!atEllipse) continue;
            SCOPED_TRACE("head at " + std::to_string(head.x) + ", " + std::to_string(head.y));
            EXPECT_GT(head.directionX * (cx - head.x) + head.directionY * (cy - head.y), 0);
            ++into;
        }
    }
    EXPECT_EQ(into, 4);
}


}  // namespace
}  // namespace ppt95::render
