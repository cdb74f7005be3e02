// The package as an OpenDocument reader takes it: the mimetype first and
// stored, a manifest that lists every file and nothing else, every part well
// formed; the slides' objects as the shapes, lines, pictures, styled text and
// title frames the model holds; the properties back from meta.xml.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <map>
#include <set>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "odp/odp_writer.h"
#include "odp/pattern_tile.h"
#include "odp/style_set.h"
#include "package/shape_paths.h"
#include "tests/support/package_reading.h"
#include "tests/support/loaded_documents.h"
#include "tests/support/package_models.h"
#include "tests/support/real_presentation.h"

namespace ppt95::odp {
namespace {

using ppt95::testing::WithoutSpace;
using ppt95::testing::DemoDocument;
using ppt95::testing::WithNestedGroups;
using ppt95::testing::RealDocument;

using namespace ::testing;
using ppt95::testing::Find;
using ppt95::testing::Package;
using ppt95::testing::ReadWholePackage;
using ppt95::testing::PackageEntry;
using ppt95::testing::ParseXml;
using ppt95::testing::ReadPackage;
namespace fs = std::filesystem;

// The error check does not stop the test: a package that came with an error is still read, so the
// caller's own checks go on and show what is wrong with its content.
Package PackageOf(const model::Document &document) {
    const package::PackageResult result = PresentationPackage(document);
    EXPECT_EQ(result.error, "");
    return ReadWholePackage(result.bytes);
}

// The parameter is a key and not a document, so a document is asked for only when a test body
// runs. Only "demo" is matched by name; any other value selects the real document.
class EveryFile : public TestWithParam<const char *> {
protected:
    const model::Document &Document() const { return std::string(GetParam()) == "demo" ? DemoDocument() : RealDocument(); }
};

TEST_P(EveryFile, IsListedWellFormedAndAfterTheStoredMimetype) {
    const model::Document &document = Document();
    // The slide list must not be empty, because the page size further down is taken from
    // document.slides.front().
    ASSERT_FALSE(document.slides.empty());
    const Package package = PackageOf(document);
    ASSERT_FALSE(package.order.empty());
    // A reader can tell the file's type from bytes at a fixed place only when this entry comes
    // first and is not compressed, so its position, its exact bytes and its storing are each
    // checked.
    EXPECT_EQ(package.order.front(), "mimetype");
    EXPECT_EQ(package.entries.at("mimetype").bytes, "application/vnd.oasis.opendocument.presentation");
    EXPECT_TRUE(package.entries.at("mimetype").stored);

    const auto manifest = package.Part("META-INF/manifest.xml");
    ASSERT_TRUE(manifest);
    // Paths and types come from two queries and are paired by index, which works because both
    // follow document order. An entry without a media type would shorten the second list, hence
    // the size check before types[i] is read.
    const std::vector<std::string> listed = Find(manifest.get(), "//manifest:file-entry/@manifest:full-path");
    const std::vector<std::string> types = Find(manifest.get(), "//manifest:file-entry/@manifest:media-type");
    ASSERT_EQ(listed.size(), types.size());
    std::set<std::string> files;
    // Two entries stay out of the comparison: the mimetype and the manifest itself are not
    // expected among the manifest's own listings.
    for (const auto &[name, entry] : package.entries)
        if (name != "mimetype" && name != "META-INF/manifest.xml") files.insert(name);
    std::set<std::string> named;
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i]);
        EXPECT_FALSE(types[i].empty());
        // The path "/" stands for the package as a whole. It has to repeat the type given in the
        // mimetype entry, and it is kept out of the set since no file bears that name.
        if (listed[i] == "/") {
            EXPECT_EQ(types[i], "application/vnd.oasis.opendocument.presentation");
        } else {
            named.insert(listed[i]);
        }
    }
    EXPECT_EQ(named, files) << "the manifest lists every file and nothing else";
    for (const char *part : {"content.xml", "styles.xml", "meta.xml"}) EXPECT_TRUE(files.count(part)) << part;
    for (const auto &[name, entry] : package.entries) {
        // Pictures are skipped here, as only the XML parts can be parsed.
        if (!name.ends_with(".xml")) continue;
        SCOPED_TRACE(name);
        const auto xml = ParseXml(entry.bytes);
        ASSERT_TRUE(xml) << "not well formed";
        // The manifest states its version in an attribute of its own namespace, so the
        // office:version check leaves it out.
        if (name != "META-INF/manifest.xml") {
            EXPECT_THAT(Find(xml.get(), "/*/@office:version"), ElementsAre("1.3"));
        }
    }

    const auto content = package.Part("content.xml");
    const auto styles = package.Part("styles.xml");
    // Counting all pages and then the pages that use the Default master against the same number
    // shows that no page names another master.
    EXPECT_THAT(Find(content.get(), "//draw:page"), SizeIs(document.slides.size()));
    EXPECT_THAT(Find(content.get(), "//draw:page[@draw:master-page-name='Default']"), SizeIs(document.slides.size()));
    EXPECT_THAT(Find(styles.get(), "//style:master-page[@style:name='Default']"), SizeIs(1));
    const model::Slide &first = document.slides.front();
    // The model measures in units of its own: 1440 units at 144 to the inch would be 10 inches.
    // The stod call below reads the leading number and ignores the unit after it, so the
    // comparison holds only while the page width is written in inches.
    const double inches = double(first.bounds.width()) / first.unitsPerInch;
    const std::vector<std::string> width = Find(styles.get(), "//style:page-layout-properties/@fo:page-width");
    ASSERT_THAT(width, SizeIs(1));
    EXPECT_NEAR(std::stod(width.front()), inches, 1e-3);
    // Every style a page names is declared, in content.xml or styles.xml.
    std::set<std::string> declared;
    // The names from both parts go into one set, because content.xml may use what styles.xml
    // declares. Gradients, fill images, markers and dashes are declared by draw:name instead of
    // style:name, which is why the third path is needed.
    for (const char *path : {"//style:style/@style:name", "//text:list-style/@style:name", "//draw:*/@draw:name"}) {
        for (const std::string &name : Find(content.get(), path)) declared.insert(name);
        for (const std::string &name : Find(styles.get(), path)) declared.insert(name);
    }
    // The style names sit on objects, while fills, markers and dashes are named inside the
    // properties of styles, so every reference is looked for in both parts.
    for (const char *reference : {"//@draw:style-name", "//@presentation:style-name", "//@text:style-name", "//@draw:fill-gradient-name",
                                  "//@draw:fill-image-name", "//@draw:marker-start", "//@draw:marker-end", "//@draw:stroke-dash"}) {
        for (const char *part : {"content.xml", "styles.xml"}) {
            // Find gives back strings of its own, so the part parsed for this one call may be
            // freed before the loop body runs.
            for (const std::string &name : Find(package.Part(part).get(), reference)) EXPECT_TRUE(declared.count(name)) << reference << " " << name;
        }
    }
    // Every file a picture or fill names is in the package.
    for (const std::string &file : Find(content.get(), "//draw:image/@xlink:href")) EXPECT_TRUE(files.count(file)) << file;
    for (const std::string &file : Find(styles.get(), "//draw:fill-image/@xlink:href")) EXPECT_TRUE(files.count(file)) << file;
}

