#include "odp/meta_part.h"

#include <cstdlib>

#include "host/output/partial_copy.h"
#include "odp/odf_names.h"
#include "package/property_values.h"
#include "package/xml_writer.h"

namespace ppt95::odp {
namespace {

using package::CountOf;
using model::ValueText;

// Text properties by the model's name and the element that holds each.
struct TextProperty {
    // The key that Standard finds the property by in the model.
    const char *name;
    // An element in the text and date tables, but an attribute in kCounts and the visible
    // meta:name in kKeptAsUserDefined.
    const char *element;
};
constexpr TextProperty kTextProperties[] = {
    {"title", "dc:title"}, {"subject", "dc:subject"}, {"keywords", "meta:keyword"}, {"comments", "dc:description"},
};
// Date properties, which hold times alone.
constexpr TextProperty kDateProperties[] = {
    {"created", "meta:creation-date"}, {"last saved", "dc:date"}, {"last printed", "meta:print-date"},
};
// Counts as attributes of meta:document-statistic.
constexpr TextProperty kCounts[] = {
    {"words", "meta:word-count"}, {"paragraphs", "meta:paragraph-count"}, {"characters", "meta:character-count"},
};
// Standard properties the format has no element for, kept as user-defined ones under their usual names.
constexpr TextProperty kKeptAsUserDefined[] = {
    {"company", "Company"}, {"manager", "Manager"}, {"category", "Category"}, {"presentation format", "PresentationFormat"},
};

std::string TextNamed(const model::Document &document, const char *name) {
    const model::Property *property = document.property(name);
    return property == nullptr ? std::string() : ValueText(property->value);
}

// An ISO 8601 time as xsd:dateTime wants it, or "" for a property that is no time.
std::string DateNamed(const model::Document &document, const char *name) {
    const model::Property *property = document.property(name);
    if (property == nullptr || !std::holds_alternative<model::Time>(property->value)) return {};
    return ValueText(property->value);
}

// Whole numbers and fractions share "float", the one numeric type used here. Whatever is not a
// number, a boolean or a time falls through to "string", so MetaXml has to drop valueless
// properties before they get this far.
const char *ValueTypeOf(const model::Property::Value &value) {
    if (std::holds_alternative<int64_t>(value) || std::holds_alternative<double>(value)) return "float";
    if (std::holds_alternative<bool>(value)) return "boolean";
    if (std::holds_alternative<model::Time>(value)) return "date";
    return "string";
}

void UserDefined(package::XmlWriter &xml, const std::string &name, const model::Property::Value &value) {
    xml.Start("meta:user-defined");
    xml.Attribute("meta:name", name);
    xml.Attribute("meta:value-type", ValueTypeOf(value));
    xml.Text(ValueText(value));
    xml.End();
}

// A revision that is a whole number above zero, as editing cycles are counted.
std::string EditingCycles(const model::Document &document) {
    const std::string revision = TextNamed(document, "revision number");
    // Nine digits at most keep the number within a 32-bit long, so strtol cannot overflow. The
    // digits-only test turns away signs, spaces and fractions: "-3" and "1.5" both give "".
    if (revision.empty() || revision.size() > 9 || revision.find_first_not_of("0123456789") != std::string::npos) return {};
    const long cycles = std::strtol(revision.c_str(), nullptr, 10);
    // Going through the number drops leading zeros: "007" becomes "7", while "0" gives "" and no
    // element.
    return cycles > 0 ? std::to_string(cycles) : std::string();
}

}  // namespace

std::string MetaXml(const model::Document &document) {
    package::XmlWriter xml;
    xml.Start("office:document-meta");
    xml.Attribute("xmlns:office", ns::kOffice);
    xml.Attribute("xmlns:meta", ns::kMeta);
    xml.Attribute("xmlns:dc", ns::kDublinCore);
    xml.Attribute("xmlns:xlink", ns::kXlink);
    xml.Attribute("office:version", kOdfVersion);
    xml.Start("office:meta");
    xml.Element("meta:generator", "ppt95");
    for (const TextProperty &entry : kTextProperties) {
        if (const std::string text = TextNamed(document, entry.name); !text.empty()) xml.Element(entry.element, text);
    }
    // The author made the document; the last author saved it last.
    const std::string author = TextNamed(document, "author"), lastAuthor = TextNamed(document, "last author");
    if (!author.empty()) xml.Element("meta:initial-creator", author);
    if (!lastAuthor.empty() || !author.empty()) xml.Element("dc:creator", lastAuthor.empty() ? author : lastAuthor);
    for (const TextProperty &entry : kDateProperties) {
        if (const std::string date = DateNamed(document, entry.name); !date.empty()) xml.Element(entry.element, date);
    }
    if (const std::string cycles = EditingCycles(document); !cycles.empty()) xml.Element("meta:editing-cycles", cycles);
    if (const std::string name = TextNamed(document, "template"); !name.empty()) {
        xml.Start("meta:template");
        xml.Attribute("xlink:type", "simple");
        xml.Attribute("xlink:actuate", "onRequest");
        xml.Attribute("xlink:href", name);
        xml.Attribute("xlink:title", name);
        xml.End();
    }
    xml.Start("meta:document-statistic");
    xml.Attribute("meta:page-count", int64_t(document.slides.size()));
    for (const TextProperty &entry : kCounts) {
        if (const std::optional<int64_t> count = CountOf(document.property(entry.name))) xml.Attribute(entry.element, *count);
    }
    xml.End();
    for (const TextProperty &entry : kKeptAsUserDefined) {
        if (const model::Property *property = document.property(entry.name); property != nullptr && !ValueText(property->value).empty())
            UserDefined(xml, entry.element, property->value);
    }
    const std::string partial = output::PartialCopyNote(document.warnings);
    for (const model::Property &property : document.properties) {
        if (!property.userDefined || property.name.empty() || std::holds_alternative<std::monostate>(property.value)) continue;
        if (const auto *number = std::get_if<double>(&property.value); number != nullptr && ValueText(property.value).empty()) continue;
        // The name is this copy's own account of its losses; a deck's property of that name gives way to it.
        if (!partial.empty() && property.name == output::kPartialCopyProperty) continue;
        UserDefined(xml, property.name, property.value);
    }
    if (!partial.empty()) UserDefined(xml, output::kPartialCopyProperty, partial);
    return xml.Finish();
}

}  // namespace ppt95::odp
