#include "render/html_viewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "render/convert.h"
#include "render/sample_slides.h"
#include "render/test_support.h"

namespace ppt95::render {
namespace {

using namespace testing;
using ::testing::HasSubstr;

// Headless Chromium as an offline, sandboxed machine can run it: no network
// services, no first-run work, a fresh profile.
std::string Chromium(const fs::path &profile, const std::string &action, const std::string &url) {
    std::string command = "chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
                          "--disable-component-update --disable-sync --hide-scrollbars --window-size=1000,700 "
                          "--virtual-time-budget=3000 --run-all-compositor-stages-before-draw --user-data-dir=" +
                          Quoted(profile);
    if (geteuid() == 0) command += " --no-sandbox";
    return CommandOutput("timeout 60 " + command + " " + action + " '" + url + "' 2>/dev/null");
}

// The viewer as one page (false) and as a folder of files (true).
class ViewerInChromium : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ConvertOptions options;
        options.target = Target::Html;
        options.htmlFolder = GetParam();
        const ConvertResult result = Convert(SampleDocument(), scratch_.path(), "deck", options);
        ASSERT_EQ(result.error, "");
        const fs::path page = GetParam() ? scratch_.path() / "deck" / "index.html" : scratch_.path() / "deck.html";
        ASSERT_EQ(result.files.front(), page);
        page_ = "file://" + page.string();
    }

    SurfacePtr Screenshot(const std::string &suffix, const std::string &name) {
        const fs::path shot = scratch_.path() / (name + ".png");
        Chromium(scratch_.path() / ("profile-" + name), "--screenshot=" + Quoted(shot), page_ + suffix);
        return ReadPng(shot);
    }

    ScratchFolder scratch_;
    std::string page_;
};

// The viewer's stage, where the slide is shown, left of which the thumbnails are.
constexpr int kStageLeft = 260, kStageTop = 100, kStageRight = 960, kStageBottom = 640;

double StageDifference(cairo_surface_t *a, cairo_surface_t *b) {
    long differing = 0, all = 0;
    for (int y = kStageTop; y < kStageBottom; y += 2)
        for (int x = kStageLeft; x < kStageRight; x += 2, ++all) differing += Distance(PixelAt(a, x, y), PixelAt(b, x, y)) > 32;
    return double(differing) / double(all);
}

TEST_P(ViewerInChromium, ShowsTheFirstSlideThenTheSecondAfterAKeyPress) {
    SurfacePtr first = Screenshot("", "first");
    SurfacePtr pressed = Screenshot("?key=ArrowRight", "pressed");
    SurfacePtr second = Screenshot("#2", "second");
    ASSERT_TRUE(first && pressed && second) << "chromium made no screenshot";
    // Between the shapes slide 2 has a pale blue background where slide 1 is white.
    const Pixel pale{230, 240, 255}, white{255, 255, 255};
    EXPECT_LT(Distance(PixelAt(first.get(), 640, 274), white), 8);
    EXPECT_LT(Distance(PixelAt(pressed.get(), 640, 274), pale), 8);
    EXPECT_GT(StageDifference(first.get(), pressed.get()), 0.2);
    EXPECT_LT(StageDifference(pressed.get(), second.get()), 0.01);
}

TEST_P(ViewerInChromium, EverySlidesTextIsInThePage) {
    const std::string dom = Chromium(scratch_.path() / "profile-dom", "--dump-dom", page_ + "?key=End");
    EXPECT_THAT(dom, HasSubstr("<title>Renderer sample</title>"));
    EXPECT_THAT(dom, HasSubstr("data-slide=\"5\""));   // End went to the last slide
    EXPECT_THAT(dom, HasSubstr("Rendering check: text"));
    EXPECT_THAT(dom, HasSubstr("Left\tCentre\tRight"));
    // The list names each slide by its number and title.
    const model::Document document = SampleDocument();
    for (size_t i = 0; i < document.slides.size(); ++i) {
        const std::string title = document.slides[i].title();
        EXPECT_THAT(dom, HasSubstr("<span>" + std::to_string(i + 1) + ". " + (title.empty() ? "Slide " + std::to_string(i + 1) : title) +
                                   "</span>"));
    }
}