// Each string gives a run of the test above; "real" reaches the real document because it is not
// "demo".
INSTANTIATE_TEST_SUITE_P(Documents, EveryFile, Values("demo", "real"));

// Most values expected of the demo are the constants its writer uses, so they follow a change to
// the demo deck. Those written out here, such as the dates and the description, have to be changed
// by hand along with it.
TEST(Meta, HoldsTheProperties) {
    const Package demo = PackageOf(DemoDocument());
    const auto meta = demo.Part("meta.xml");
    EXPECT_THAT(Find(meta.get(), "//dc:title"), ElementsAre(std::string(writer::kDemoTitle)));
    EXPECT_THAT(Find(meta.get(), "//dc:subject"), ElementsAre(std::string(writer::kDemoSubject)));
    EXPECT_THAT(Find(meta.get(), "//meta:initial-creator"), ElementsAre(std::string(writer::kDemoAuthor)));
    EXPECT_THAT(Find(meta.get(), "//meta:keyword"), ElementsAre(std::string(writer::kDemoKeywords)));
    EXPECT_THAT(Find(meta.get(), "//dc:description"), ElementsAre("Written by ppt95-demo --write-demo"));
    EXPECT_THAT(Find(meta.get(), "//meta:creation-date"), ElementsAre("1996-03-01T09:00:00Z"));
    EXPECT_THAT(Find(meta.get(), "//dc:date"), ElementsAre("1996-03-15T14:30:00Z"));
    EXPECT_THAT(Find(meta.get(), "//meta:document-statistic/@meta:page-count"), ElementsAre(std::to_string(writer::kDemoSlideCount)));
    // ODF has no metadata element for a company, so the value is expected as a user-defined
    // property under its own name.
    EXPECT_THAT(Find(meta.get(), "//meta:user-defined[@meta:name='Company']"), ElementsAre(std::string(writer::kDemoCompany)));
    EXPECT_THAT(Find(meta.get(), "//meta:user-defined[@meta:name='Purpose'][@meta:value-type='string']"),
                ElementsAre("Shows every kind of drawing the filter reads"));
    // The value type tells numbers from text. The number is compared as text with std::to_string
    // of a whole count, so it must be written without decimals.
    EXPECT_THAT(Find(meta.get(), "//meta:user-defined[@meta:name='Slides'][@meta:value-type='float']"),
                ElementsAre(std::to_string(writer::kDemoSlideCount)));

    const auto real = PackageOf(RealDocument()).Part("meta.xml");
    // ODF keeps two people apart: the initial creator made the document, the creator changed it
    // last. The two differ in this document, so mixing them up would show here.
    EXPECT_THAT(Find(real.get(), "//dc:creator"), ElementsAre("David Sitsky"));
    EXPECT_THAT(Find(real.get(), "//meta:initial-creator"), ElementsAre("Ian S. Graham"));
    EXPECT_THAT(Find(real.get(), "//meta:editing-cycles"), ElementsAre("20"));
    // Only the template's file name is checked, whatever path stands around it.
    EXPECT_THAT(Find(real.get(), "//meta:template/@xlink:href"), ElementsAre(HasSubstr("Contemporary Portrait.pot")));
}

