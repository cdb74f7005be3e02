#include "server/tika_formats.h"

#include <algorithm>
#include <map>

#include "package/pictures.h"
#include "package/property_values.h"
#include "server/names.h"

namespace ppt95::server {
namespace {

// The model's property names and the names clients look for.
struct KeyName {
    const char *property;
    const char *key;
};
// Row order is output order, and a property may have several rows. "keywords" feeds both
// "meta:keyword" and "dc:subject"; as the "subject" row comes earlier, the subject is the first of
// the two "dc:subject" values.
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

// substr clamps to the length available, so input shorter than the prefix compares unequal and
// needs no check of its own.
bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Text: no NUL and no other control characters but white space in the first bytes.
bool LooksLikeText(std::string_view bytes) {
    // Control characters after the first 4096 bytes go unnoticed, which bounds the cost for large
    // input.
    constexpr size_t kSampleBytes = 4096;
    const std::string_view sample = bytes.substr(0, kSampleBytes);
    // none_of is true for an empty range, so empty input has to be ruled out explicitly. Bytes
    // from 0x80 up are accepted, which lets text beyond ASCII pass.
    return !sample.empty() && std::none_of(sample.begin(), sample.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f';
    });
}

// Writes the XHTML and its text at once, as a parser's XHTML handler does:
// the white space it puts after block elements is the text's line ends.
class ContentWriter {
public:
    ContentWriter(const Metadata &metadata, const std::string &title) {
        content_.xhtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        Raw("<html xmlns=\"http://www.w3.org/1999/xhtml\">");
        Newline();
        Raw("<head>");
        Newline();
        for (const auto &[key, value] : metadata) {
            content_.xhtml += "<meta name=\"";
            AppendEscaped(content_.xhtml, key, Place::Attribute);
            content_.xhtml += "\" content=\"";
            AppendEscaped(content_.xhtml, model::OneLine(value), Place::Attribute);
            content_.xhtml += "\"/>";
            Newline();
        }
        Raw("<title>");
        Characters(title);
        Raw("</title>");
        Newline();
        Raw("</head>");
        Newline();
        Raw("<body>");
        inBody_ = true;
    }

    void Start(const char *element, const char *className = nullptr) {
        if (IsIndented(element)) Whitespace("\t");
        content_.xhtml += "<";
        content_.xhtml += element;
        if (className != nullptr) {
            content_.xhtml += " class=\"";
            content_.xhtml += className;
            content_.xhtml += "\"";
        }
        content_.xhtml += ">";
    }

    void End(const char *element) {
        content_.xhtml += "</";
        content_.xhtml += element;
        content_.xhtml += ">";
        Newline();
    }

    // Text, its line breaks as <br/>.
    void Characters(std::string_view text) {
        for (size_t at = 0; at <= text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, end - at);
            AppendEscaped(content_.xhtml, line);
            AppendText(line);
            if (end == text.size()) break;
            content_.xhtml += "<br/>";
            Newline();
            at = end + 1;
        }
    }

    Content Finish() {
        content_.xhtml += "</body></html>";
        return std::move(content_);
    }

private:
    static bool IsIndented(std::string_view element) { return element == "li" || element == "td" || element == "th"; }

    void Raw(const char *markup) { content_.xhtml += markup; }
    void Newline() { Whitespace("\n"); }
    void Whitespace(const char *space) {
        content_.xhtml += space;
        AppendText(space);
    }
    // What the text keeps of the characters: those XML can carry.
    void AppendText(std::string_view text) {
        std::string kept;
        for (size_t at = 0; at < text.size();) {
            const char32_t c = NextCodePoint(text, at);
            if (IsXmlCharacter(c)) AppendUtf8(kept, c);
        }
        content_.text += kept;
        if (inBody_) content_.bodyText += kept;
    }

    Content content_;
    bool inBody_ = false;
};

