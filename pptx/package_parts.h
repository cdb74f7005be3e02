// The parts every presentation package holds whatever the slides say: the
// content types, relationships, the theme, one slide master with one layout,
// and the presentation's, view and table style properties.
#pragma once

#include <string>
#include <vector>

#include "package/xml_writer.h"
#include "pptx/geometry.h"

namespace ppt95::pptx {

// Relationship types and content types by the part they name.
namespace relation {
inline constexpr const char *kOfficeDocument = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char *kCoreProperties = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char *kExtendedProperties = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
inline constexpr const char *kCustomProperties = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties";
inline constexpr const char *kSlide = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
inline constexpr const char *kSlideMaster = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster";
inline constexpr const char *kSlideLayout = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout";
inline constexpr const char *kTheme = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr const char *kImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr const char *kPresentationProperties = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/presProps";
inline constexpr const char *kViewProperties = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/viewProps";
inline constexpr const char *kTableStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/tableStyles";
}  // namespace relation

// One part's relationships, numbered rId1, rId2, ... in the order added.
class Relationships {
public:
    // The new relationship's id.
    std::string Add(const std::string &type, const std::string &target);
    std::string Xml() const;
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        std::string type;
        std::string target;
    };
    std::vector<Entry> entries_;
};

struct ContentTypes {
    std::vector<std::pair<std::string, std::string>> defaults;   // extension, type
    std::vector<std::pair<std::string, std::string>> overrides;  // part name ("/ppt/slides/slide1.xml"), type
    std::string Xml() const;
};

namespace content {
inline constexpr const char *kRelationships = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr const char *kXml = "application/xml";
inline constexpr const char *kPresentation = "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
inline constexpr const char *kSlide = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
inline constexpr const char *kSlideMaster = "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml";
inline constexpr const char *kSlideLayout = "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml";
inline constexpr const char *kTheme = "application/vnd.openxmlformats-officedocument.theme+xml";
inline constexpr const char *kPresentationProperties = "application/vnd.openxmlformats-officedocument.presentationml.presProps+xml";
inline constexpr const char *kViewProperties = "application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml";
inline constexpr const char *kTableStyles = "application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml";
inline constexpr const char *kCoreProperties = "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr const char *kExtendedProperties = "application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr const char *kCustomProperties = "application/vnd.openxmlformats-officedocument.custom-properties+xml";
}  // namespace content

inline constexpr const char *kPresentationNamespace = "http://schemas.openxmlformats.org/presentationml/2006/main";
inline constexpr const char *kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char *kRelationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The three namespaces of a presentation part on its root element.
void DeclareNamespaces(package::XmlWriter &xml);

std::string ThemeXml();
// The master and its layout, each with a title placeholder where slides put their titles.
std::string SlideMasterXml(EmuPoint slideSize, const std::string &layoutRelation);
std::string SlideLayoutXml(EmuPoint slideSize);
std::string PresentationPropertiesXml();
std::string ViewPropertiesXml();
std::string TableStylesXml();

}  // namespace ppt95::pptx
