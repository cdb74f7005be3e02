#include "pptx/properties_parts.h"

#include <cmath>
#include <limits>

#include "host/output/partial_copy.h"
#include "package/property_values.h"
#include "package/xml_writer.h"

namespace ppt95::pptx {
namespace {

using package::CountOf;
using model::ValueText;

constexpr const char *kCoreNamespace = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char *kExtendedNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char *kCustomNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
constexpr const char *kTypesNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
// The property set every user-defined property belongs to.
constexpr const char *kUserDefinedSet = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";
constexpr int kFirstUserPropertyId = 2;  // 0 and 1 are the property set's own

// The core properties, by the model's name: element, and whether it is a W3C date.
struct CoreProperty {
    const char *name;
    const char *element;
    // Adds the xsi:type attribute and refuses values that are not times. It is false for last
    // printed, which is written without xsi:type, so CorePropertiesXml has to check that one by
    // name.
    bool date;
};
constexpr CoreProperty kCoreProperties[] = {
    {"title", "dc:title", false},        {"subject", "dc:subject", false},
    {"author", "dc:creator", false},     {"keywords", "cp:keywords", false},
    {"comments", "dc:description", false}, {"last author", "cp:lastModifiedBy", false},
    {"revision number", "cp:revision", false}, {"category", "cp:category", false},
    {"created", "dcterms:created", true}, {"last saved", "dcterms:modified", true},
    {"last printed", "cp:lastPrinted", false},
};

// The application's properties: element by the model's name.
struct ExtendedProperty {
    const char *name;
    const char *element;
};
constexpr ExtendedProperty kTextProperties[] = {
    {"template", "Template"}, {"presentation format", "PresentationFormat"}, {"manager", "Manager"}, {"company", "Company"},
};
constexpr ExtendedProperty kCountProperties[] = {
    {"words", "Words"}, {"paragraphs", "Paragraphs"}, {"notes", "Notes"}, {"hidden slides", "HiddenSlides"}, {"multimedia clips", "MMClips"},
};

}  // namespace

std::string CorePropertiesXml(const model::Document &document) {
    package::XmlWriter xml;
    xml.Start("cp:coreProperties");
    xml.Attribute("xmlns:cp", kCoreNamespace);
    xml.Attribute("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    xml.Attribute("xmlns:dcterms", "http://purl.org/dc/terms/");
    xml.Attribute("xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
    xml.Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    for (const CoreProperty &core : kCoreProperties) {
        const model::Property *property = document.property(core.name);
        if (property == nullptr) continue;
        const std::string text = ValueText(property->value);
        if (text.empty()) continue;
        const bool time = std::holds_alternative<model::Time>(property->value);
        // The dates are times or nothing.
        if ((core.date || std::string_view(core.name) == "last printed") && !time) continue;
        xml.Start(core.element);
        if (core.date) xml.Attribute("xsi:type", "dcterms:W3CDTF");
        xml.Text(text);
        xml.End();
    }
    return xml.Finish();
}

std::string ExtendedPropertiesXml(const model::Document &document) {
    package::XmlWriter xml;
    xml.Start("Properties");
    xml.Attribute("xmlns", kExtendedNamespace);
    xml.Attribute("xmlns:vt", kTypesNamespace);
    for (const ExtendedProperty &entry : kTextProperties) {
        const model::Property *property = document.property(entry.name);
        if (property != nullptr && !ValueText(property->value).empty()) xml.Element(entry.element, ValueText(property->value));
    }
    xml.Element("Application", "ppt95");
    xml.Element("Slides", std::to_string(document.slides.size()));
    for (const ExtendedProperty &entry : kCountProperties) {
        if (const std::optional<int64_t> count = CountOf(document.property(entry.name))) {
            xml.Element(entry.element, std::to_string(*count));
        }
    }
    return xml.Finish();
}

std::string CustomPropertiesXml(const model::Document &document) {
    package::XmlWriter xml;
    xml.Start("Properties");
    xml.Attribute("xmlns", kCustomNamespace);
    xml.Attribute("xmlns:vt", kTypesNamespace);
    int id = kFirstUserPropertyId;
    const std::string partial = output::PartialCopyNote(document.warnings);
    for (const model::Property &property : document.properties) {
        if (!property.userDefined || property.name.empty() || std::holds_alternative<std::monostate>(property.value)) continue;
        // The name is this copy's own account of its losses; a deck's property of that name gives way to it.
        if (!partial.empty() && property.name == output::kPartialCopyProperty) continue;
        const std::string text = ValueText(property.value);
        if (text.empty() && !std::holds_alternative<std::string>(property.value)) continue;
        xml.Start("property");
        xml.Attribute("fmtid", kUserDefinedSet);
        xml.Attribute("pid", id++);
        xml.Attribute("name", property.name);
        const char *type = "vt:lpwstr";
        if (const auto *number = std::get_if<int64_t>(&property.value)) {
            const bool small = *number >= std::numeric_limits<int32_t>::min() && *number <= std::numeric_limits<int32_t>::max();
            type = small ? "vt:i4" : "vt:i8";
        } else if (std::holds_alternative<double>(property.value)) {
            type = "vt:r8";
        } else if (std::holds_alternative<bool>(property.value)) {
            type = "vt:bool";
        } else if (std::holds_alternative<model::Time>(property.value)) {
            type = "vt:filetime";
        }
        xml.Element(type, text);
        xml.End();
    }
    if (!partial.empty()) {
        xml.Start("property");
        xml.Attribute("fmtid", kUserDefinedSet);
        xml.Attribute("pid", id++);
        xml.Attribute("name", output::kPartialCopyProperty);
        xml.Element("vt:lpwstr", partial);
        xml.End();
    }
    if (id == kFirstUserPropertyId) return {};
    return xml.Finish();
}

}  // namespace ppt95::pptx