// The slide's title is its title frame, and nothing else is.
TEST(Pages, TitlesAreTheTitleFrames) {
    // The title is looked up page by page. XPath counts positions from 1 and the slides are
    // indexed from 0, hence i + 1; the trace shows slide.number instead, which need not be the
    // position.
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        const auto content = PackageOf(*document).Part("content.xml");
        for (size_t i = 0; i < document->slides.size(); ++i) {
            const model::Slide &slide = document->slides[i];
            SCOPED_TRACE("slide " + std::to_string(slide.number));
            const std::vector<std::string> titles =
                Find(content.get(), "//draw:page[" + std::to_string(i + 1) + "]//draw:frame[@presentation:class='title']");
            // A slide whose title is empty must have no title frame at all. Leaving the loop here
            // also keeps titleParagraph() from being followed for such a slide.
            if (slide.title().empty()) {
                EXPECT_THAT(titles, IsEmpty());
                continue;
            }
            ASSERT_THAT(titles, SizeIs(1));
            // The frame may hold more paragraphs than the one that gives the title, so the title
            // only has to be contained in it.
            EXPECT_THAT(WithoutSpace(titles.front()), HasSubstr(WithoutSpace(slide.titleParagraph()->text())));
        }
    }
}

TEST(Pages, HoldTheModelsObjectsAsShapesLinesPicturesAndText) {
    const model::Document &document = DemoDocument();
    const Package package = PackageOf(document);
    const auto content = package.Part("content.xml");
    const auto styles = package.Part("styles.xml");
    int expectedPictures = 0, expectedFrames = 0, expectedLines = 0, expectedBullets = 0;
    std::string expectedText;
    for (const model::Slide &slide : document.slides) {
        for (const model::Item &item : slide.items) {
            expectedPictures += std::holds_alternative<model::PictureRef>(item);
            if (const auto *shape = std::get_if<model::Shape>(&item)) expectedLines += shape->kind == model::ShapeKind::Line;
            if (const auto *frame = std::get_if<model::TextFrame>(&item)) {
                ++expectedFrames;
                expectedText += WithoutSpace(frame->text());
                for (const model::Paragraph &paragraph : frame->paragraphs)
                    expectedBullets += paragraph.bullet && !paragraph.bullet->character.empty();
            }
        }
    }
    EXPECT_THAT(Find(content.get(), "//draw:frame[draw:image]"), SizeIs(expectedPictures));
    EXPECT_THAT(Find(content.get(), "//draw:frame[draw:text-box]"), SizeIs(expectedFrames));
    EXPECT_THAT(Find(content.get(), "//draw:page/draw:line"), SizeIs(expectedLines));
    EXPECT_THAT(Find(content.get(), "//text:list/text:list-item/text:p"), SizeIs(expectedBullets));
    EXPECT_GT(expectedBullets, 0);
    std::string text;
    for (const std::string &frame : Find(content.get(), "//draw:text-box")) text += WithoutSpace(frame);
    EXPECT_EQ(text, expectedText);
    // Every slide but the title slide shows its number, as a field.
    EXPECT_THAT(Find(content.get(), "//text:page-number"), SizeIs(writer::kDemoSlideCount - 1));
    // Dates and times as the slides showed them when saved: text, not fields a reader fills in with today.
    EXPECT_THAT(Find(content.get(), "//text:date | //text:time"), IsEmpty());
    EXPECT_THAT(Find(content.get(), "//text:span[. = '1996-03-15']"), SizeIs(writer::kDemoSlideCount - 1));
    EXPECT_THAT(Find(content.get(), "//text:span[. = '14:30']"), SizeIs(writer::kDemoSlideCount - 1));
    for (const char *preset : {"rectangle", "round-rectangle", "ellipse", "non-primitive"})
        EXPECT_THAT(Find(content.get(), std::string("//draw:enhanced-geometry[@draw:type='") + preset + "']"), Not(IsEmpty())) << preset;
    EXPECT_THAT(Find(content.get(), "//draw:enhanced-geometry[@draw:type='round-rectangle']/@draw:modifiers"), Not(IsEmpty()));
    EXPECT_THAT(Find(content.get(), "//draw:g"), Not(IsEmpty()));
    for (const char *fill : {"solid", "none", "gradient", "bitmap"})
        EXPECT_THAT(Find(content.get(), std::string("//style:graphic-properties[@draw:fill='") + fill + "']"), Not(IsEmpty())) << fill;
    for (const char *dash : {"Dash", "Dot", "DashDot"})
        EXPECT_THAT(Find(content.get(), std::string("//style:graphic-properties[@draw:stroke-dash='") + dash + "']"), Not(IsEmpty())) << dash;
    EXPECT_THAT(Find(styles.get(), "//draw:gradient[@draw:style='radial']"), Not(IsEmpty()));
    EXPECT_THAT(Find(styles.get(), "//draw:gradient[@draw:style='linear' or @draw:style='axial']"), Not(IsEmpty()));
    // Runs keep their look: faces, sizes, bold, italic, underline, raised or lowered, colour.
    for (const char *property : {"@fo:font-family", "@fo:font-size", "@fo:font-weight='bold'", "@fo:font-style='italic'",
                                 "@style:text-underline-style='solid'", "@style:text-position", "@fo:color"})
        EXPECT_THAT(Find(content.get(), std::string("//style:style[@style:family='text']/style:text-properties[") + property + "]"), Not(IsEmpty()))
            << property;
    for (const char *alignment : {"start", "center", "end"})
        EXPECT_THAT(Find(content.get(), std::string("//style:paragraph-properties[@fo:text-align='") + alignment + "']"), Not(IsEmpty()))
            << alignment;
    // The picture with a crop is clipped, the stored metafile kept as it is.
    EXPECT_THAT(Find(content.get(), "//style:graphic-properties/@fo:clip"), SizeIs(1));
    ASSERT_TRUE(package.entries.count("Pictures/image1.wmf"));
    EXPECT_EQ(package.entries.at("Pictures/image1.wmf").bytes.size(), document.pictures.front().data.size());
}

