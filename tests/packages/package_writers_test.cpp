// What both presentation packages owe their readers, stated once over the
// two writers: the same bytes every time, nothing left where a file cannot
// be written, well-formed parts from a hostile model, each run's look on the
// run's own text, and heads only on the lines that have ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "odp/odp_writer.h"
#include "package/geometry.h"
#include "pptx/pptx_writer.h"
#include "tests/support/loaded_documents.h"
#include "tests/support/package_reading.h"

namespace ppt95::package {
namespace {

using namespace ::testing;
using ppt95::testing::WithoutSpace;
using ppt95::testing::Joined;
using ppt95::testing::DemoDocument;
using ppt95::testing::Find;
using ppt95::testing::Package;
using ppt95::testing::ParseXml;
using ppt95::testing::ReadWholePackage;
using ppt95::testing::RealDocument;
namespace fs = std::filesystem;

enum class Look { Bold, Italic, Underline, Raised, Lowered, Shadow };

bool Has(const model::Run &run, Look look) {
    switch (look) {
    case Look::Bold: return run.bold;
    case Look::Italic: return run.italic;
    case Look::Underline: return run.underline;
    case Look::Raised: return run.baseline > 0;
    case Look::Lowered: return run.baseline < 0;
    case Look::Shadow: return run.shadow;
    }
    return false;
}

struct Fact {
    const char *part;
    const char *path;
    std::vector<std::string> values;
};

// One writer as the tests drive it, and where its package says what they look for.
struct Writer {
    const char *name;
    PackageResult (*build)(const model::Document &, const Renditions &);
    WriteResult (*write)(const model::Document &, const fs::path &, const Renditions &);
    // The parts that hold the slides, in slide order.
    std::function<std::vector<std::string>(size_t slides)> slideParts;
    // The text, without white space, of the part's runs with a look.
    std::string (*runsWith)(const xmlDoc *part, Look look);
    // A line's heads, one value per head.
    const char *heads;
    // What the hostile model leaves out, and what its parts say of it.
    std::map<std::string, int> leftOut;
    std::vector<Fact> hostileFacts;
};

std::vector<std::string> PptxSlides(size_t slides) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < slides; ++i) parts.push_back("ppt/slides/slide" + std::to_string(i + 1) + ".xml");
    return parts;
}

std::string PptxRuns(const xmlDoc *part, Look look) {
    const char *properties[] = {"@b = '1'", "@i = '1'", "@u = 'sng'", "@baseline > 0", "@baseline < 0", "a:effectLst/a:outerShdw"};
    const std::string with = std::string("[a:rPr[") + properties[int(look)] + "]]/a:t";
    return Joined(Find(part, "//a:r" + with + " | //a:fld" + with));
}

// A span's look is its style's: the styles with the look first, then the
// spans by their style's name (one query each, not one per span).
std::string OdpRuns(const xmlDoc *part, Look look) {
    const char *properties[] = {"@fo:font-weight = 'bold'", "@fo:font-style = 'italic'", "@style:text-underline-style = 'solid'",
                                "starts-with(@style:text-position, '33%')", "starts-with(@style:text-position, '-')",
                                "@fo:text-shadow != 'none'"};
    const std::vector<std::string> styles =
        Find(part, std::string("//style:style[@style:family = 'text'][style:text-properties[") + properties[int(look)] + "]]/@style:name");
    const std::set<std::string> with(styles.begin(), styles.end());
    const std::vector<std::string> names = Find(part, "//text:span/@text:style-name");
    const std::vector<std::string> texts = Find(part, "//text:span");
    EXPECT_EQ(names.size(), texts.size()) << "every span names its style";
    std::string found;
    for (size_t i = 0; i < std::min(names.size(), texts.size()); ++i)
        if (with.count(names[i])) found += WithoutSpace(texts[i]);
    return found;
}

