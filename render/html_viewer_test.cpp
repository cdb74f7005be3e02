#include "render/html_viewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "convert/conversion.h"
#include "render/sample_slides.h"
#include "render/test_support.h"
#include "tests/support/loaded_documents.h"

namespace ppt95::render {
namespace {

using namespace testing;
using ::testing::HasSubstr;

// Headless Chromium as an offline, sandboxed machine can run it: no network
// services, no first-run work, a fresh profile.
std::string Chromium(const fs::path &profile, const std::string &action, const std::string &url) {
    // The window size fixes the pixel positions used below, and the virtual time budget lets the
    // page's load handler run before the picture is taken.
    std::string command = "chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
                          "--disable-component-update --disable-sync --hide-scrollbars --window-size=1000,700 "
                          "--virtual-time-budget=3000 --run-all-compositor-stages-before-draw --user-data-dir=" +
                          Quoted(profile);
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0) command += " --no-sandbox";
    // The quotes keep the shell from reading special characters in the address, so `url` must hold
    // no single quote. A browser that hangs is stopped after 60 seconds.
    return CommandOutput("timeout 60 " + command + " " + action + " '" + url + "' 2>/dev/null");
}

// The viewer as one page (false) and as a folder of files (true).
class ViewerInChromium : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        convert::Options options;
        options.target = convert::Target::Html;
        options.htmlFolder = GetParam();
        const convert::Result result = convert::ConvertToFolder(SampleDocument(), scratch_.path(), "deck", options);
        ASSERT_EQ(result.reason, "");
        const fs::path page = GetParam() ? scratch_.path() / "deck" / "index.html" : scratch_.path() / "deck.html";
        ASSERT_EQ(result.files.front(), page);
        page_ = "file://" + page.string();
    }

    SurfacePtr Screenshot(const std::string &suffix, const std::string &name) {
        const fs::path shot = scratch_.path() / (name + ".png");
        // The name sets both the profile and the picture, so each call in a test needs its own.
        Chromium(scratch_.path() / ("profile-" + name), "--screenshot=" + Quoted(shot), page_ + suffix);
        return ReadPng(shot);
    }

    ScratchFolder scratch_;
    std::string page_;
};

// The viewer's stage, where the slide is shown, left of which the thumbnails are.
constexpr int kStageLeft = 260, kStageTop = 100, kStageRight = 960, kStageBottom = 640;

// The share of sampled points that differ clearly. Taking every second pixel each way gives 350 by
// 270, or 94,500 samples; the threshold of 32 passes over small differences of shade.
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
    // More than 18,900 of the samples must change between slides, and fewer than 945 may differ
    // between the two ways to the same slide.
    EXPECT_GT(StageDifference(first.get(), pressed.get()), 0.2);
    EXPECT_LT(StageDifference(pressed.get(), second.get()), 0.01);
}

TEST_P(ViewerInChromium, EverySlidesTextIsInThePage) {
    const std::string dom = Chromium(scratch_.path() / "profile-dom", "--dump-dom", page_ + "?key=End");
    EXPECT_THAT(dom, HasSubstr("<title>Renderer sample</title>"));
    EXPECT_THAT(dom, HasSubstr("data-slide=\"5\""));   // End went to the last slide
    EXPECT_THAT(dom, HasSubstr("Rendering check: text"));
    EXPECT_THAT(dom, HasSubstr(">Centre<i></i></span>"));  // a word of the tabbed line, on its own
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
    // The second opening also matches the end of xlink:href. The results are grouped by opening,
    // not in page order.
    for (const std::string opening : {"src=\"", "href=\"", "url("}) {
        for (size_t at = page.find(opening); at != std::string::npos; at = page.find(opening, at + 1)) {
            const size_t start = at + opening.size();
            const size_t end = page.find_first_of(opening == "url(" ? ")" : "\"", start);
            // No closing mark from here on means none for later matches either.
            if (end == std::string::npos) break;
            addresses.push_back(page.substr(start, end - start));
        }
    }
    return addresses;
}

TEST(ViewerOnePage, TheViewerIsOneFileThatNamesNoOtherAndShowsSlideOneCopiedAlone) {
    ScratchFolder scratch;
    convert::Options options;
    options.target = convert::Target::Html;
    const convert::Result result = convert::ConvertToFolder(SampleDocument(), scratch.path() / "made", "deck", options);
    ASSERT_EQ(result.reason, "");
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
    // Position 3 gives the prefix s3-: the id, the clip's url and the xlink:href all take it,
    // while the root's two sizes become 100% and its viewBox stays.
    EXPECT_EQ(inlined, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"100%\" viewBox=\"0 0 720 540\">"
                       "<clipPath id=\"s3-clip1\"/><g clip-path=\"url(#s3-clip1)\"><use xlink:href=\"#s3-image2\"/></g></svg>");
}

