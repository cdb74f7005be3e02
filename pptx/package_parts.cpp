#include "pptx/package_parts.h"

#include "package/xml_writer.h"
#include "pptx/shape_tree.h"

namespace ppt95::pptx {
namespace {

constexpr const char *kPackageRelationshipNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char *kContentTypesNamespace = "http://schemas.openxmlformats.org/package/2006/content-types";

// Identifiers of the master and its layout; they share one space with each other, above 2^31.
constexpr int64_t kLayoutId = 2147483649;

// Where the title goes on the master and layout: the upper sixth of the slide, inset by a twentieth.
Placement TitlePlace(EmuPoint slide) {
    // A slide of 9144000 by 6858000 gets its title at 457200, 285750 with a size of 8229600 by
    // 1143000. The width loses a tenth, a twentieth for each side.
    Placement place;
    place.offset = {slide.x / 20, slide.y / 24};
    place.size = {slide.x - slide.x / 10, slide.y / 6};
    return place;
}

// Where the body goes: below the title, down to the last eighth.
Placement BodyPlace(EmuPoint slide) {
    Placement place;
    place.offset = {slide.x / 20, slide.y / 24 + slide.y / 6 + slide.y / 24};
    place.size = {slide.x - slide.x / 10, slide.y - slide.y / 8 - place.offset.y};
    return place;
}

struct PlaceholderKind {
    const char *type;
    const char *name;
    int id;
    const char *index;  // nullptr: the title's, which has none
    Placement (*place)(EmuPoint slide);
};

constexpr PlaceholderKind kTitlePlaceholder{"title", "Title Placeholder 1", 2, nullptr, &TitlePlace};
constexpr PlaceholderKind kBodyPlaceholder{"body", "Text Placeholder 2", 3, kBodyPlaceholderIndex, &BodyPlace};

void WritePlaceholder(package::XmlWriter &xml, EmuPoint slide, const PlaceholderKind &kind) {
    const Placement place = kind.place(slide);
    xml.Start("p:sp");
    xml.Start("p:nvSpPr");
    xml.Start("p:cNvPr");
    xml.Attribute("id", kind.id);
    xml.Attribute("name", kind.name);
    xml.End();
    xml.Start("p:cNvSpPr");
    xml.Start("a:spLocks");
    xml.Attribute("noGrp", "1");
    xml.End();
    xml.End();
    xml.Start("p:nvPr");
    xml.Start("p:ph");
    xml.Attribute("type", kind.type);
    if (kind.index != nullptr) xml.Attribute("idx", kind.index);
    xml.End();
    xml.End();
    xml.End();
    xml.Start("p:spPr");
    WriteTransform(xml, place);
    xml.Start("a:prstGeom");
    xml.Attribute("prst", "rect");
    xml.Empty("a:avLst");
    xml.End();
    xml.End();
    xml.Start("p:txBody");
    xml.Empty("a:bodyPr");
    xml.Empty("a:lstStyle");
    xml.Start("a:p");
    xml.Start("a:endParaRPr");
    xml.Attribute("lang", "en-US");
    xml.End();
    xml.End();
    xml.End();
    xml.End();
}

// Leaves the shape tree open: the caller adds its shapes and then ends it. The group properties
// are required and must stand before the first shape.
void WriteShapeTreeStart(package::XmlWriter &xml) {
    StartShapeTree(xml);
    xml.Empty("p:grpSpPr");
}

// Sets the size of the first outline level only. Sizes are in hundredths of a point, so 44 is
// written as 4400.
void WriteLevelStyles(package::XmlWriter &xml, const char *name, int points) {
    xml.Start(name);
    xml.Start("a:lvl1pPr");
    xml.Start("a:defRPr");
    xml.Attribute("sz", points * 100);
    xml.End();
    xml.End();
    xml.End();
}

}  // namespace

// The id is the entry's position counted from 1, so the first call returns "rId1". Adding the same
// target twice makes two entries with different ids.
std::string Relationships::Add(const std::string &type, const std::string &target) {
    entries_.push_back({type, target});
    return "rId" + std::to_string(entries_.size());
}

std::string Relationships::Xml() const {
    package::XmlWriter xml;
    xml.Start("Relationships");
    xml.Attribute("xmlns", kPackageRelationshipNamespace);
    for (size_t i = 0; i < entries_.size(); ++i) {
        xml.Start("Relationship");
        // Ids are worked out again from the index and must match what Add returned; removing or
        // reordering entries would break references already written into other parts.
        xml.Attribute("Id", "rId" + std::to_string(i + 1));
        xml.Attribute("Type", entries_[i].type);
        xml.Attribute("Target", entries_[i].target);
        xml.End();
    }
    return xml.Finish();
}

std::string ContentTypes::Xml() const {
    package::XmlWriter xml;
    xml.Start("Types");
    xml.Attribute("xmlns", kContentTypesNamespace);
    // A default covers all parts with a file extension; an override names a single part and wins
    // over the default for it.
    for (const auto &[extension, type] : defaults) {
        xml.Start("Default");
        xml.Attribute("Extension", extension);
        xml.Attribute("ContentType", type);
        xml.End();
    }
    for (const auto &[part, type] : overrides) {
        xml.Start("Override");
        xml.Attribute("PartName", part);
        xml.Attribute("ContentType", type);
        xml.End();
    }
    return xml.Finish();
}

// Call this straight after starting the root element, before any child, because the declarations
// are attributes of that element.
void DeclareNamespaces(package::XmlWriter &xml) {
    xml.Attribute("xmlns:a", kDrawingNamespace);
    xml.Attribute("xmlns:r", kRelationshipNamespace);
    xml.Attribute("xmlns:p", kPresentationNamespace);
}

std::string ThemeXml() {
    package::XmlWriter xml;
    xml.Start("a:theme");
    xml.Attribute("xmlns:a", kDrawingNamespace);
    xml.Attribute("name", "ppt95");
    xml.Start("a:themeElements");
    xml.Start("a:clrScheme");
    xml.Attribute("name", "ppt95");
    // The schema fixes both the set of twelve colours and their order, as they are written as a
    // sequence of elements. The master's colour map refers to them by these names without the
    // prefix.
    const std::pair<const char *, const char *> colours[] = {
        {"a:dk1", "000000"},     {"a:lt1", "FFFFFF"},     {"a:dk2", "000080"},     {"a:lt2", "C0C0C0"},
        {"a:accent1", "0000FF"}, {"a:accent2", "008000"}, {"a:accent3", "FF0000"}, {"a:accent4", "808000"},
        {"a:accent5", "800080"}, {"a:accent6", "008080"}, {"a:hlink", "0000FF"},   {"a:folHlink", "800080"},
    };
    for (const auto &[name, value] : colours) {
        xml.Start(name);
        xml.Start("a:srgbClr");
        xml.Attribute("val", value);
        xml.End();
        xml.End();
    }
    xml.End();
    xml.Start("a:fontScheme");
    xml.Attribute("name", "ppt95");
    for (const char *font : {"a:majorFont", "a:minorFont"}) {
        xml.Start(font);
        // Both fonts need the latin, ea and cs elements, in this order.
        for (const auto &[script, face] : {std::pair{"a:latin", "Arial"}, std::pair{"a:ea", ""}, std::pair{"a:cs", ""}}) {
            xml.Start(script);
            xml.Attribute("typeface", face);
            xml.End();
        }
        xml.End();
    }
    xml.End();
    xml.Start("a:fmtScheme");
    xml.Attribute("name", "ppt95");
    // The placeholder colour phClr stands for whichever colour a shape gives when it refers to the
    // style, so the theme's fills and lines take on that colour.
    auto placeholderFill = [&] {
        xml.Start("a:solidFill");
        xml.Start("a:schemeClr");
        xml.Attribute("val", "phClr");
        xml.End();
        xml.End();
    };
    // Each list holds the three styles (subtle, moderate, intense) a theme must have.
    xml.Start("a:fillStyleLst");
    for (int i = 0; i < 3; ++i) placeholderFill();
    xml.End();
    xml.Start("a:lnStyleLst");
    // Line widths in English Metric Units, 12700 to the point: 0.75, 2 and 3 points.
    for (int width : {9525, 25400, 38100}) {
        xml.Start("a:ln");
        xml.Attribute("w", width);
        placeholderFill();
        xml.End();
    }
    xml.End();
    xml.Start("a:effectStyleLst");
    for (int i = 0; i < 3; ++i) {
        xml.Start("a:effectStyle");
        // The empty list makes a style without effects, while still filling its place among the
        // three.
        xml.Empty("a:effectLst");
        xml.End();
    }
    xml.End();
    xml.Start("a:bgFillStyleLst");
    for (int i = 0; i < 3; ++i) placeholderFill();
    xml.End();
    xml.End();
    xml.End();
    xml.Empty("a:objectDefaults");
    xml.Empty("a:extraClrSchemeLst");
    return xml.Finish();
}

std::string SlideMasterXml(EmuPoint slideSize, const std::string &layoutRelation) {
    package::XmlWriter xml;
    xml.Start("p:sldMaster");
    DeclareNamespaces(xml);
    xml.Start("p:cSld");
    xml.Start("p:bg");
    xml.Start("p:bgPr");
    xml.Start("a:solidFill");
    xml.Start("a:schemeClr");
    xml.Attribute("val", "bg1");
    xml.End();
    xml.End();
    xml.Empty("a:effectLst");
    xml.End();
    xml.End();
    WriteShapeTreeStart(xml);
    WritePlaceholder(xml, slideSize, kTitlePlaceholder);
    WritePlaceholder(xml, slideSize, kBodyPlaceholder);
    xml.End();
    xml.End();
    xml.Start("p:clrMap");
    for (const auto &[name, value] :
         {std::pair{"bg1", "lt1"}, std::pair{"tx1", "dk1"}, std::pair{"bg2", "lt2"}, std::pair{"tx2", "dk2"},
          std::pair{"accent1", "accent1"}, std::pair{"accent2", "accent2"}, std::pair{"accent3", "accent3"},
          std::pair{"accent4", "accent4"}, std::pair{"accent5", "accent5"}, std::pair{"accent6", "accent6"},
          std::pair{"hlink", "hlink"}, std::pair{"folHlink", "folHlink"}}) {
        xml.Attribute(name, value);
    }
    xml.End();
    xml.Start("p:sldLayoutIdLst");
    xml.Start("p:sldLayoutId");
    xml.Attribute("id", kLayoutId);
    xml.Attribute("r:id", layoutRelation);
    xml.End();
    xml.End();
    xml.Start("p:txStyles");
    WriteLevelStyles(xml, "p:titleStyle", 44);
    WriteLevelStyles(xml, "p:bodyStyle", 32);
    WriteLevelStyles(xml, "p:otherStyle", 18);
    xml.End();
    return xml.Finish();
}

std::string SlideLayoutXml(EmuPoint slideSize) {
    package::XmlWriter xml;
    xml.Start("p:sldLayout");
    DeclareNamespaces(xml);
    xml.Attribute("type", "tx");
    xml.Attribute("preserve", "1");
    xml.Start("p:cSld");
    xml.Attribute("name", "Title and Text");
    WriteShapeTreeStart(xml);
    WritePlaceholder(xml, slideSize, kTitlePlaceholder);
    WritePlaceholder(xml, slideSize, kBodyPlaceholder);
    xml.End();
    xml.End();
    xml.Start("p:clrMapOvr");
    xml.Empty("a:masterClrMapping");
    xml.End();
    return xml.Finish();
}

// A root element without content is enough here, as its children are all optional; the same goes
// for the view properties.
std::string PresentationPropertiesXml() {
    package::XmlWriter xml;
    xml.Start("p:presentationPr");
    DeclareNamespaces(xml);
    return xml.Finish();
}

std::string ViewPropertiesXml() {
    package::XmlWriter xml;
    xml.Start("p:viewPr");
    DeclareNamespaces(xml);
    return xml.Finish();
}

std::string TableStylesXml() {
    package::XmlWriter xml;
    // The list holds no styles of its own and only names the default.
    xml.Start("a:tblStyleLst");
    xml.Attribute("xmlns:a", kDrawingNamespace);
    // The identifier of the table style presentation programs take as their default.
    xml.Attribute("def", "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}");
    return xml.Finish();
}

}  // namespace ppt95::pptx