INSTANTIATE_TEST_SUITE_P(OnePageAndFolder, ViewerInChromium, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &param) { return param.param ? "Folder" : "OnePage"; });

// Every address a page names: src and href attributes and CSS url()s.
std::vector<std::string> AddressesIn(const std::string &page) {
    std::vector<std::string> addresses;
    for (const std::string opening : {"src=\"", "href=\"", "url("}) {
        for (size_t at = page.find(opening); at != std::string::npos; at = page.find(opening, at + 1)) {
            const size_t start = at + opening.size();
            const size_t end = page.find_first_of(opening == "url(" ? ")" : "\"", start);
            if (end == std::string::npos) break;
            addresses.push_back(page.substr(start, end - start));
        }
    }
    return addresses;
}

TEST(ViewerOnePage, TheViewerIsOneFileThatNamesNoOtherAndShowsSlideOneCopiedAlone) {
    ScratchFolder scratch;
    ConvertOptions options;
    options.target = Target::Html;
    const ConvertResult result = Convert(SampleDocument(), scratch.path() / "made", "deck", options);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.files, std::vector<fs::path>{scratch.path() / "made" / "deck.html"});
    std::ifstream in(result.files.front(), std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> addresses = AddressesIn(page);
    ASSERT_FALSE(addresses.empty());
    for (const std::string &address : addresses)
        EXPECT_TRUE(address.starts_with("#") || address.starts_with("data:image/png;base64,")) << address.substr(0, 60);
    EXPECT_EQ(page.find("<?xml"), std::string::npos) << "each slide's SVG stands inside the page";
    // Moved elsewhere alone, it still shows slide 1: its shapes over white.
    fs::create_directories(scratch.path() / "mailed");
    fs::rename(result.files.front(), scratch.path() / "mailed" / "copy.html");
    fs::remove_all(scratch.path() / "made");
    const fs::path shot = scratch.path() / "shot.png";
    Chromium(scratch.path() / "profile", "--screenshot=" + Quoted(shot), "file://" + (scratch.path() / "mailed" / "copy.html").string());
    SurfacePtr image = ReadPng(shot);
    ASSERT_TRUE(image) << "chromium made no screenshot";
    EXPECT_LT(Distance(PixelAt(image.get(), 640, 274), {255, 255, 255}), 8);
    EXPECT_GT(PixelsDifferingFrom(image.get(), kStageLeft, kStageTop, kStageRight, kStageBottom, {255, 255, 255}), 2000)
        << "slide 1's shapes are drawn";
}

TEST(ViewerOnePage, SlidesInlineKeepTheirOwnIdsAndFitTheirBox) {
    const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720pt\" height=\"540pt\" "
                            "viewBox=\"0 0 720 540\"><clipPath id=\"clip1\"/><g clip-path=\"url(#clip1)\"><use xlink:href=\"#image2\"/></g></svg>";
    const std::string inlined = InlineSvg(svg, 3);
    EXPECT_EQ(inlined, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"100%\" viewBox=\"0 0 720 540\">"
                       "<clipPath id=\"s3-clip1\"/><g clip-path=\"url(#s3-clip1)\"><use xlink:href=\"#s3-image2\"/></g></svg>");
}

TEST(ViewerPage, EscapesTheDocumentsText) {
    ViewerSlide slide;
    slide.position = 1;
    slide.image = ViewerSlideName(1);
    slide.thumbnail = ViewerThumbnailName(1);
    slide.bounds = testing::kSlideBounds;
    slide.width = 720;
    slide.height = 540;
    slide.title = "<b>Tom & Jerry</b>";
    slide.frames.push_back(FrameText{{0, 0, 100, 100}, 20, {"a < b", "\"quoted\""}, {}, 0, {}});
    const std::string page = ViewerPage("Q&A <script>", {slide});
    EXPECT_THAT(page, HasSubstr("<title>Q&amp;A &lt;script&gt;</title>"));
    EXPECT_THAT(page, HasSubstr("&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;"));
    EXPECT_THAT(page, HasSubstr("<p>a &lt; b</p><p>&quot;quoted&quot;</p>"));
    EXPECT_THAT(page, ::testing::Not(HasSubstr("<b>Tom")));
}

}  // namespace
}  // namespace ppt95::render