TEST(ViewerFolder, SlideFilesAreNumberedAsWideAsTheLastSoThatTheySort) {
    struct Case {
        int position, count;
        const char *slide, *thumbnail;
    };
    for (const Case &entry : {Case{1, 1, "slides/slide-1.svg", "thumbnails/slide-1.png"},
                              Case{7, 42, "slides/slide-07.svg", "thumbnails/slide-07.png"},
                              Case{42, 42, "slides/slide-42.svg", "thumbnails/slide-42.png"},
                              Case{5, 100, "slides/slide-005.svg", "thumbnails/slide-005.png"}}) {
        EXPECT_EQ(ViewerSlideName(entry.position, entry.count), entry.slide);
        EXPECT_EQ(ViewerThumbnailName(entry.position, entry.count), entry.thumbnail);
    }
}

TEST(ViewerPage, EscapesTheDocumentsText) {
    ViewerSlide slide;
    slide.position = 1;
    slide.image = ViewerSlideName(1, 1);
    slide.thumbnail = ViewerThumbnailName(1, 1);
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

// The real presentation's viewer, driven by a page that holds it in frames
// (Chromium lets a file page read a file frame with
// --allow-file-access-from-files) and writes what it measured into its own
// DOM: where the browser's find lands, how wide the slide is on a phone, and
// where each word of some slides lies, in points.
class RealViewer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchFolder;
        convert::Options html;
        html.target = convert::Target::Html;
        ASSERT_EQ(convert::ConvertToFolder(ppt95::testing::RealDocument(), scratch_->path(), "real", html).reason, "");
        convert::Options pdf;
        ASSERT_EQ(convert::ConvertToFolder(ppt95::testing::RealDocument(), scratch_->path(), "real", pdf).reason, "");
        std::ofstream(scratch_->path() / "probe.html") << kProbe;
        std::string command = "chromium --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update "
                              "--disable-sync --allow-file-access-from-files --virtual-time-budget=20000 --user-data-dir=" +
                              Quoted(scratch_->path() / "profile");
        if (geteuid() == 0) command += " --no-sandbox";
        const std::string dom = CommandOutput("timeout 120 " + command + " --dump-dom " + Quoted(scratch_->path() / "probe.html") + " 2>/dev/null");
        const size_t from = dom.find("<pre id=\"out\">"), to = dom.find("</pre>", from);
        if (from != std::string::npos && to != std::string::npos) *report_ = dom.substr(from + 14, to - from - 14);
    }
    static void TearDownTestSuite() { delete scratch_; }
    // Lines of the report that start with `kind`, split at '|'.
    static std::vector<std::vector<std::string>> Report(const std::string &kind) {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(*report_);
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
            if (!fields.empty() && fields[0] == kind) rows.push_back(fields);
        }
        return rows;
    }
    static constexpr const char *kProbe = R"(<!DOCTYPE html><html><body>
<iframe id="wide" src="real.html" style="width:1000px;height:700px"></iframe>
<iframe id="phone" src="real.html#2" style="width:390px;height:844px;border:0"></iframe><pre id="out"></pre>
<script>
var out=[], loaded=0, finds=[['hypermedia',3],['somewhere',8],['absolutely',20],['Gallipoli',33],['SpeechML',42]];
function wait(f){setTimeout(f,300);}
function finish(){document.getElementById('out').textContent=out.join('\n');}
function probeFinds(w,i,then){
  if(i>=finds.length)return then();
  var found=w.find(finds[i][0],true,false,false,false,false,false);
  wait(function(){out.push(['find',finds[i][0],finds[i][1],found?w.document.body.dataset.slide:0].join('|'));probeFinds(w,i+1,then);});
}
function probeWords(w,slides,then){
  if(!slides.length)return then();
  var n=slides.shift(); w.location.hash='#'+n;
  wait(function(){
    var d=w.document, frame=d.getElementById('slide').getBoundingClientRect(), layer=d.querySelectorAll('.layer')[n-1];
    var room=frame.width/+layer.dataset.width, lines=layer.querySelectorAll('p.line');
    for(var l=0;l<lines.length;l++)for(var runs=lines[l].querySelectorAll('span'),i=0;i<runs.length;i++){
      var text=runs[i].firstChild, word=text.data.replace(/\s+$/,''), lead=word.length-word.replace(/^\s+/,'').length;
      if(!word.trim()){out.push(['word',n,'',0,0,0,0,l,1,1].join('|'));continue;}
      var r=d.createRange(); r.setStart(text,lead); r.setEnd(text,word.length); var b=r.getBoundingClientRect();
      out.push(['word',n,word.trim(),(b.left-frame.left)/room,(b.top-frame.top)/room,(b.right-frame.left)/room,(b.bottom-frame.top)/room,
                l,lead>0?1:0,word.length<text.data.length?1:0].join('|'));
    }
    probeWords(w,slides,then);
  });
}
function start(){
  if(++loaded<2)return;
  var phone=document.getElementById('phone').contentWindow.document.getElementById('slide').getBoundingClientRect();
  out.push(['phone',phone.width/390].join('|'));
  var w=document.getElementById('wide').contentWindow;
  probeWords(w,[2,14,15,24,33],function(){w.location.hash='#1';wait(function(){probeFinds(w,0,finish);});});
}
document.getElementById('wide').onload=start; document.getElementById('phone').onload=start;
</script></body></html>)";
    static ScratchFolder *scratch_;
    static std::string *report_;
};
ScratchFolder *RealViewer::scratch_ = nullptr;
std::string *RealViewer::report_ = new std::string;

