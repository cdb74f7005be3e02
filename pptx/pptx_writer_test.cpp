// The package as a presentation program reads it: every part well formed,
// typed and reached; the slides' objects as the shapes, pictures, text and
// title placeholders the model holds; the properties back from their parts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "host/model/load.h"
#include "host/writer/compound_writer.h"
#include "host/writer/demo_deck.h"
#include "package/renditions.h"
#include "package/shape_paths.h"
#include "pptx/fills.h"
#include "pptx/geometry.h"
#include "tests/support/package_reading.h"
#include "pptx/pptx_writer.h"
#include "convert/conversion.h"
#include "tests/support/loaded_documents.h"
#include "tests/support/package_models.h"
#include "tests/support/real_presentation.h"

namespace ppt95::pptx {
namespace {

using ppt95::testing::WithoutSpace;
using ppt95::testing::Joined;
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

// Builds the package in memory and reads it back from its bytes. The error check does not stop the
// test, so callers still assert that there are entries or parts where they depend on them.
Package PackageOf(const model::Document &document) {
    const PackageResult result = PresentationPackage(document);
    EXPECT_EQ(result.error, "");
    return ReadWholePackage(result.bytes);
}

// The folder part of a part name, where its relationships' targets start.
std::string FolderOf(const std::string &relationshipsPart) {
    // The first parent drops the file name and the second the _rels folder:
    // "ppt/slides/_rels/slide1.xml.rels" gives "ppt/slides", and "_rels/.rels" gives an empty
    // folder, the package root.
    const fs::path rels(relationshipsPart);
    return rels.parent_path().parent_path().string();
}

// Works on the text of the path alone and touches no disk: "ppt/slides" with
// "../slideLayouts/slideLayout1.xml" gives "ppt/slideLayouts/slideLayout1.xml". An empty folder
// leaves the target as it is.
std::string Resolved(const std::string &folder, const std::string &target) {
    return (fs::path(folder) / target).lexically_normal().string();
}

// Runs its tests once for each document name. The parameter is just the name; the document itself
// is fetched when a test asks for it.
class EveryPart : public TestWithParam<const char *> {
protected:
    // Any name other than "demo" gives the real document, so a new name in the suite below needs a
    // case here.
    const model::Document &Document() const { return std::string(GetParam()) == "demo" ? DemoDocument() : RealDocument(); }
};

// Goes over the entries twice. The first pass parses them, checks their content types and collects
// the targets of the relationships; whether a part is reached can be told only when all
// relationships are read, so that waits for the second pass.
TEST_P(EveryPart, IsWellFormedTypedAndReached) {
    const model::Document &document = Document();
    // The size check further down takes the first slide, which an empty list does not have.
    ASSERT_FALSE(document.slides.empty());
    const Package package = PackageOf(document);
    ASSERT_FALSE(package.entries.empty());
    EXPECT_EQ(package.order.front(), "[Content_Types].xml");
    const auto types = package.Part("[Content_Types].xml");
    ASSERT_TRUE(types);
    const std::vector<std::string> overrides = Find(types.get(), "/ct:Types/ct:Override/@PartName");
    const std::vector<std::string> defaults = Find(types.get(), "/ct:Types/ct:Default/@Extension");
    // No relationship leads to the content types part or to the root relationships: a reader finds
    // both by their fixed names. They count as reached from the start.
    std::set<std::string> reached{"[Content_Types].xml", "_rels/.rels"};
    for (const auto &[name, entry] : package.entries) {
        SCOPED_TRACE(name);
        // After the last dot: "_rels/.rels" is of "rels" too.
        const std::string extension = name.substr(name.rfind('.') + 1);
        if (extension == "xml" || extension == "rels") {
            EXPECT_TRUE(ParseXml(entry.bytes)) << "not well formed";
        }
        if (name != "[Content_Types].xml") {
            // Either kind of declaration will do: a slide has an override under its own name,
            // while a picture is covered by the default for its extension. Override names start
            // with a slash, which entry names lack.
            EXPECT_TRUE(std::find(overrides.begin(), overrides.end(), "/" + name) != overrides.end() ||
                        std::find(defaults.begin(), defaults.end(), extension) != defaults.end())
                << "no content type";
        }
        if (extension != "rels") continue;
        const auto rels = ParseXml(entry.bytes);
        for (const std::string &target : Find(rels.get(), "/rel:Relationships/rel:Relationship/@Target")) {
            // Targets are relative to the folder of the part that owns the relationships, not to
            // the _rels folder.
            const std::string part = Resolved(FolderOf(name), target);
            EXPECT_TRUE(package.entries.count(part)) << "no part " << part;
            reached.insert(part);
        }
    }
    // The check the other way round: an override must not name a part the package does not hold.
    // substr(1) drops the leading slash.
    for (const std::string &part : overrides) EXPECT_TRUE(package.entries.count(part.substr(1))) << part;
    for (const auto &[name, entry] : package.entries) {
        // Relationship parts are skipped because they are found by their place beside the owning
        // part.
        if (!name.ends_with(".rels")) {
            EXPECT_TRUE(reached.count(name)) << name << " is reached by no relationship";
        }
    }

    const auto presentation = package.Part("ppt/presentation.xml");
    EXPECT_THAT(Find(presentation.get(), "//p:sldMasterIdLst/p:sldMasterId"), SizeIs(1));
    EXPECT_THAT(Find(presentation.get(), "//p:sldIdLst/p:sldId"), SizeIs(document.slides.size()));
    const model::Slide &first = document.slides.front();
    // Widened before multiplying: a slide 5760 units wide at 576 an inch is 10 inches, but 5760 x
    // 914400 is over five thousand million, too much for 32 bits. The division drops any
    // remainder, and the expected text must match to the last unit.
    const int64_t width = int64_t(first.bounds.width()) * kEmuPerInch / first.unitsPerInch;
    EXPECT_THAT(Find(presentation.get(), "//p:sldSz/@cx"), ElementsAre(std::to_string(width)));
    EXPECT_THAT(Find(presentation.get(), "//p:notesSz/@cx"), SizeIs(1));
    EXPECT_TRUE(package.entries.count("ppt/theme/theme1.xml"));
    EXPECT_TRUE(package.entries.count("ppt/slideLayouts/slideLayout1.xml"));
}

INSTANTIATE_TEST_SUITE_P(Documents, EveryPart, Values("demo", "real"));

TEST(Properties, ComeBackFromTheirParts) {
    const Package package = PackageOf(DemoDocument());
    const auto core = package.Part("docProps/core.xml");
    EXPECT_THAT(Find(core.get(), "//dc:title"), ElementsAre(std::string(writer::kDemoTitle)));
    EXPECT_THAT(Find(core.get(), "//dc:subject"), ElementsAre(std::string(writer::kDemoSubject)));
    EXPECT_THAT(Find(core.get(), "//dc:creator"), ElementsAre(std::string(writer::kDemoAuthor)));
    EXPECT_THAT(Find(core.get(), "//cp:keywords"), ElementsAre(std::string(writer::kDemoKeywords)));
    EXPECT_THAT(Find(core.get(), "//dc:description"), ElementsAre("Written by ppt95-demo --write-demo"));
    EXPECT_THAT(Find(core.get(), "//dcterms:created"), ElementsAre("1996-03-01T09:00:00Z"));
    EXPECT_THAT(Find(core.get(), "//dcterms:modified"), ElementsAre("1996-03-15T14:30:00Z"));
    // Matched by local name, so the query needs no prefix for the attribute's own namespace.
    EXPECT_THAT(Find(core.get(), "//dcterms:created/@*[local-name()='type']"), ElementsAre("dcterms:W3CDTF"));
    const auto app = package.Part("docProps/app.xml");
    EXPECT_THAT(Find(app.get(), "//ep:Company"), ElementsAre(std::string(writer::kDemoCompany)));
    EXPECT_THAT(Find(app.get(), "//ep:Slides"), ElementsAre(std::to_string(writer::kDemoSlideCount)));
    const auto custom = package.Part("docProps/custom.xml");
    // The value's type picks the element: text comes back as lpwstr and a small whole number as
    // i4. The hostile model below has one that needs i8.
    EXPECT_THAT(Find(custom.get(), "//cu:property[@name='Purpose']/vt:lpwstr"), ElementsAre("Shows every kind of drawing the filter reads"));
    EXPECT_THAT(Find(custom.get(), "//cu:property[@name='Slides']/vt:i4"), ElementsAre(std::to_string(writer::kDemoSlideCount)));
    // Numbering starts at 2, as identifiers 0 and 1 are reserved in property sets, so two
    // properties carry 2 and 3.
    EXPECT_THAT(Find(custom.get(), "//cu:property/@pid"), ElementsAre("2", "3"));

    // The real document covers properties not checked on the demo above: who saved it last, the
    // revision, the template and the count of notes.
    const auto real = PackageOf(RealDocument()).Part("docProps/core.xml");
    EXPECT_THAT(Find(real.get(), "//cp:lastModifiedBy"), ElementsAre("David Sitsky"));
    EXPECT_THAT(Find(real.get(), "//cp:revision"), ElementsAre("20"));
    const auto realApp = PackageOf(RealDocument()).Part("docProps/app.xml");
    EXPECT_THAT(Find(realApp.get(), "//ep:Template"), ElementsAre(HasSubstr("Contemporary Portrait.pot")));
    EXPECT_THAT(Find(realApp.get(), "//ep:Notes"), ElementsAre("42"));
}

// The slide's title is its title placeholder, and nothing else is.
TEST(Slides, TitlesAreTheTitlePlaceholders) {
    // The list holds pointers, so the models are not copied into it.
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        const Package package = PackageOf(*document);
        for (size_t i = 0; i < document->slides.size(); ++i) {
            const model::Slide &slide = document->slides[i];
            SCOPED_TRACE("slide " + std::to_string(slide.number));
            // Parts are named by the slide's place in the model, counted from 1. The slide's own
            // number only labels the trace.
            const auto part = package.Part("ppt/slides/slide" + std::to_string(i + 1) + ".xml");
            ASSERT_TRUE(part);
            const std::vector<std::string> titles = Find(part.get(), "//p:sp[p:nvSpPr/p:nvPr/p:ph/@type='title']");
            // A slide without a title must have no title placeholder at all, not an empty one.
            if (slide.title().empty()) {
                EXPECT_THAT(titles, IsEmpty());
                continue;
            }
            ASSERT_THAT(titles, SizeIs(1));
            // The query gives the text of the whole shape, which may hold more than the title
            // paragraph, so the title need only be contained in it. White space is dropped on both
            // sides because line breaks are not text in the part.
            EXPECT_THAT(WithoutSpace(titles.front()), HasSubstr(WithoutSpace(slide.titleParagraph()->text())));
        }
    }
}

// Adds up what all slide parts hold and compares it with a count over the model's items. Since the
// texts are joined in order, the comparison also fails when frames change places.
TEST(Slides, HoldTheModelsObjectsAsShapesPicturesAndText) {
    const model::Document &document = DemoDocument();
    const Package package = PackageOf(document);
    int pictures = 0, frames = 0, fields = 0, custom = 0, rounded = 0;
    std::string text;
    std::set<std::string> fills;
    for (size_t i = 0; i < document.slides.size(); ++i) {
        const auto part = package.Part("ppt/slides/slide" + std::to_string(i + 1) + ".xml");
        pictures += int(Find(part.get(), "//p:pic").size());
        frames += int(Find(part.get(), "//p:txBody").size());
        fields += int(Find(part.get(), "//a:fld[@type='slidenum']").size());
        custom += int(Find(part.get(), "//p:sp/p:spPr/a:custGeom").size());
        rounded += int(Find(part.get(), "//a:prstGeom[@prst='roundRect']/a:avLst/a:gd[@name='adj']").size());
        // Looks only at fills directly under a shape's own properties, so the fill of its outline
        // and the image of a p:pic do not count.
        for (const char *fill : {"solidFill", "pattFill", "gradFill", "blipFill", "noFill"})
            if (!Find(part.get(), std::string("//p:sp/p:spPr/a:") + fill).empty()) fills.insert(fill);
        text += Joined(Find(part.get(), "//a:t"));
    }
    int expectedPictures = 0, expectedFrames = 0;
    std::string expectedText;
    for (const model::Slide &slide : document.slides) {
        for (const model::Item &item : slide.items) {
            // The test gives true or false, which adds 1 or 0.
            expectedPictures += std::holds_alternative<model::PictureRef>(item);
            if (const auto *frame = std::get_if<model::TextFrame>(&item)) {
                ++expectedFrames;
                expectedText += WithoutSpace(frame->text());
            }
        }
    }
    EXPECT_EQ(pictures, expectedPictures);
    EXPECT_EQ(frames, expectedFrames);
    EXPECT_EQ(text, expectedText);
    EXPECT_EQ(fields, writer::kDemoSlideCount - 1);  // every slide but the title slide shows its number
    EXPECT_GT(custom, 0);
    EXPECT_GT(rounded, 0);
    // The demo deck has to use each of these five fills at least once, so dropping one from the
    // deck fails here too.
    EXPECT_THAT(fills, UnorderedElementsAre("solidFill", "pattFill", "gradFill", "blipFill", "noFill"));
    // The tenth slide of the demo deck has to show one cropped picture, so adding or moving slides
    // before it means changing this name.
    const auto pictureSlide = package.Part("ppt/slides/slide10.xml");
    EXPECT_THAT(Find(pictureSlide.get(), "//p:pic/p:blipFill/a:srcRect"), SizeIs(1));
    EXPECT_TRUE(package.entries.count("ppt/media/image1.wmf"));
    // Compares lengths, not contents. Names count from 1, so image1 is the model's first picture.
    EXPECT_EQ(package.entries.at("ppt/media/image1.wmf").bytes.size(), document.pictures.front().data.size());
}

std::string SlidePart(size_t index) { return "ppt/slides/slide" + std::to_string(index + 1) + ".xml"; }

// The text the file marks as the body is the layout's body placeholder, its
// paragraphs at their levels; the layout and the master hold that placeholder.
TEST(Slides, BodyTextIsTheBodyPlaceholderAtItsLevels) {
    const model::Document &document = RealDocument();
    const Package package = PackageOf(document);
    const std::string placeholder = "p:nvSpPr/p:nvPr/p:ph[@type='body'][@idx='1']";
    for (const char *part : {"ppt/slideLayouts/slideLayout1.xml", "ppt/slideMasters/slideMaster1.xml"})
        EXPECT_THAT(Find(package.Part(part).get(), "//p:sp/" + placeholder), SizeIs(1)) << part;
    size_t bodies = 0;
    for (size_t i = 0; i < document.slides.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const auto part = package.Part(SlidePart(i));
        const model::TextFrame *body = package::BodyFrameOf(document.slides[i]);
        const std::vector<std::string> found = Find(part.get(), "//p:sp[" + placeholder + "]//a:t");
        if (body == nullptr) {
            EXPECT_THAT(found, IsEmpty());
            continue;
        }
        ++bodies;
        EXPECT_EQ(Joined(found), WithoutSpace(body->text()));
        // Level 0 is the default, written as no level at all.
        std::vector<std::string> expected;
        for (const model::Paragraph &paragraph : body->paragraphs)
            if (paragraph.level > 0) expected.push_back(std::to_string(paragraph.level));
        EXPECT_EQ(Find(part.get(), "//p:sp[" + placeholder + "]/p:txBody/a:p/a:pPr/@lvl"), expected);
    }
    EXPECT_EQ(bodies, 33u);
    EXPECT_GT(std::count_if(document.slides.begin(), document.slides.end(),
                            [](const model::Slide &slide) {
                                const model::TextFrame *body = package::BodyFrameOf(slide);
                                return body && std::any_of(body->paragraphs.begin(), body->paragraphs.end(),
                                                           [](const model::Paragraph &p) { return p.level > 0; });
                            }),
              0);
}

TEST(Slides, KeepTheAuthorsGroupsWithTheirMembersInPlace) {
    const std::string top = "/p:sld/p:cSld/p:spTree/p:grpSp";
    const std::string members = "p:sp | p:cxnSp | p:pic | p:grpSp | mc:AlternateContent";
    // The members keep their slide coordinates: the group's box is its children's.
    const std::string moved = "//p:grpSp/p:grpSpPr/a:xfrm[a:off/@x != a:chOff/@x or a:off/@y != a:chOff/@y or "
                              "a:ext/@cx != a:chExt/@cx or a:ext/@cy != a:chExt/@cy]";
    const Package real = PackageOf(RealDocument());
    for (const auto &[slide, groups] : {std::pair{24, 3}, std::pair{39, 1}, std::pair{42, 6}}) {
        SCOPED_TRACE(slide);
        const auto part = real.Part(SlidePart(size_t(slide - 1)));
        EXPECT_THAT(Find(part.get(), top), SizeIs(groups));
        EXPECT_THAT(Find(part.get(), top + "[count(" + members + ") < 2]"), IsEmpty());
        EXPECT_THAT(Find(part.get(), moved), IsEmpty());
    }
    const Package plain = PackageOf(DemoDocument());
    const Package nested = PackageOf(WithNestedGroups());
    const auto before = plain.Part(SlidePart(0)), after = nested.Part(SlidePart(0));
    EXPECT_THAT(Find(after.get(), top), SizeIs(1));
    EXPECT_THAT(Find(after.get(), top + "/p:grpSp"), SizeIs(1));
    // The first item, outside the inner group.
    EXPECT_THAT(Find(after.get(), top + "/*[not(self::p:nvGrpSpPr or self::p:grpSpPr)][1][not(self::p:grpSp)]"), SizeIs(1));
    EXPECT_THAT(Find(after.get(), moved), IsEmpty());
    // The same shapes, in the same order, only grouped.
    EXPECT_EQ(Find(after.get(), "//p:sp | //p:pic | //p:cxnSp").size(), Find(before.get(), "//p:sp | //p:pic | //p:cxnSp").size());
    EXPECT_EQ(Joined(Find(after.get(), "//a:t")), Joined(Find(before.get(), "//a:t")));
}

// Readers drop a paragraph's tab stops beside an explicit zero indent: the
// demo's table keeps its four kinds of stop, and no paragraph states a default.
TEST(Text, TabStopsStandWithoutDefaultIndents) {
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        const Package package = PackageOf(*document);
        for (size_t i = 0; i < document->slides.size(); ++i) {
            const auto part = package.Part(SlidePart(i));
            EXPECT_THAT(Find(part.get(), "//a:pPr/@marL[. = '0'] | //a:pPr/@indent[. = '0']"), IsEmpty()) << "slide " << i + 1;
        }
    }
    const auto table = PackageOf(DemoDocument()).Part(SlidePart(7));
    const std::vector<std::string> stops = Find(table.get(), "//a:p[contains(., 'Apples')]/a:pPr/a:tabLst/a:tab/@algn");
    EXPECT_THAT(stops, ElementsAre("l", "r", "ctr", "dec"));
    EXPECT_THAT(Find(table.get(), "//a:p[contains(., 'Apples')]/a:pPr/a:tabLst/a:tab/@pos"), ElementsAre("1905000", "3810000", "5334000", "6858000"));
}

