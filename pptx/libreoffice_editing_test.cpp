// What a person editing the packages meets, as LibreOffice reads them: both
// packages of the real presentation and of the demo deck, made as the
// conversion makes them, opened by LibreOffice and saved as OpenDocument,
// then read with python3-odf (tests/support/odp_facts.py): the table's tab
// stops, the sizes of empty paragraphs, the saved date, the model's groups
// and the author's, no shape that draws nothing, the body text as the
// outline, bullets apart from their text, and each picture with its PNG
// rendition.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "convert/conversion.h"
#include "package/shape_paths.h"
#include "render/test_support.h"
#include "tests/support/loaded_documents.h"

namespace ppt95::pptx {
namespace {

using namespace ::testing;
using nlohmann::json;
using render::testing::CommandOutput;
using render::testing::Quoted;
namespace fs = std::filesystem;

constexpr const char *kPython = "/usr/bin/python3";  // Debian's, with python3-odf
constexpr int kTableSlide = 8;                          // the demo's tabbed table

// "real.pptx" and the others, each as LibreOffice read it, by name.
class LibreOfficeReading : public Test {
protected:
    static void SetUpTestSuite() {
        if (CommandOutput("command -v soffice").empty() || CommandOutput(std::string(kPython) + " -c 'import odf' 2>&1").size() > 0) return;
        const fs::path folder = fs::temp_directory_path() / ("ppt95-editing-" + std::to_string(::getpid()));
        facts_ = new std::map<std::string, json>;
        for (const auto &[stem, document] : {std::pair{"real", &ppt95::testing::RealDocument()}, std::pair{"demo", &ppt95::testing::DemoDocument()}}) {
            for (const convert::Target target : {convert::Target::Pptx, convert::Target::Odp}) {
                convert::Options options;
                options.target = target;
                const fs::path made = folder / (target == convert::Target::Pptx ? "pptx" : "odp");
                if (!convert::ConvertToFolder(*document, made, stem, options).reason.empty()) continue;
            }
        }
        // A profile of its own, so that no other LibreOffice running here is in the way.
        const std::string profile = "file://" + (folder / "profile").string();
        for (const char *kind : {"pptx", "odp"}) {
            const fs::path made = folder / kind;
            CommandOutput("cd " + Quoted(made) + " && soffice --headless -env:UserInstallation=" + profile +
                          " --convert-to odp:impress8 --outdir read real." + kind + " demo." + kind + " >/dev/null 2>&1");
            for (const char *stem : {"real", "demo"}) {
                const std::string facts = CommandOutput(std::string(kPython) + " " + Quoted(fs::path(PPT95_SOURCE_DIR) / "tests/support/odp_facts.py") +
                                                        " " + Quoted(made / "read" / (std::string(stem) + ".odp")) + " 2>/dev/null");
                (*facts_)[std::string(stem) + "." + kind] = json::parse(facts, nullptr, false);
            }
        }
        std::error_code code;
        fs::remove_all(folder, code);
    }
    static void TearDownTestSuite() {
        delete facts_;
        facts_ = nullptr;
    }
    void SetUp() override {
        if (facts_ == nullptr) GTEST_SKIP() << "LibreOffice (soffice) or python3-odf is not installed; scripts/install-deps installs them";
    }

    static const json &Slides(const std::string &name) {
        static const json none = json::array();
        const auto found = facts_->find(name);
        if (found == facts_->end() || !found->second.is_object() || !found->second.contains("slides")) return none;
        return found->second["slides"];
    }

    // Every shape of a slide, group members too, in order.
    static std::vector<json> Shapes(const json &slide) {
        std::vector<json> all;
        std::function<void(const json &)> walk = [&](const json &shapes) {
            for (const json &shape : shapes) {
                all.push_back(shape);
                if (shape.contains("members")) walk(shape["members"]);
            }
        };
        walk(slide["shapes"]);
        return all;
    }