// Every head of an open line, at its start or its end, as a marker.
// What draws nothing and holds nothing is left out.
TEST(Pages, HoldNoShapeThatDrawsNothing) {
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        const auto content = PackageOf(*document).Part("content.xml");
        const std::string invisible = "//office:automatic-styles/style:style[style:graphic-properties[@draw:fill='none' and @draw:stroke='none']]/@style:name";
        EXPECT_THAT(Find(content.get(), "//draw:page//*[not(self::draw:frame)][@draw:style-name = " + invisible + "][not(.//text:p[normalize-space()])]"), IsEmpty());
        EXPECT_THAT(Find(content.get(), "//draw:page/draw:custom-shape"), Not(IsEmpty()));
    }
}

// The text the file marks as the body is the outline, each bulleted
// paragraph as deep in its lists as its level.
TEST(Pages, BodyTextIsTheOutlineAtItsLevels) {
    const model::Document &document = RealDocument();
    const auto content = PackageOf(document).Part("content.xml");
    size_t bodies = 0, deeper = 0;
    for (size_t i = 0; i < document.slides.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const std::string outline = "//draw:page[" + std::to_string(i + 1) + "]//draw:frame[@presentation:class='outline']";
        const model::TextFrame *body = package::BodyFrameOf(document.slides[i]);
        if (body == nullptr) {
            EXPECT_THAT(Find(content.get(), outline), IsEmpty());
            continue;
        }
        ++bodies;
        EXPECT_THAT(Find(content.get(), outline), SizeIs(1));
        // By depth, the bulleted paragraphs' texts in order.
        std::map<int, std::vector<std::string>> expected, found;
        for (const model::Paragraph &paragraph : body->paragraphs) {
            if (!paragraph.bullet || paragraph.bullet->character.empty()) continue;
            expected[paragraph.level + 1].push_back(WithoutSpace(paragraph.text()));
            deeper += paragraph.level > 0;
        }
        for (int depth = 1; depth <= 10; ++depth) {
            const std::vector<std::string> texts = Find(content.get(), outline + "//text:p[count(ancestor::text:list) = " + std::to_string(depth) + "]");
            for (const std::string &text : texts) found[depth].push_back(WithoutSpace(text));
        }
        EXPECT_EQ(found, expected);
    }
    EXPECT_EQ(bodies, 33u);
    EXPECT_GT(deeper, 0u);
}

