// The names an OpenDocument presentation package is made of: its media
// types, version and namespaces.
#pragma once

namespace ppt95::odp {

inline constexpr const char *kOdfVersion = "1.3";
inline constexpr const char *kPresentationType = "application/vnd.oasis.opendocument.presentation";
inline constexpr const char *kXmlType = "text/xml";

namespace ns {
inline constexpr const char *kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr const char *kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
inline constexpr const char *kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr const char *kDraw = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
inline constexpr const char *kFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
inline constexpr const char *kSvg = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
inline constexpr const char *kPresentation = "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0";
inline constexpr const char *kMeta = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
inline constexpr const char *kManifest = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
inline constexpr const char *kDublinCore = "http://purl.org/dc/elements/1.1/";
inline constexpr const char *kXlink = "http://www.w3.org/1999/xlink";
inline constexpr const char *kNumber = "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0";
}  // namespace ns

}  // namespace ppt95::odp