const Writer kWriters[] = {
    {"pptx", pptx::PresentationPackage, pptx::WritePresentation, PptxSlides, PptxRuns, "//a:ln/a:headEnd | //a:ln/a:tailEnd",
     {{"picture whose data could not be read", 2}, {"shape without an outline", 1}},
     {{"docProps/core.xml", "//dc:title", {"bad  bytes \xEF\xBF\xBD\xEF\xBF\xBD end"}},
      {"docProps/custom.xml", "//cu:property[@name='big']/vt:i8", {"1099511627776"}},
      // 199 inches wide: the slide keeps to the largest a presentation program takes.
      {"ppt/presentation.xml", "//p:sldSz/@cx", {std::to_string(56 * kEmuPerInch)}}}},
    {"odp", odp::PresentationPackage, odp::WritePresentation, [](size_t) { return std::vector<std::string>{"content.xml"}; }, OdpRuns,
     "//style:graphic-properties/@draw:marker-start | //style:graphic-properties/@draw:marker-end",
     {{"picture whose data could not be read", 2}, {"shape without an outline", 1}, {"crop of a picture of no stated size", 1}},
     {{"meta.xml", "//dc:title", {"bad  bytes \xEF\xBF\xBD\xEF\xBF\xBD end"}},
      {"meta.xml", "//meta:editing-cycles", {}},
      // Spaces that XML would fold into one are kept as elements of their own.
      {"content.xml", "//text:s/@text:c", {"2", "2"}}}},
};

void PrintTo(const Writer &writer, std::ostream *out) { *out << writer.name; }

class EveryWriter : public TestWithParam<Writer> {
protected:
    Package PackageOf(const model::Document &document) const {
        const PackageResult result = GetParam().build(document, {});
        EXPECT_EQ(result.error, "");
        return ReadWholePackage(result.bytes);
    }
};