    static std::map<std::string, json> *facts_;
};

std::map<std::string, json> *LibreOfficeReading::facts_ = nullptr;

const char *const kPackages[] = {"real.pptx", "real.odp", "demo.pptx", "demo.odp"};

TEST_F(LibreOfficeReading, KeepsTheTablesTabStops) {
    for (const char *name : {"demo.pptx", "demo.odp"}) {
        SCOPED_TRACE(name);
        const json &slides = Slides(name);
        ASSERT_GE(slides.size(), size_t(kTableSlide));
        std::vector<std::string> kinds;
        for (const json &shape : Shapes(slides[kTableSlide - 1]))
            for (const json &paragraph : shape.value("paragraphs", json::array()))
                if (paragraph["text"].get<std::string>().starts_with("Apples"))
                    for (const json &stop : paragraph["tabs"]) kinds.push_back(stop[1].get<std::string>());
        EXPECT_THAT(kinds, ElementsAre("left", "right", "center", "char"));
    }
}

// Every empty paragraph of a frame with text is as tall as the size at its end.
TEST_F(LibreOfficeReading, GivesEmptyParagraphsTheirSize) {
    for (const char *name : {"real.pptx", "real.odp"}) {
        SCOPED_TRACE(name);
        const model::Document &document = ppt95::testing::RealDocument();
        const json &slides = Slides(name);
        ASSERT_EQ(slides.size(), document.slides.size());
        size_t empty = 0;
        for (size_t i = 0; i < slides.size(); ++i) {
            std::vector<double> expected, found;
            for (const model::Item &item : document.slides[i].items)
                if (const auto *frame = std::get_if<model::TextFrame>(&item); frame && !model::IsBlank(frame->text()))
                    for (const model::Paragraph &paragraph : frame->paragraphs)
                        if (paragraph.runs.empty()) expected.push_back(paragraph.endSize);
            for (const json &shape : Shapes(slides[i])) {
                const json paragraphs = shape.value("paragraphs", json::array());
                const bool text = std::any_of(paragraphs.begin(), paragraphs.end(), [](const json &p) { return !p["text"].get<std::string>().empty(); });
                for (const json &paragraph : paragraphs)
                    if (text && paragraph["text"].get<std::string>().empty()) found.push_back(paragraph["size"].is_number() ? paragraph["size"].get<double>() : 0);
            }
            std::sort(expected.begin(), expected.end());
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected) << "slide " << i + 1;
            empty += expected.size();
        }
        EXPECT_GE(empty, 24u);
    }
}

TEST_F(LibreOfficeReading, ShowsTheSavedDate) {
    for (const char *name : {"demo.pptx", "demo.odp"}) {
        SCOPED_TRACE(name);
        int dated = 0;
        for (const json &slide : Slides(name))
            for (const json &shape : Shapes(slide))
                for (const json &paragraph : shape.value("paragraphs", json::array()))
                    dated += paragraph["text"].get<std::string>() == "1996-03-15 14:30";
        EXPECT_EQ(dated, int(ppt95::testing::DemoDocument().slides.size()) - 1);
    }
}

TEST_F(LibreOfficeReading, HoldsNoShapeThatDrawsNothing) {
    for (const char *name : kPackages) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(Slides(name).empty());
        int invisible = 0;
        for (const json &slide : Slides(name))
            for (const json &shape : Shapes(slide)) invisible += shape.value("drawsNothing", false);
        EXPECT_EQ(invisible, 0);
    }
}

// The model's groups (the demo's balloons and polygons in frames) stay groups with their members.
TEST_F(LibreOfficeReading, KeepsTheModelsGroups) {
    for (const char *name : {"demo.pptx", "demo.odp"}) {
        SCOPED_TRACE(name);
        const model::Document &document = ppt95::testing::DemoDocument();
        const json &slides = Slides(name);
        ASSERT_EQ(slides.size(), document.slides.size());
        size_t groups = 0;
        for (size_t i = 0; i < slides.size(); ++i) {
            std::vector<size_t> expected, found;
            for (const model::Item &item : document.slides[i].items)
                if (const auto *group = std::get_if<model::Group>(&item)) expected.push_back(group->shapes.size());
            for (const json &shape : slides[i]["shapes"])
                if (shape["kind"] == "g") found.push_back(shape["members"].size());
            EXPECT_EQ(found, expected) << "slide " << i + 1;
            groups += found.size();
        }
        EXPECT_GT(groups, 0u);
    }
}