// An empty paragraph is as tall as the size in force at its end: a first
// blank line keeps the body where it was, a blank separator its height.
TEST(Text, EmptyParagraphsKeepTheirSize) {
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        const Package package = PackageOf(*document);
        for (size_t i = 0; i < document->slides.size(); ++i) {
            std::vector<std::string> expected;
            for (const model::Item &item : document->slides[i].items)
                if (const auto *frame = std::get_if<model::TextFrame>(&item))
                    for (const model::Paragraph &paragraph : frame->paragraphs)
                        if (paragraph.runs.empty()) expected.push_back(std::to_string(std::lround(paragraph.endSize * 100)));
            const auto part = package.Part(SlidePart(i));
            EXPECT_EQ(Find(part.get(), "//p:txBody/a:p[not(a:r | a:fld | a:br)]/a:endParaRPr/@sz"), expected) << "slide " << i + 1;
        }
    }
    size_t empty = 0;
    for (const model::Slide &slide : RealDocument().slides)
        for (const model::Item &item : slide.items)
            if (const auto *frame = std::get_if<model::TextFrame>(&item))
                for (const model::Paragraph &paragraph : frame->paragraphs) empty += paragraph.runs.empty() && paragraph.endSize > 0;
    EXPECT_GE(empty, 24u);
}