// A frame's paragraphs, a run of bulleted ones as a list.
void AppendFrame(ContentWriter &writer, const model::TextFrame &frame) {
    bool inList = false;
    for (const model::Paragraph &paragraph : frame.paragraphs) {
        const bool bulleted = paragraph.bullet.has_value() && !paragraph.bullet->character.empty();
        if (bulleted != inList) {
            if (bulleted) {
                writer.Start("ul");
            } else {
                writer.End("ul");
            }
            inList = bulleted;
        }
        const std::string text = paragraph.text();
        const char *element = bulleted && !text.empty() ? "li" : "p";
        writer.Start(element);
        writer.Characters(text);
        writer.End(element);
    }
    if (inList) writer.End("ul");
}

struct XmpNamespace {
    const char *prefix;
    const char *uri;
};
constexpr XmpNamespace kXmpNamespaces[] = {
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"dcterms", "http://purl.org/dc/terms/"},
    {"meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
    {"extended-properties", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
};
// The Dublin Core properties XMP gives as a language alternative, and as an ordered list.
constexpr std::string_view kXmpAlternatives[] = {"dc:title", "dc:description", "dc:rights"};
constexpr std::string_view kXmpSequences[] = {"dc:creator", "dc:date"};

bool IsXmlNameCharacter(char c, bool first) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

// The namespace of a key "prefix:name" whose name XML can carry; null for any other.
const XmpNamespace *XmpNamespaceOf(std::string_view key) {
    const size_t colon = key.find(':');
    if (colon == std::string_view::npos || colon + 1 == key.size()) return nullptr;
    for (size_t at = colon + 1; at < key.size(); ++at) {
        if (!IsXmlNameCharacter(key[at], at == colon + 1)) return nullptr;
    }
    for (const XmpNamespace &space : kXmpNamespaces) {
        if (key.substr(0, colon) == space.prefix) return &space;
    }
    return nullptr;
}

template <size_t N>
bool Contains(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// How XMP lists a property's values; null for a single value as it is.
const char *XmpListOf(std::string_view name, size_t values) {
    if (Contains(kXmpAlternatives, name)) return "rdf:Alt";
    if (Contains(kXmpSequences, name)) return "rdf:Seq";
    return values > 1 || name == "dc:subject" ? "rdf:Bag" : nullptr;
}

// Line breaks as character references, so that a value keeps them.
void AppendXmpValue(std::string &out, const std::string &value) { AppendEscaped(out, value, Place::Attribute); }

void AppendXmpProperty(std::string &out, const std::string &name, const std::vector<std::string> &values) {
    const char *list = XmpListOf(name, values.size());
    out += "<" + name + ">";
    if (list == nullptr) {
        AppendXmpValue(out, values.front());
    } else {
        const bool alternative = std::string_view(list) == "rdf:Alt";
        out += std::string("<") + list + ">";
        for (const std::string &value : values) {
            out += alternative ? "<rdf:li xml:lang=\"x-default\">" : "<rdf:li>";
            AppendXmpValue(out, value);
            out += "</rdf:li>";
        }
        out += std::string("</") + list + ">";
    }
    out += "</" + name + ">\n";
}

void AppendCsvField(std::string &out, std::string_view field, CsvStyle style) {
    const bool quoted = style == CsvStyle::QuoteAll || field.empty() ||
                        field.find_first_of(",\"\r\n") != std::string_view::npos || field.front() == ' ' ||
                        field.back() == ' ';
    if (quoted) out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    if (quoted) out += '"';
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

// Each key moves through up to three states: absent, a plain string, then an array from its second
// value on. "Sales" followed by "north, south" under "dc:subject" becomes ["Sales", "north,
// south"]. The ordered type keeps keys in the order of their first appearance.
nlohmann::ordered_json MetadataJson(const Metadata &metadata) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto &[key, value] : metadata) {
        auto found = object.find(key);
        if (found == object.end()) {
            object[key] = value;
        } else if (found->is_array()) {
            // Third and later values extend the array; wrapping again would nest it.
            found->push_back(value);
        } else {
            *found = nlohmann::ordered_json::array({*found, value});
        }
    }
    return object;
}

std::string MetadataCsv(const Metadata &metadata, CsvStyle style) {
    std::vector<std::pair<std::string, std::vector<std::string>>> rows;
    for (const auto &[key, value] : metadata) {
        auto row = std::find_if(rows.begin(), rows.end(), [&key = key](const auto &entry) { return entry.first == key; });
        if (row == rows.end()) row = rows.insert(rows.end(), {key, {}});
        row->second.push_back(value);
    }
    std::string out;
    for (const auto &[key, values] : rows) {
        AppendCsvField(out, key, style);
        for (const std::string &value : values) {
            out += ',';
            AppendCsvField(out, value, style);
        }
        out += style == CsvStyle::Excel ? "\r\n" : "\n";
    }
    return out;
}

std::string MetadataXmp(const Metadata &metadata) {
    std::vector<std::pair<std::string, std::vector<std::string>>> properties;
    for (const auto &[key, value] : metadata) {
        const std::string name = key == "Content-Type" ? "dc:format" : key;
        if (XmpNamespaceOf(name) == nullptr) continue;
        auto property = std::find_if(properties.begin(), properties.end(),
                                     [&name](const auto &entry) { return entry.first == name; });
        if (property == properties.end()) property = properties.insert(properties.end(), {name, {}});
        property->second.push_back(value);
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n<rdf:Description rdf:about=\"\"";
    for (const XmpNamespace &space : kXmpNamespaces) {
        const bool used = std::any_of(properties.begin(), properties.end(), [&space](const auto &entry) {
            return entry.first.rfind(std::string(space.prefix) + ":", 0) == 0;
        });
        if (used) out += std::string(" xmlns:") + space.prefix + "=\"" + space.uri + "\"";
    }
    out += ">\n";
    for (const auto &[name, values] : properties) AppendXmpProperty(out, name, values);
    out += "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n";
    return out;
}

Content PresentationContent(const model::Document &document, const Metadata &metadata) {
    ContentWriter writer(metadata, model::OneLine(document.title()));
    writer.Start("div", "slideShow");
    for (const model::Slide &slide : document.slides) {
        writer.Start("div", "slide");
        writer.Start("div", "slide-content");
        for (const model::TextFrame *frame : slide.ownFrames()) AppendFrame(writer, *frame);
        writer.End("div");
        writer.End("div");
    }
    writer.End("div");
    return writer.Finish();
}

Content EmptyContent(const Metadata &metadata) { return ContentWriter(metadata, "").Finish(); }

const char *PictureMediaType(model::PictureKind kind) {
    switch (kind) {
        case model::PictureKind::Wmf: return "image/wmf";
        case model::PictureKind::Emf: return "image/emf";
        case model::PictureKind::Pict: return "image/x-pict";
        default: break;
    }
    const char *type = package::MediaTypeOf(kind);
    return type != nullptr ? type : "application/octet-stream";
}

std::string MediaTypeOf(const identify::Identification &identification, std::string_view bytes) {
    using identify::Kind;
    // The identification goes first because an OOXML presentation is itself a ZIP package, which
    // the signatures below would report as plain "application/zip". The kinds that break out leave
    // the decision to the bytes.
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
    // These prefixes convert from C strings, which end at the first NUL; a signature containing a
    // NUL would need an explicit length.
    if (StartsWith(bytes, "%PDF-")) return "application/pdf";
    if (StartsWith(bytes, "PK\x03\x04")) return "application/zip";
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return "image/png";
    if (StartsWith(bytes, "\xff\xd8\xff")) return "image/jpeg";
    // Text is tried after the signatures because "%PDF-1.4" would pass as text as well.
    if (LooksLikeText(bytes)) return "text/plain";
    return "application/octet-stream";
}

}  // namespace ppt95::server