// The author's groups of the real presentation's diagrams, as the file holds
// them: on slide 24 three pairs, on 39 one of three, on 42 six pairs.
TEST_F(LibreOfficeReading, KeepsTheAuthorsGroups) {
    const std::map<size_t, std::vector<size_t>> expected = {
        {24, {2, 2, 2}}, {39, {3}}, {42, {2, 2, 2, 2, 2, 2}}};
    for (const char *name : {"real.pptx", "real.odp"}) {
        SCOPED_TRACE(name);
        const json &slides = Slides(name);
        ASSERT_EQ(slides.size(), ppt95::testing::RealDocument().slides.size());
        std::map<size_t, std::vector<size_t>> found;
        for (size_t i = 0; i < slides.size(); ++i)
            for (const json &shape : slides[i]["shapes"])
                if (shape["kind"] == "g") found[i + 1].push_back(shape["members"].size());
        EXPECT_EQ(found, expected);
    }
}

// The body text is the outline below the title, a bulleted paragraph as
// deep in it as its level.
TEST_F(LibreOfficeReading, ShowsTheBodyTextAsTheOutline) {
    const model::Document &document = ppt95::testing::RealDocument();
    for (const char *name : {"real.pptx", "real.odp"}) {
        SCOPED_TRACE(name);
        const json &slides = Slides(name);
        ASSERT_EQ(slides.size(), document.slides.size());
        size_t outlines = 0;
        for (size_t i = 0; i < slides.size(); ++i) {
            std::vector<json> found;
            for (const json &shape : Shapes(slides[i]))
                if (shape.contains("class") && shape["class"] == "outline") found.push_back(shape);
            const model::TextFrame *body = package::BodyFrameOf(document.slides[i]);
            ASSERT_EQ(found.size(), body != nullptr ? 1u : 0u) << "slide " << i + 1;
            if (body == nullptr) continue;
            ++outlines;
            const json &paragraphs = found[0]["paragraphs"];
            ASSERT_EQ(paragraphs.size(), body->paragraphs.size()) << "slide " << i + 1;
            for (size_t p = 0; p < paragraphs.size(); ++p) {
                const model::Paragraph &paragraph = body->paragraphs[p];
                const bool bulleted = paragraph.bullet && !paragraph.bullet->character.empty();
                if (bulleted) {
                    EXPECT_EQ(paragraphs[p]["depth"], paragraph.level + 1) << "slide " << i + 1 << ", paragraph " << p;
                }
            }
        }
        EXPECT_EQ(outlines, 33u);
    }
}

TEST_F(LibreOfficeReading, SetsBulletsApartFromTheirText) {
    for (const char *name : kPackages) {
        SCOPED_TRACE(name);
        int lists = 0;
        for (const json &slide : Slides(name))
            for (const json &shape : Shapes(slide))
                for (const json &level : shape.value("lists", json::array())) {
                    if (level["level"] != "1") continue;
                    ++lists;
                    const std::string width = level["minLabelWidth"].is_string() ? level["minLabelWidth"].get<std::string>() : "";
                    EXPECT_THAT(width, Not(AnyOf("", StartsWith("0cm"), StartsWith("0in"), StartsWith("0.0000in"), StartsWith("-"))));
                }
        EXPECT_GT(lists, 0);
    }
}

// The original first, for the readers that draw it, then its PNG.
TEST_F(LibreOfficeReading, KeepsEachPictureWithItsRendition) {
    for (const char *name : kPackages) {
        SCOPED_TRACE(name);
        const std::string stem = std::string(name).substr(0, 4);
        const model::Document &document = stem == "real" ? ppt95::testing::RealDocument() : ppt95::testing::DemoDocument();
        size_t pictures = 0, found = 0;
        for (const model::Slide &slide : document.slides)
            for (const model::Item &item : slide.items) pictures += std::holds_alternative<model::PictureRef>(item);
        for (const json &slide : Slides(name))
            for (const json &shape : Shapes(slide)) {
                const json images = shape.value("images", json::array());
                if (images.empty()) continue;
                ++found;
                ASSERT_EQ(images.size(), 2u);
                EXPECT_THAT(images[0].get<std::string>(), EndsWith(".wmf"));
                EXPECT_THAT(images[1].get<std::string>(), EndsWith(".png"));
            }
        EXPECT_GE(found, pictures);
    }
}

}  // namespace
}  // namespace ppt95::pptx