// Dates and times as the slides showed them when saved: text, not fields a reader fills in with today.
TEST(Text, DatesAreTheSavedText) {
    const Package package = PackageOf(DemoDocument());
    int dates = 0, times = 0;
    for (size_t i = 0; i < DemoDocument().slides.size(); ++i) {
        const auto part = package.Part(SlidePart(i));
        EXPECT_THAT(Find(part.get(), "//a:fld[@type != 'slidenum']"), IsEmpty());
        dates += int(Find(part.get(), "//a:r/a:t[. = '1996-03-15']").size());
        times += int(Find(part.get(), "//a:r/a:t[. = '14:30']").size());
    }
    EXPECT_EQ(dates, writer::kDemoSlideCount - 1);
    EXPECT_EQ(times, writer::kDemoSlideCount - 1);
}

// What draws nothing and holds nothing is left out; everything else is there.
TEST(Slides, HoldNoShapeThatDrawsNothing) {
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        const Package package = PackageOf(*document);
        size_t drawn = 0, invisible = 0, written = 0;
        auto count = [&](const model::Shape &shape) { package::DrawsNothing(shape) ? ++invisible : ++drawn; };
        for (size_t i = 0; i < document->slides.size(); ++i) {
            for (const model::Item &item : document->slides[i].items) {
                if (const auto *shape = std::get_if<model::Shape>(&item)) count(*shape);
                if (const auto *group = std::get_if<model::Group>(&item))
                    for (const model::Shape &shape : group->shapes) count(shape);
            }
            const auto part = package.Part(SlidePart(i));
            EXPECT_THAT(Find(part.get(), "//p:sp[not(p:txBody)][p:spPr/a:noFill][p:spPr/a:ln/a:noFill]"), IsEmpty()) << "slide " << i + 1;
            written += Find(part.get(), "//p:sp[not(p:txBody)]").size();
        }
        EXPECT_GT(invisible, 0u);
        EXPECT_EQ(written, drawn);
    }
}