TEST(Pages, KeepTheAuthorsGroupsWithTheirMembers) {
    const auto real = PackageOf(RealDocument()).Part("content.xml");
    for (const auto &[slide, groups] : {std::pair{24, 3}, std::pair{39, 1}, std::pair{42, 6}}) {
        const std::string top = "//draw:page[" + std::to_string(slide) + "]/draw:g";
        EXPECT_THAT(Find(real.get(), top), SizeIs(groups)) << "slide " << slide;
        EXPECT_THAT(Find(real.get(), top + "[count(*) < 2]"), IsEmpty()) << "slide " << slide;
    }
    const auto before = PackageOf(DemoDocument()).Part("content.xml");
    const auto after = PackageOf(WithNestedGroups()).Part("content.xml");
    const std::string first = "//draw:page[1]";
    EXPECT_THAT(Find(after.get(), first + "/draw:g"), SizeIs(1));
    EXPECT_THAT(Find(after.get(), first + "/draw:g/draw:g"), SizeIs(1));
    EXPECT_THAT(Find(after.get(), first + "/draw:g/*[1][not(self::draw:g)]"), SizeIs(1));
    EXPECT_EQ(Find(after.get(), first + "//*[@draw:style-name]").size(), Find(before.get(), first + "//*[@draw:style-name]").size());
    EXPECT_EQ(Find(after.get(), first), Find(before.get(), first));  // the same text
}

// The original first, for the readers that draw it; the PNG after it for the others.
TEST(Pages, ShowAPictureRenditionAfterItsOriginal) {
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        package::Renditions renditions;
        for (size_t index = 0; index < document->pictures.size(); ++index) renditions.push_back("\x89PNG stand-in " + std::to_string(index));
        const package::PackageResult result = PresentationPackage(*document, renditions);
        ASSERT_EQ(result.error, "");
        const Package package = ReadWholePackage(result.bytes);
        const auto content = package.Part("content.xml");
        const std::vector<std::string> frames = Find(content.get(), "//draw:frame[draw:image]");
        ASSERT_THAT(frames, Not(IsEmpty()));
        EXPECT_THAT(Find(content.get(), "//draw:frame/draw:image[1]/@xlink:href"), Each(EndsWith(".wmf")));
        EXPECT_THAT(Find(content.get(), "//draw:frame/draw:image[2]/@xlink:href"), AllOf(SizeIs(frames.size()), Each(EndsWith(".png"))));
        EXPECT_THAT(Find(content.get(), "//draw:frame[count(draw:image) > 2]"), IsEmpty());
        const auto manifest = package.Part("META-INF/manifest.xml");
        for (size_t index = 0; index < document->pictures.size(); ++index) {
            const std::string png = "Pictures/image" + std::to_string(index + 1) + ".png";
            ASSERT_TRUE(package.entries.count(png)) << png;
            EXPECT_EQ(package.entries.at(png).bytes, "\x89PNG stand-in " + std::to_string(index));
            EXPECT_THAT(Find(manifest.get(), "//manifest:file-entry[@manifest:full-path='" + png + "']/@manifest:media-type"), ElementsAre("image/png"));
        }
    }
}