// The browser's find, as a script asks it, shows the slide of each word
// found, the last slide's too.
TEST_F(RealViewer, FindLandsOnTheSlideOfTheWord) {
    const auto finds = Report("find");
    ASSERT_EQ(finds.size(), 5u) << *report_;
    for (const auto &find : finds) EXPECT_EQ(find[3], find[2]) << find[1];
}

// On a phone the list folds away: the slide takes the screen's width.
TEST_F(RealViewer, OnAPhoneTheSlideTakesTheWidth) {
    const auto phone = Report("phone");
    ASSERT_EQ(phone.size(), 1u) << *report_;
    EXPECT_GE(std::stod(phone[0][1]), 0.9);
}

// The layer's words of a slide as a reader meets them: the pieces between
// spaces, a piece that runs on into the next run joined with it.
std::vector<PageWord> LayerWords(const std::vector<std::vector<std::string>> &pieces, int slide) {
    std::vector<PageWord> words;
    bool open = false;
    std::string line;
    for (const auto &piece : pieces) {
        if (piece.size() < 10 || std::stoi(piece[1]) != slide) continue;
        if (piece[2].empty()) {  // spaces alone
            open = false;
            continue;
        }
        const PageWord box{piece[2], std::stod(piece[3]), std::stod(piece[4]), std::stod(piece[5]), std::stod(piece[6])};
        if (open && piece[8] == "0" && piece[7] == line) {
            PageWord &word = words.back();
            word.text += box.text;
            word.left = std::min(word.left, box.left), word.top = std::min(word.top, box.top);
            word.right = std::max(word.right, box.right), word.bottom = std::max(word.bottom, box.bottom);
        } else {
            words.push_back(box);
        }
        open = piece[9] == "0";
        line = piece[7];
    }
    // The DOM's text comes escaped but for quotes; pdftotext escapes those too.
    for (PageWord &word : words)
        for (size_t at = word.text.find('"'); at != std::string::npos; at = word.text.find('"', at + 1)) word.text.replace(at, 1, "&quot;");
    return words;
}

// The words of the text layer lie where the PDF draws them, each in its
// face on the drawn baseline: their ends, and the middle of their height
// (the top and bottom are the face's, which the browser may not have).
TEST_F(RealViewer, TheWordsLieWhereThePdfDrawsThem) {
    const auto pieces = Report("word");
    for (const int slide : {2, 14, 15, 24, 33}) {
        SCOPED_TRACE(slide);
        const std::vector<PageWord> layer = LayerWords(pieces, slide);
        int near = 0, all = 0;
        for (const PageWord &pdf : PageWords(scratch_->path() / "real.pdf", slide)) {
            double best = 1e9;
            for (const PageWord &word : layer) {
                if (word.text != pdf.text) continue;
                const double middle = (word.top + word.bottom) / 2 - (pdf.top + pdf.bottom) / 2;
                best = std::min(best, std::max({std::abs(word.left - pdf.left), std::abs(word.right - pdf.right), std::abs(middle)}));
            }
            ++all;
            if (best <= 2.5) ++near;
        }
        ASSERT_GT(all, 10);
        EXPECT_GE(double(near) / all, 0.95) << near << " of " << all;
    }
}

}  // namespace
}  // namespace ppt95::render