// The bullet at the first indent and the text at the author's hanging
// indent, or, where the indents leave no room, after the bullet and a gap;
// the bullet's size as a share of the text's, which every reader honours.
TEST(Text, BulletsStandApartFromTheirText) {
    const Package real = PackageOf(RealDocument());
    std::set<std::string> hangs;
    for (size_t i = 0; i < RealDocument().slides.size(); ++i)
        for (const std::string &indent : Find(real.Part(SlidePart(i)).get(), "//a:pPr[a:buChar]/@indent")) hangs.insert(indent);
    // 216 and 180 units of 576 an inch.
    EXPECT_THAT(hangs, IsSupersetOf({"-342900", "-285750"}));

    const auto slide = PackageOf(DemoDocument()).Part(SlidePart(7));
    struct Case {
        const char *text;
        int64_t least;  // EMU: the bullet's width at its size
        const char *percent;
    };
    const Case cases[] = {
        {"Second level point", 16 * kEmuPerPoint / 2, "80000"},              // an en dash of 16 points beside 20-point text
        {"A bullet from the symbol font", 24 * kEmuPerPoint, "100000"},     // a dingbat as wide as it is high
    };
    for (const Case &test : cases) {
        const std::string paragraph = std::string("//a:p[a:r/a:t = '") + test.text + "']/a:pPr";
        const std::vector<std::string> indent = Find(slide.get(), paragraph + "/@indent");
        ASSERT_THAT(indent, SizeIs(1)) << test.text;
        EXPECT_GT(-std::stoll(indent.front()), test.least) << test.text;
        EXPECT_THAT(Find(slide.get(), paragraph + "/a:buSzPct/@val"), ElementsAre(test.percent)) << test.text;
        EXPECT_THAT(Find(slide.get(), paragraph + "/a:buSzPts"), IsEmpty());
    }
}