// A scratch folder of the test's own, removed with it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string &name)
        : path_(fs::temp_directory_path() / ("ppt95-" + name + "-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

TEST_P(EveryWriter, GivesTheSameBytesEveryTimeAndNothingWhereItCannotWrite) {
    const Writer &writer = GetParam();
    const ScratchFolder folder(writer.name);
    const fs::path file = folder.path() / (std::string("demo.") + writer.name);
    const WriteResult written = writer.write(DemoDocument(), file, {});
    ASSERT_EQ(written.error, "");
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, writer.build(DemoDocument(), {}).bytes);
    const fs::path missing = folder.path() / "no such folder" / file.filename();
    const WriteResult failed = writer.write(DemoDocument(), missing, {});
    EXPECT_THAT(failed.error, HasSubstr(missing.parent_path().string()));
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    fs::remove(file);
    EXPECT_TRUE(fs::is_empty(folder.path())) << "a temporary file was left behind";
}

// A model no well-behaved file gives: text XML cannot hold, pictures that
// are not there or of no size, corners far outside the slide, values past
// every range.
model::Document HostileDocument() {
    model::Document document;
    document.properties.push_back({"title", false, std::string("bad \x01\x02 bytes \xFF\xFE end")});
    document.properties.push_back({"odd\x03name", true, std::numeric_limits<double>::infinity()});
    document.properties.push_back({"big", true, int64_t{1} << 40});
    document.properties.push_back({"revision number", false, std::string("99999999999999999999")});
    document.pictures.push_back({"PowerPoint Document", 0, 0, model::PictureKind::Wmf, {}, {1}});
    // A placeable metafile header of no size at all.
    document.pictures.push_back({"PowerPoint Document", 0, 22, model::PictureKind::Wmf,
                                 {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 5, 0, 5, 0, 5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1}});
    model::Slide &slide = document.slides.emplace_back();
    slide.number = 1;
    // 199 by 150 inches: a usable frame, larger than a presentation's slide may be.
    slide.bounds = {0, 0, 199, 150};
    slide.unitsPerInch = 1;
    model::TextFrame frame;
    frame.bounds = {INT32_MIN, 0, INT32_MAX, 10};
    model::Paragraph paragraph;
    model::Run run;
    run.text = std::string("  tab\tbreak\nnul\0\x1B\xC0\x80\xED\xA0\x80   end", 29);
    run.size = 1e300;
    run.field = model::FieldKind::Date;
    paragraph.runs.push_back(run);
    paragraph.lineSpacing = {true, std::numeric_limits<double>::quiet_NaN()};
    paragraph.bullet = model::Bullet{"\xF0\x9F", "Wingdings", -5, std::nullopt, 0};
    frame.paragraphs.push_back(paragraph);
    frame.rotation = model::Transform{model::Transform::Kind::Rotation, {INT32_MAX, INT32_MIN}, INT32_MIN};
    slide.items.emplace_back(frame);
    slide.items.emplace_back(model::PictureRef{7, {0, 0, 10, 10}, {}, {}});
    slide.items.emplace_back(model::PictureRef{0, {0, 0, 10, 10}, {}, {}});
    slide.items.emplace_back(model::PictureRef{1, {0, 0, 10, 10}, {1, 1, 1, 1}, {}});
    model::Shape polygon;
    polygon.kind = model::ShapeKind::Polygon;
    polygon.pen.colour = model::Rgb{};  // a line to draw, but no points to draw it along
    slide.items.emplace_back(polygon);
    model::Shape arc;
    arc.kind = model::ShapeKind::Arc;
    arc.bounds = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    arc.startAngle = INT32_MIN;
    arc.endAngle = INT32_MAX;
    arc.pen.colour = model::Rgb{};
    arc.ends.end = {model::LineEndKind::Arrow, INT32_MIN, 0};
    arc.transforms.push_back({model::Transform::Kind::Rotation, {INT32_MAX, INT32_MIN}, INT32_MAX});
    slide.items.emplace_back(arc);
    model::Shape box;
    box.kind = model::ShapeKind::RoundedBox;
    box.bounds = {10, 10, 0, 0};
    box.corner = {INT32_MIN, INT32_MIN};
    box.brush.kind = model::BrushKind::Gradient;
    box.brush.gradient = {model::GradientKind::FromFocus, INT32_MIN, INT32_MAX, INT32_MIN, std::nullopt, std::nullopt};
    box.pen.width = INT32_MAX;
    box.pen.colour = model::Rgb{1, 2, 3};
    slide.items.emplace_back(box);
    model::Shape filled = box;
    filled.kind = model::ShapeKind::Box;
    filled.brush.kind = model::BrushKind::PictureFill;
    filled.brush.picture = -3;
    slide.items.emplace_back(filled);
    return document;
}

TEST_P(EveryWriter, TakesAHostileModelToWellFormedPartsAndSaysWhatIsLeftOut) {
    const Writer &writer = GetParam();
    const PackageResult result = writer.build(HostileDocument(), {});
    ASSERT_EQ(result.error, "");
    const Package package = ReadWholePackage(result.bytes);
    ASSERT_FALSE(package.entries.empty());
    for (const auto &[name, entry] : package.entries) {
        if (name.ends_with(".xml") || name.ends_with(".rels")) {
            EXPECT_TRUE(ParseXml(entry.bytes)) << name;
        }
        EXPECT_THAT(name, Not(StartsWith("ppt/media/image1."))) << "a picture with no data";
        EXPECT_THAT(name, Not(StartsWith("Pictures/image1."))) << "a picture with no data";
    }
    for (const auto &[what, count] : writer.leftOut) EXPECT_EQ(result.leftOut.count(what) ? result.leftOut.at(what) : 0, count) << what;
    for (const Fact &fact : writer.hostileFacts) EXPECT_EQ(Find(package.Part(fact.part).get(), fact.path), fact.values) << fact.path;
}

// One run of each look, each beside a plain one.
const model::Document &EveryLook() {
    static const model::Document document = [] {
        model::Document made;
        model::Slide &slide = made.slides.emplace_back();
        slide.number = 1;
        slide.bounds = {0, 0, 5760, 4320};
        model::TextFrame frame;
        frame.bounds = {576, 576, 5184, 3456};
        model::Paragraph &paragraph = frame.paragraphs.emplace_back();
        auto add = [&](const char *text, auto look) {
            model::Run plain;
            plain.text = "plain";
            plain.size = 24;
            model::Run run = plain;
            run.text = text;
            look(run);
            paragraph.runs.push_back(run);
            paragraph.runs.push_back(plain);
        };
        add("bold", [](model::Run &run) { run.bold = true; });
        add("italic", [](model::Run &run) { run.italic = true; });
        add("underlined", [](model::Run &run) { run.underline = true; });
        add("raised", [](model::Run &run) { run.baseline = 1; });
        add("lowered", [](model::Run &run) { run.baseline = -1; });
        add("shadowed", [](model::Run &run) { run.shadow = true; });
        slide.items.emplace_back(frame);
        return made;
    }();
    return document;
}

// Every run's look on that run's text and no other: a writer that gave every
// run one look, or none, shows it here.
TEST_P(EveryWriter, GivesEachRunItsOwnLook) {
    const Writer &writer = GetParam();
    const Look looks[] = {Look::Bold, Look::Italic, Look::Underline, Look::Raised, Look::Lowered, Look::Shadow};
    for (const model::Document *document : {&EveryLook(), &DemoDocument(), &RealDocument()}) {
        std::map<Look, std::string> expected, found;
        for (const model::Slide &slide : document->slides)
            for (const model::Item &item : slide.items)
                if (const auto *frame = std::get_if<model::TextFrame>(&item))
                    for (const model::Paragraph &paragraph : frame->paragraphs)
                        for (const model::Run &run : paragraph.runs)
                            for (Look look : looks)
                                if (Has(run, look)) expected[look] += WithoutSpace(run.text);
        const Package package = PackageOf(*document);
        for (const std::string &name : writer.slideParts(document->slides.size())) {
            const auto part = package.Part(name);
            for (Look look : looks) found[look] += writer.runsWith(part.get(), look);
        }
        for (Look look : looks) EXPECT_EQ(found[look], expected[look]) << "look " << int(look);
    }
}

// Heads belong to the ends of open lines: a closed outline has no end to put them on.
TEST_P(EveryWriter, PutsHeadsOnlyOnLinesWithEnds) {
    struct Case {
        model::ShapeKind kind;
        const char *name;
        size_t heads;
    } const cases[] = {
        {model::ShapeKind::Line, "line", 2},         {model::ShapeKind::Polyline, "polyline", 2},
        {model::ShapeKind::Arc, "arc", 2},           {model::ShapeKind::Polygon, "polygon", 0},
        {model::ShapeKind::Curve, "curve", 0},       {model::ShapeKind::Box, "box", 0},
        {model::ShapeKind::Ellipse, "ellipse", 0},   {model::ShapeKind::RoundedBox, "rounded box", 0},
        {model::ShapeKind::Pie, "pie", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model::Document document;
        model::Slide &slide = document.slides.emplace_back();
        slide.number = 1;
        slide.bounds = {0, 0, 5760, 4320};
        model::Shape shape;
        shape.kind = c.kind;
        shape.points = {{576, 576}, {1152, 576}, {1152, 1152}, {576, 1152}};
        shape.bounds = {576, 576, 1152, 1152};
        shape.corner = {100, 100};
        shape.startAngle = 0;
        shape.endAngle = 900;
        shape.pen.colour = model::Rgb{};
        shape.ends = {{model::LineEndKind::Arrow, 40, 60}, {model::LineEndKind::Round, 40, 40}};
        slide.items.emplace_back(shape);
        const Package package = PackageOf(document);
        size_t heads = 0;
        for (const std::string &part : GetParam().slideParts(1)) heads += Find(package.Part(part).get(), GetParam().heads).size();
        EXPECT_EQ(heads, c.heads);
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, EveryWriter, ValuesIn(kWriters), [](const TestParamInfo<Writer> &writer) { return std::string(writer.param.name); });

}  // namespace
}  // namespace ppt95::package