// Every head of an open line, at its start or its end, as a marker.
TEST(Pages, KeepTheHeadsOfLines) {
    // The real document serves here, as the check at the end relies on at least one line end with
    // a head.
    const model::Document &document = RealDocument();
    const auto content = PackageOf(document).Part("content.xml");
    size_t starts = 0, ends = 0;
    auto count = [&](const model::Shape &shape) {
        // A closed outline has no end to put a head on. Polylines are counted whatever
        // package::Closed says of their kind, since the page writer passes on their ends too.
        if (package::Closed(shape.kind) && shape.kind != model::ShapeKind::Polyline) return;
        starts += shape.ends.start.kind != model::LineEndKind::None;
        ends += shape.ends.end.kind != model::LineEndKind::None;
    };
    for (const model::Slide &slide : document.slides) {
        for (const model::Item &item : slide.items) {
            if (const auto *shape = std::get_if<model::Shape>(&item)) count(*shape);
            // A group holds plain shapes, so one level of looking inside reaches them all.
            if (const auto *group = std::get_if<model::Group>(&item))
                for (const model::Shape &shape : group->shapes) count(shape);
        }
    }
    // Markers are properties of styles, which objects share: count the objects that name them.
    size_t foundStarts = 0, foundEnds = 0;
    // The loop runs over objects and looks each one's style up again. Three lines that share one
    // style with an end marker have that marker declared once, yet they add 3 here, as they do in
    // the model's count.
    for (const std::string &style : Find(content.get(), "//draw:page//*/@draw:style-name")) {
        const std::string properties = "//style:style[@style:name='" + style + "']/style:graphic-properties";
        foundStarts += Find(content.get(), properties + "/@draw:marker-start").size();
        foundEnds += Find(content.get(), properties + "/@draw:marker-end").size();
    }
    // Without this, a document with no heads at all would pass with zero on both sides.
    EXPECT_GT(ends, 0u);
    EXPECT_EQ(foundStarts, starts);
    EXPECT_EQ(foundEnds, ends);
}

// Names are a prefix and a number counted for each prefix. Bold takes T1, italic T2, bold again
// finds T1, and the same node under another prefix starts that prefix's own count at P1.
TEST(Styles, ObjectsThatLookTheSameShareOne) {
    StyleSet set;
    const Node bold{"style:style", {{"style:family", "text"}}, {Node{"style:text-properties", {{"fo:font-weight", "bold"}}, {}}}};
    const Node italic{"style:style", {{"style:family", "text"}}, {Node{"style:text-properties", {{"fo:font-style", "italic"}}, {}}}};
    EXPECT_EQ(set.Name(bold, "T"), "T1");
    EXPECT_EQ(set.Name(italic, "T"), "T2");
    EXPECT_EQ(set.Name(bold, "T"), "T1");
    EXPECT_EQ(set.Name(bold, "P"), "P1");
}

// The tile's pixels as RGBA quadruples, top row first.
std::vector<std::array<uint8_t, 4>> TilePixels(const std::string &png) {
    const size_t at = png.find("IDAT");
    if (at == std::string::npos || at < 4) return {};
    const uint32_t length = uint32_t(uint8_t(png[at - 4])) << 24 | uint32_t(uint8_t(png[at - 3])) << 16 | uint32_t(uint8_t(png[at - 2])) << 8 | uint8_t(png[at - 1]);
    std::string raw(kPatternSide * (1 + 4 * kPatternSide), '\0');
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(reinterpret_cast<Bytef *>(raw.data()), &rawSize, reinterpret_cast<const Bytef *>(png.data() + at + 4), length) != Z_OK) return {};
    std::vector<std::array<uint8_t, 4>> pixels;
    for (int y = 0; y < kPatternSide; ++y)
        for (int x = 0; x < kPatternSide; ++x) {
            const size_t p = size_t(y) * (1 + 4 * kPatternSide) + 1 + 4 * size_t(x);
            pixels.push_back({uint8_t(raw[p]), uint8_t(raw[p + 1]), uint8_t(raw[p + 2]), uint8_t(raw[p + 3])});
        }
    return pixels;
}

