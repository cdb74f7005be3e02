// The renderer's faces: each document face drawn with the face of its
// widths, the substitutes of faces without one chosen by measured widths,
// and a line in the PDF as long as the face's own advances make it.
#include "render/fonts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <cmath>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "convert/conversion.h"
#include "render/glyph_lock.h"
#include "render/test_support.h"

namespace ppt95::render {
namespace {

using ::testing::TestWithParam;
using ::testing::ValuesIn;

constexpr const char *kWineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

// What the shared font map loads for a document face: family and file.
struct Loaded {
    std::string family, file;
    double width = 0;  // of `sample` at 1000 pt
};
Loaded Load(const std::string &documentFace, bool bold, const std::string &sample = "x", bool named = false) {
    const GlyphLock lock = LockGlyphs();
    const InstalledFace face = named ? InstalledFace{documentFace, false} : InstalledFont(documentFace);
    PangoContext *context = pango_font_map_create_context(SharedFontMap());
    PangoFontDescription *description = pango_font_description_from_string(face.family.c_str());
    pango_font_description_set_family(description, face.family.c_str());
    pango_font_description_set_absolute_size(description, 1000.0 * PANGO_SCALE);
    pango_font_description_set_weight(description, bold || face.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    Loaded loaded;
    if (PangoFont *font = pango_font_map_load_font(SharedFontMap(), context, description)) {
        FcPattern *pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8 *value = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, 0, &value) == FcResultMatch) loaded.family = reinterpret_cast<char *>(value);
        if (FcPatternGetString(pattern, FC_FILE, 0, &value) == FcResultMatch) loaded.file = reinterpret_cast<char *>(value);
        g_object_unref(font);
    }
    PangoLayout *layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, sample.c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    loaded.width = double(logical.width) / PANGO_SCALE;
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
    return loaded;
}

struct FaceCase {
    const char *document;
    bool bold;
    const char *family;  // what draws it
};
const FaceCase kFaceCases[] = {
    {"Tahoma", false, "Tahoma"},
    {"Tahoma", true, "Tahoma"},
    {"tahoma", false, "Tahoma"},
    {"Arial", false, "Liberation Sans"},
    {"Times New Roman", false, "Liberation Serif"},
    {"Courier New", true, "Liberation Mono"},
    {"Symbol", false, "Symbol"},
    {"Wingdings", false, "Wingdings"},
    {"Arial Black", false, "DejaVu Sans"},
    {"No Such Face", false, "Liberation Sans"},
};

class FaceTable : public TestWithParam<FaceCase> {};

TEST_P(FaceTable, EachDocumentFaceIsDrawnWithTheFaceOfItsWidths) {
    const FaceCase &face = GetParam();
    const Loaded loaded = Load(face.document, face.bold);
    EXPECT_EQ(loaded.family, face.family) << loaded.file;
}
INSTANTIATE_TEST_SUITE_P(Table, FaceTable, ValuesIn(kFaceCases));

TEST(Faces, TahomaAndItsBoldAreFontsWinesOwnFiles) {
    EXPECT_EQ(Load("Tahoma", false).file, kWineTahoma);
    EXPECT_EQ(Load("Tahoma", true).file, "/usr/share/wine/fonts/tahomabd.ttf");
}

// A face named to pango as the document names it (as a picture's text is)
// is drawn as the table says too.
TEST(Faces, TheTableHoldsForFacesNamedDirectly) {
    EXPECT_EQ(Load("Times New Roman", false, "x", true).family, "Liberation Serif");
    EXPECT_EQ(Load("Courier New", false, "x", true).family, "Liberation Mono");
    EXPECT_EQ(Load("tahoma", false, "x", true).family, "Tahoma");
}

// A symbol face lacking the character shown hands it to the next face.
TEST(Faces, ACharacterTheSymbolFaceLacksIsStillDrawn) {
    EXPECT_GT(Load("Wingdings", false, "\u2713").width, 100);
}

// Arial Black's advance widths (thousandths of the size) of its letters:
// the substitute is the installed bold whose alphabet comes nearest.
TEST(Faces, ArialBlacksSubstituteHasTheNearestWidths) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const double kArialBlack = 667 * 14 + 333 * 3 + 444 * 2 + 611 * 3 + 389 + 1000 + 944 + 556  // a..z
                               + 778 * 8 + 722 * 5 + 667 * 3 + 833 * 7 + 389 + 944 + 1000;  // A..Z
    const double chosen = Load("Arial Black", false, letters).width;
    EXPECT_NEAR(chosen / kArialBlack, 1.0, 0.06);
    for (const char *other : {"Liberation Sans", "Nimbus Sans", "URW Gothic"}) {
        SCOPED_TRACE(other);
        EXPECT_GT(std::abs(Load(other, true, letters).width / kArialBlack - 1), std::abs(chosen / kArialBlack - 1));
    }
}

// The advance of `text` in fonts-wine's Tahoma at `points`, from the file itself.
double TahomaAdvance(const std::string &text, double points) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, kWineTahoma, 0, &face)) return 0;
    double width = 0;
    for (const char c : text)
        if (FT_Load_Char(face, FT_ULong(static_cast<unsigned char>(c)), FT_LOAD_NO_SCALE) == 0)
            width += double(face->glyph->advance.x) / face->units_per_EM * points;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return width;
}

TEST(Faces, ALineOfTahomaInThePdfIsAsLongAsTheFacesAdvances) {
    model::Document document;
    model::Slide slide;
    slide.number = 1;
    slide.bounds = {0, 0, 5760, 4320};
    model::TextFrame frame;
    frame.bounds = {400, 400, 5400, 1400};
    model::Paragraph paragraph;
    model::Run run;
    run.text = "Quickly<br/>wrapped";
    run.font = "Tahoma";
    run.size = 24;
    paragraph.runs.push_back(run);
    frame.paragraphs.push_back(paragraph);
    slide.items.push_back(frame);
    document.slides.push_back(slide);
    testing::ScratchFolder scratch;
    const convert::Result result = convert::ConvertToFolder(document, scratch.path(), "tahoma", {});
    ASSERT_EQ(result.reason, "");
    const std::vector<testing::PageWord> words = testing::PageWords(result.files.front(), 1);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NEAR(words[0].right - words[0].left, TahomaAdvance(run.text, run.size), 0.5);
}

}  // namespace
}  // namespace ppt95::render