// A stand-in for the PNG the drawing layer makes of picture `index`.
package::Renditions StandInRenditions(const model::Document &document) {
    package::Renditions renditions;
    for (size_t index = 0; index < document.pictures.size(); ++index)
        renditions.push_back(package::WantsRendition(document.pictures[index].kind) ? "\x89PNG stand-in " + std::to_string(index) : "");
    return renditions;
}

// Readers that know the drawing extensions of 2010 on (and LibreOffice) take
// the metafile; the others the PNG, from a fallback they read as a group.
TEST(Pictures, ShowTheirRenditionWhereTheMetafileIsNotDrawn) {
    for (const model::Document *document : {&DemoDocument(), &RealDocument()}) {
        const PackageResult result = PresentationPackage(*document, StandInRenditions(*document));
        ASSERT_EQ(result.error, "");
        const Package package = ReadWholePackage(result.bytes);
        size_t pictures = 0, alternatives = 0;
        for (size_t i = 0; i < document->slides.size(); ++i) {
            for (const model::Item &item : document->slides[i].items) pictures += std::holds_alternative<model::PictureRef>(item);
            const auto part = package.Part(SlidePart(i));
            const auto rels = package.Part("ppt/slides/_rels/slide" + std::to_string(i + 1) + ".xml.rels");
            EXPECT_THAT(Find(part.get(), "//p:pic[not(ancestor::mc:AlternateContent)]"), IsEmpty());
            const std::vector<std::string> choices = Find(part.get(), "//mc:AlternateContent/mc:Choice[@Requires='a14']/p:pic/p:blipFill/a:blip/@r:embed");
            const std::vector<std::string> fallbacks = Find(part.get(), "//mc:AlternateContent/mc:Fallback/p:pic/p:blipFill/a:blip/@r:embed");
            ASSERT_EQ(choices.size(), fallbacks.size());
            alternatives += choices.size();
            EXPECT_THAT(Find(part.get(), "//mc:Fallback/p:grpSpPr/a:xfrm/a:chExt"), SizeIs(fallbacks.size()));
            for (size_t k = 0; k < choices.size(); ++k) {
                EXPECT_THAT(Find(rels.get(), "//rel:Relationship[@Id='" + choices[k] + "']/@Target"), ElementsAre(EndsWith(".wmf")));
                EXPECT_THAT(Find(rels.get(), "//rel:Relationship[@Id='" + fallbacks[k] + "']/@Target"), ElementsAre(EndsWith(".png")));
            }
        }
        EXPECT_GT(alternatives, 0u);
        EXPECT_EQ(alternatives, pictures);
        for (size_t index = 0; index < document->pictures.size(); ++index) {
            const std::string png = "ppt/media/image" + std::to_string(index + 1) + ".png";
            ASSERT_TRUE(package.entries.count(png)) << png;
            EXPECT_EQ(package.entries.at(png).bytes, "\x89PNG stand-in " + std::to_string(index));
            EXPECT_TRUE(package.entries.count("ppt/media/image" + std::to_string(index + 1) + ".wmf"));
        }
        const auto types = package.Part("[Content_Types].xml");
        EXPECT_THAT(Find(types.get(), "/ct:Types/ct:Default[@Extension='png']/@ContentType"), ElementsAre("image/png"));
    }
}