// Set bits in the foreground; clear ones in the background, or where it is
// transparent in the foreground's colour with no cover, so that a reader
// that scales the tile does not blend black into it.
TEST(Patterns, AreTheVeryBitmapWithItsClearBackground) {
    const std::string png = PatternTilePng({0x80, 0, 0, 0, 0, 0, 0, 0}, model::Rgb{255, 0, 0}, std::nullopt);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x08\0\0\0\x08", 8));
    EXPECT_EQ(png[25], '\x06') << "RGBA, for the clear background";
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    const auto clear = TilePixels(png);
    ASSERT_EQ(clear.size(), size_t(kPatternSide * kPatternSide));
    EXPECT_EQ(clear.front(), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_THAT(std::vector(clear.begin() + 1, clear.end()), Each(Eq(std::array<uint8_t, 4>{255, 0, 0, 0})));
    const auto opaque = TilePixels(PatternTilePng({0, 0, 0, 0, 0, 0, 0, 0x01}, model::Rgb{0, 0, 255}, model::Rgb{1, 2, 3}));
    ASSERT_EQ(opaque.size(), size_t(kPatternSide * kPatternSide));
    EXPECT_EQ(opaque.back(), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_THAT(std::vector(opaque.begin(), opaque.end() - 1), Each(Eq(std::array<uint8_t, 4>{1, 2, 3, 255})));
}

// The bullet at the first indent, every line's text at the author's hanging
// indent, or, where the indents leave no room, after the bullet and a gap.
TEST(Lists, PlaceTheBulletAndItsTextApart) {
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        const auto content = PackageOf(*document).Part("content.xml");
        const std::vector<std::string> widths = Find(content.get(), "//text:list-style//style:list-level-properties/@text:min-label-width");
        ASSERT_THAT(widths, Not(IsEmpty()));
        for (const std::string &width : widths) EXPECT_THAT(width, Not(AnyOf("0.0000in", StartsWith("-")))) << width;
        // A list's paragraph takes its indents from the list alone.
        EXPECT_THAT(Find(content.get(), "//text:list-item/text:p/@text:style-name[. = //style:style[style:paragraph-properties/@fo:margin-left != '0.0000in']/@style:name]"),
                    IsEmpty());
    }
    // A tab stop counts from where the text starts: the list's indent for a bullet's paragraph.
    model::Document tabbed;
    model::Slide &slide = tabbed.slides.emplace_back();
    slide.number = 1;
    slide.bounds = {0, 0, 5760, 4320};
    model::TextFrame frame;
    frame.bounds = {576, 576, 5184, 2304};
    frame.tabs = {{model::TabKind::Left, 1152}};  // 2 inches from the frame's edge
    model::Paragraph paragraph;
    paragraph.firstIndent = 0;
    paragraph.indent = 288;  // the text half an inch after the bullet
    paragraph.bullet = model::Bullet{"\xE2\x80\xA2", "Arial", 24, std::nullopt, -288};
    model::Run run;
    run.text = "a\tb";
    run.size = 24;
    paragraph.runs.push_back(run);
    frame.paragraphs.push_back(paragraph);
    slide.items.emplace_back(frame);
    const auto content = PackageOf(tabbed).Part("content.xml");
    EXPECT_THAT(Find(content.get(), "//style:tab-stop/@style:position"), ElementsAre("1.5000in"));
    EXPECT_THAT(Find(content.get(), "//style:list-level-properties/@text:min-label-width"), ElementsAre("0.5000in"));
    // The real presentation's bullets hang 216 units (0.375 in) ahead of their text.
    const auto real = PackageOf(RealDocument()).Part("content.xml");
    EXPECT_THAT(Find(real.get(), "//text:list-style//style:list-level-properties/@text:min-label-width"), Contains("0.3750in"));
}

// How LibreOffice draws each ODF gradient decides these: an axial one starts in
// the middle, and a radial one from a corner stops halfway across.
TEST(Gradients, LookAsTheSlidesDrawThem) {
    // Each row gives a gradient of the model and the style, colours and angle expected in
    // styles.xml. Every row starts from red and ends in blue, so a row that expects blue first is
    // one where the two change places.
    struct Case {
        model::GradientKind kind;
        int focusX, focusY, angle;
        // An empty turn means that no angle is checked, as for the radial gradient, which looks
        // the same from every side. For linear gradients the expected turn is the model's angle
        // plus 90, so 45 becomes 135deg.
        const char *style, *start, *end, *turn;
    } const cases[] = {
        {model::GradientKind::Linear, 0, 0, 90, "linear", "#ff0000", "#0000ff", "180deg"},
        {model::GradientKind::Linear, 50, 0, 45, "axial", "#ff0000", "#0000ff", "135deg"},
        {model::GradientKind::FromFocus, 50, 50, 0, "radial", "#0000ff", "#ff0000", ""},
        {model::GradientKind::FromFocus, 0, 0, 0, "linear", "#ff0000", "#0000ff", "45deg"},
        {model::GradientKind::FromFocus, 100, 0, 0, "linear", "#ff0000", "#0000ff", "315deg"},
        {model::GradientKind::FromFocus, 0, 100, 0, "linear", "#ff0000", "#0000ff", "135deg"},
        {model::GradientKind::FromFocus, 100, 100, 0, "linear", "#ff0000", "#0000ff", "225deg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + std::to_string(c.focusX) + "," + std::to_string(c.focusY));
        // Each case gets a new document with a single shape, so styles.xml holds exactly one
        // gradient and ElementsAre can name its one value.
        model::Document document;
        model::Slide &slide = document.slides.emplace_back();
        slide.number = 1;
        model::Shape box;
        box.kind = model::ShapeKind::Box;
        box.bounds = {0, 0, 100, 50};
        box.brush.kind = model::BrushKind::Gradient;
        box.brush.gradient = {c.kind, c.focusX, c.focusY, c.angle, model::Rgb{255, 0, 0}, model::Rgb{0, 0, 255}};
        slide.items.emplace_back(box);
        const package::PackageResult result = PresentationPackage(document);
        ASSERT_EQ(result.error, "");
        const auto styles = ReadWholePackage(result.bytes).Part("styles.xml");
        EXPECT_THAT(Find(styles.get(), "//draw:gradient/@draw:style"), ElementsAre(c.style));
        EXPECT_THAT(Find(styles.get(), "//draw:gradient/@draw:start-color"), ElementsAre(c.start));
        EXPECT_THAT(Find(styles.get(), "//draw:gradient/@draw:end-color"), ElementsAre(c.end));
        if (*c.turn) {
            EXPECT_THAT(Find(styles.get(), "//draw:gradient/@draw:angle"), ElementsAre(c.turn));
        }
    }
}

// LibreOffice breaks a text box's lines at its width whatever its wrap option:
// a frame that does not wrap must grow, from the side its text keeps to.
TEST(TextFrames, ThatDoNotWrapGrowFromTheSideTheirTextKeepsTo) {
    // In the wrapping row the empty side means that the alignment attribute must be missing
    // altogether.
    struct Case {
        bool wrap;
        model::Alignment alignment;
        const char *grows, *side;
    } const cases[] = {
        {true, model::Alignment::Centre, "false", ""},
        {false, model::Alignment::Left, "true", "left"},
        {false, model::Alignment::Centre, "true", "center"},
        {false, model::Alignment::Right, "true", "right"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side);
        model::Document document;
        model::Slide &slide = document.slides.emplace_back();
        slide.number = 1;
        model::TextFrame frame;
        frame.bounds = {0, 0, 100, 50};
        frame.wrap = c.wrap;
        // The alignment that decides the side belongs to the paragraph and not to the frame, so a
        // paragraph is needed even for this short text.
        frame.paragraphs.push_back({});
        frame.paragraphs.back().alignment = c.alignment;
        frame.paragraphs.back().runs.push_back({});
        frame.paragraphs.back().runs.back().text = "Data input";
        slide.items.emplace_back(frame);
        const auto content = PackageOf(document).Part("content.xml");
        // Finds the frame's style through the name the frame itself uses, so the test does not
        // depend on how styles are numbered.
        const std::string style = "//style:style[@style:name=//draw:frame/@draw:style-name]/style:graphic-properties";
        EXPECT_THAT(Find(content.get(), style + "/@draw:auto-grow-width"), ElementsAre(c.grows));
        const std::vector<std::string> side = Find(content.get(), style + "/@draw:textarea-horizontal-align");
        EXPECT_EQ(side.empty() ? "" : side.front(), std::string(c.side));
    }
}

}  // namespace
}  // namespace ppt95::odp
