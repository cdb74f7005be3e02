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

class ViewerInChromium : public ::testing::Test {
protected:
    void SetUp() override {
        ConvertOptions options;
        options.target = Target::Html;
        const ConvertResult result = Convert(SampleDocument(), scratch_.path(), "deck", options);
        ASSERT_EQ(result.error, "");
        page_ = "file://" + (scratch_.path() / "deck" / "index.html").string();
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

TEST_F(ViewerInChromium, ShowsTheFirstSlideThenTheSecondAfterAKeyPress) {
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

TEST_F(ViewerInChromium, EverySlidesTextIsInThePage) {
    const std::string dom = Chromium(scratch_.path() / "profile-dom", "--dump-dom", page_ + "?key=End");
    EXPECT_THAT(dom, HasSubstr("<title>Renderer sample</title>"));
    EXPECT_THAT(dom, HasSubstr("data-slide=\"5\""));   // End went to the last slide
    EXPECT_THAT(dom, HasSubstr("Rendering check: text"));
    EXPECT_THAT(dom, HasSubstr("Left\tCentre\tRight"));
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
    slide.frames.push_back(FrameText{{0, 0, 100, 100}, 20, {"a < b", "\"quoted\""}, {}});
    const std::string page = ViewerPage("Q&A <script>", {slide});
    EXPECT_THAT(page, HasSubstr("<title>Q&amp;A &lt;script&gt;</title>"));
    EXPECT_THAT(page, HasSubstr("&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;"));
    EXPECT_THAT(page, HasSubstr("<p>a &lt; b</p><p>&quot;quoted&quot;</p>"));
    EXPECT_THAT(page, ::testing::Not(HasSubstr("<b>Tom")));
}

}  // namespace
}  // namespace ppt95::render