// The conversion draws each metafile at its natural size into both packages.
TEST(Pictures, ConvertedPackagesHoldAPngOfEachMetafile) {
    const model::Document &document = RealDocument();
    ASSERT_EQ(document.pictures.size(), 4u);
    const fs::path folder = fs::temp_directory_path() / ("ppt95-renditions-" + std::to_string(::getpid()));
    for (const auto &[target, prefix] : {std::pair{convert::Target::Pptx, "ppt/media/image"}, std::pair{convert::Target::Odp, "Pictures/image"}}) {
        convert::Options options;
        options.target = target;
        const convert::Result converted = convert::ConvertToFolder(document, folder, "real", options);
        ASSERT_EQ(converted.reason, "");
        ASSERT_THAT(converted.files, SizeIs(1));
        std::ifstream in(converted.files.front(), std::ios::binary);
        const Package package = ReadWholePackage(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        std::vector<std::string> pngs;
        for (size_t index = 0; index < document.pictures.size(); ++index) {
            const std::string name = prefix + std::to_string(index + 1) + ".png";
            ASSERT_TRUE(package.entries.count(name)) << name;
            pngs.push_back(package.entries.at(name).bytes);
            EXPECT_THAT(pngs.back(), StartsWith(std::string("\x89PNG\r\n\x1a\n", 8))) << name;
            EXPECT_GT(pngs.back().size(), 1000u) << name;
        }
        EXPECT_NE(pngs[2], pngs[3]);
    }
    fs::remove_all(folder);
}

// Every head of an open line, at its start or its end, as the file gives it.
TEST(Slides, KeepTheHeadsOfLines) {
    const model::Document &document = RealDocument();
    const Package package = PackageOf(document);
    size_t starts = 0, ends = 0, found_starts = 0, found_ends = 0;
    // Counts a shape's start and end separately, so a line with heads at both ends adds one to
    // each.
    auto count = [&](const model::Shape &shape) {
        starts += shape.ends.start.kind != model::LineEndKind::None;
        ends += shape.ends.end.kind != model::LineEndKind::None;
    };
    for (size_t i = 0; i < document.slides.size(); ++i) {
        for (const model::Item &item : document.slides[i].items) {
            if (const auto *shape = std::get_if<model::Shape>(&item)) count(*shape);
            // Shapes inside a group are counted as well, because the queries below find lines at
            // any depth of the slide.
            if (const auto *group = std::get_if<model::Group>(&item))
                for (const model::Shape &shape : group->shapes) count(shape);
        }
        const auto part = package.Part("ppt/slides/slide" + std::to_string(i + 1) + ".xml");
        // Only these two types count as heads, so an element that states there is none is passed
        // over.
        found_starts += Find(part.get(), "//a:ln/a:headEnd[@type='triangle' or @type='oval']").size();
        found_ends += Find(part.get(), "//a:ln/a:tailEnd[@type='triangle' or @type='oval']").size();
    }
    // Without this a document that has no heads would pass with 0 equal to 0.
    EXPECT_GT(ends, 0u);
    EXPECT_EQ(found_starts, starts);
    EXPECT_EQ(found_ends, ends);
}

// The transforms to apply to the box and the placement expected from them. Model angles are tenths
// of a degree, counter-clockwise when positive; the rotation is in 60000ths of a degree,
// clockwise. So 900 becomes 270 x 60000 = 16200000, and -900 becomes 90 x 60000 = 5400000.
struct PlacementCase {
    const char *name;
    std::vector<model::Transform> transforms;
    EmuPoint offset;
    int64_t rotation;
    bool flipH;
};

// A 2 by 1 inch box at (1, 1) inch on a slide of 576 units an inch.
TEST(Geometry, RotationsAndMirrorsBecomeTurnsAndFlipsOfTheBox) {
    // Left, top, right and bottom: from 576 to 1728 across is 2 inches, from 576 to 1152 down is
    // 1. The middle is therefore at (1152, 864).
    const model::Rect box{576, 576, 576 * 3, 576 * 2};
    const model::Point centre{576 * 2, 864};
    // The offset is that of the box before it is turned about its own centre. In the corner case
    // the centre starts at (2, 1.5) inches, and a quarter turn clockwise about (0, 0) takes it to
    // (-1.5, 2). A box of 2 by 1 inches around that point starts at (-2.5, 1.5), the expected -5/2
    // and 3/2. Turns and mirrors about the box's own centre leave the offset alone.
    const PlacementCase cases[] = {
        {"untouched", {}, {kEmuPerInch, kEmuPerInch}, 0, false},
        {"a quarter turn counter-clockwise", {{model::Transform::Kind::Rotation, centre, 900}}, {kEmuPerInch, kEmuPerInch}, 16200000, false},
        {"mirrored", {{model::Transform::Kind::Mirror, centre, 0}}, {kEmuPerInch, kEmuPerInch}, 0, true},
        {"turned about the slide's corner", {{model::Transform::Kind::Rotation, {0, 0}, -900}}, {-kEmuPerInch * 5 / 2, kEmuPerInch * 3 / 2}, 5400000, false},
        {"mirrored, then turned", {{model::Transform::Kind::Mirror, centre, 0}, {model::Transform::Kind::Rotation, centre, 1800}}, {kEmuPerInch, kEmuPerInch}, 10800000, true},
    };
    model::Slide slide;
    slide.bounds = {0, 0, 5760, 4320};
    const SlideSpace space(slide);
    for (const PlacementCase &test : cases) {
        SCOPED_TRACE(test.name);
        const Placement placement = space.Place(box, test.transforms);
        EXPECT_EQ(placement.size.x, 2 * kEmuPerInch);
        EXPECT_EQ(placement.size.y, kEmuPerInch);
        // Two units of slack leave room for rounding in the turned centre; size, rotation and flip
        // must be exact.
        EXPECT_NEAR(double(placement.offset.x), double(test.offset.x), 2);
        EXPECT_NEAR(double(placement.offset.y), double(test.offset.y), 2);
        EXPECT_EQ(placement.rotation, test.rotation);
        EXPECT_EQ(placement.flipH, test.flipH);
    }
}

TEST(Fills, PatternsBecomeTheNearestPreset) {
    // Each array is eight rows of eight pixels, the highest bit leftmost: 0x80, 0x40, 0x20 and so
    // on step to the right and give a downward diagonal. Patterns without lines go by how many
    // bits are set: 0x80, 0, 0x08, 0 twice over sets 4 of 64, about 6 percent, so pct5. An empty
    // pattern and a full one take the ends, pct5 and pct90.
    const std::pair<std::array<uint8_t, 8>, const char *> cases[] = {
        {{0xFF, 0, 0, 0, 0xFF, 0, 0, 0}, "horz"},
        {{0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}, "vert"},
        {{0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}, "cross"},
        {{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, "ltDnDiag"},
        {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, "ltUpDiag"},
        {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, "pct50"},
        {{0x80, 0, 0x08, 0, 0x80, 0, 0x08, 0}, "pct5"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "pct5"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "pct90"},
    };
    for (const auto &[rows, preset] : cases) EXPECT_EQ(NearestPresetPattern(rows), preset) << preset;
}

}  // namespace
}  // namespace ppt95::pptx
