#include "server/tika_formats.h"

#include <algorithm>
#include <map>

#include "server/names.h"

namespace ppt95::server {
namespace {

// The model's property names and the names clients look for.
struct KeyName {
    const char *property;
    const char *key;
};
constexpr KeyName kKeyNames[] = {
    {"title", "dc:title"},
    {"author", "dc:creator"},
    {"subject", "dc:subject"},
    {"keywords", "meta:keyword"},
    {"keywords", "dc:subject"},
    {"comments", "dc:description"},
    {"last author", "meta:last-author"},
    {"revision number", "cp:revision"},
    {"category", "cp:category"},
    {"manager", "extended-properties:Manager"},
    {"company", "extended-properties:Company"},
    {"template", "extended-properties:Template"},
    {"application name", "extended-properties:Application"},
    {"presentation format", "extended-properties:PresentationFormat"},
    {"security", "extended-properties:DocSecurity"},
    {"created", "dcterms:created"},
    {"last saved", "dcterms:modified"},
    {"last printed", "meta:print-date"},
    {"words", "meta:word-count"},
    {"characters", "meta:character-count"},
    {"paragraphs", "meta:paragraph-count"},
    {"notes", "extended-properties:Notes"},
    {"hidden slides", "extended-properties:HiddenSlides"},
    {"multimedia clips", "extended-properties:MMClips"},
};

// Where escaped text goes: an element's content, where a line break is a
// <br/>, or an attribute's value, where it can only be a character reference.
enum class Place { Content, Attribute };

// XML 1.0 has no place for the other control characters, for U+FFFE and
// U+FFFF, or for bytes that are not UTF-8.
bool IsXmlCharacter(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF && c != kNoCodePoint);
}

void AppendEscaped(std::string &out, std::string_view text, Place place = Place::Content) {
    for (size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        if (!IsXmlCharacter(c)) continue;
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += place == Place::Content ? "<br/>" : "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += place == Place::Content ? "\t" : "&#9;"; break;
            default: AppendUtf8(out, c);
        }
    }
}

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Text: no NUL and no other control characters but white space in the first bytes.
bool LooksLikeText(std::string_view bytes) {
    constexpr size_t kSampleBytes = 4096;
    const std::string_view sample = bytes.substr(0, kSampleBytes);
    return !sample.empty() && std::none_of(sample.begin(), sample.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f';
    });
}

}  // namespace

Metadata MetadataOf(const model::Document &document) {
    Metadata metadata;
    for (const KeyName &name : kKeyNames) {
        const model::Property *property = document.property(name.property);
        if (property == nullptr || std::holds_alternative<std::monostate>(property->value)) continue;
        metadata.emplace_back(name.key, model::ValueText(property->value));
    }
    for (const model::Property &property : document.properties) {
        if (property.userDefined && !std::holds_alternative<std::monostate>(property.value))
            metadata.emplace_back("custom:" + property.name, model::ValueText(property.value));
    }
    const std::string slides = std::to_string(document.slides.size());
    metadata.emplace_back("meta:page-count", slides);
    metadata.emplace_back("meta:slide-count", slides);
    metadata.emplace_back("Content-Type", kPowerPointMediaType);
    return metadata;
}

nlohmann::ordered_json MetadataJson(const Metadata &metadata) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto &[key, value] : metadata) {
        auto found = object.find(key);
        if (found == object.end()) {
            object[key] = value;
        } else if (found->is_array()) {
            found->push_back(value);
        } else {
            *found = nlohmann::ordered_json::array({*found, value});
        }
    }
    return object;
}

std::string Xhtml(const model::Document &document, const Metadata &metadata) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n";
    for (const auto &[key, value] : metadata) {
        out += "<meta name=\"";
        AppendEscaped(out, key, Place::Attribute);
        out += "\" content=\"";
        AppendEscaped(out, model::OneLine(value), Place::Attribute);
        out += "\"/>\n";
    }
    out += "<title>";
    AppendEscaped(out, model::OneLine(document.title()));
    out += "</title>\n</head>\n<body>\n";
    for (const model::Slide &slide : document.slides) {
        out += "<div class=\"slide\">\n";
        for (const model::Paragraph *paragraph : slide.ownParagraphs()) {
            out += "<p>";
            AppendEscaped(out, paragraph->text());
            out += "</p>\n";
        }
        out += "</div>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

std::string MediaTypeOf(const identify::Identification &identification, std::string_view bytes) {
    using identify::Kind;
    switch (identification.kind) {
        case Kind::PowerPoint95:
        case Kind::DualStorage:
        case Kind::PowerPoint97:
        case Kind::OlderPowerPoint:
        case Kind::EncryptedPresentation: return kPowerPointMediaType;
        case Kind::OoxmlPowerPoint: return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
        case Kind::OtherCompoundFile: return "application/x-tika-msoffice";
        case Kind::NotCompoundFile:
        case Kind::Missing:
        case Kind::Unreadable: break;
    }
    if (StartsWith(bytes, "%PDF-")) return "application/pdf";
    if (StartsWith(bytes, "PK\x03\x04")) return "application/zip";
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return "image/png";
    if (StartsWith(bytes, "\xff\xd8\xff")) return "image/jpeg";
    if (LooksLikeText(bytes)) return "text/plain";
    return "application/octet-stream";
}

}  // namespace ppt95::server
