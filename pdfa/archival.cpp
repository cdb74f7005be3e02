#include "pdfa/archival.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "pdfa/srgb_profile.h"

namespace ppt95::pdfa {
namespace {

// PDF/A caps a string at 32767 bytes; 8000 characters stay below it even as
// UTF-16 with four bytes for each.
constexpr size_t kMaxTextCharacters = 8000;
// Direct objects nest only as deep as the file writes them; cairo's are a few levels.
constexpr int kMaxNesting = 64;
constexpr char32_t kReplacement = 0xFFFD;

constexpr const char *kPacketBegin = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
constexpr const char *kPacketEnd = "<?xpacket end=\"w\"?>";
constexpr const char *kProfileName = "sRGB IEC61966-2.1";
constexpr int kProfileComponents = 3;
// Where XMP keeps document information entries of no other schema.
constexpr const char *kCustomNamespace = "http://ns.adobe.com/pdfx/1.3/";

// Annotation flags: shown in print, never hidden.
constexpr int kFlagInvisible = 1, kFlagHidden = 2, kFlagPrint = 4, kFlagNoView = 32, kFlagToggleNoView = 256;

// Keys PDF/A does not allow anywhere they can appear, and what they are.
struct Forbidden {
    const char *key;
    const char *what;
};
constexpr Forbidden kForbiddenKeys[] = {
    {"/JS", "JavaScript"},
    {"/AA", "actions run by events"},
    {"/Encrypt", "encryption"},
    {"/EF", "an embedded file"},
    {"/OPI", "OPI references to external images"},
    {"/Alternates", "alternate images"},
    {"/TR", "a transfer function"},
    {"/HTP", "a halftone phase"},
    {"/XFA", "an XFA form"},
};
// Actions PDF/A does not allow.
constexpr const char *kForbiddenActions[] = {"/Launch", "/Sound", "/Movie", "/ResetForm", "/ImportData",
                                             "/JavaScript", "/Hide", "/SetOCGState", "/Rendition", "/Trans",
                                             "/GoTo3DView"};

struct Refusal {
    std::string reason;
};

// ---- Text ------------------------------------------------------------------

// The code points of UTF-8 text, a malformed sequence as U+FFFD.
std::u32string CodePoints(std::string_view text) {
    std::u32string points;
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && at + length <= text.size();
        for (int index = 1; valid && index < length; ++index) {
            const auto next = static_cast<unsigned char>(text[at + index]);
            valid = (next >> 6) == 0x2;
            point = point << 6 | (next & 0x3F);
        }
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && point >= kShortest[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
        points.push_back(valid ? point : kReplacement);
        at += valid ? length : 1;
    }
    return points;
}

void AppendUtf8(std::string &out, char32_t point) {
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | point >> 6);
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | point >> 12);
        out += char(0x80 | (point >> 6 & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | point >> 18);
        out += char(0x80 | (point >> 12 & 0x3F));
        out += char(0x80 | (point >> 6 & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

bool AllowedInXml(char32_t point) {
    if (point < 0x20) return point == '\t' || point == '\n' || point == '\r';
    return point != 0xFFFE && point != 0xFFFF;
}

// The text as it can stand both in the information dictionary and in XML:
// valid UTF-8, without the characters XML cannot hold, within PDF/A's length.
std::string ArchivalText(std::string_view text) {
    std::string clean;
    size_t kept = 0;
    for (const char32_t point : CodePoints(text)) {
        if (!AllowedInXml(point)) continue;
        if (kept++ == kMaxTextCharacters) break;
        AppendUtf8(clean, point);
    }
    return clean;
}

std::string XmlEscaped(const std::string &text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        // A reader of XML turns a carriage return into a line feed unless it is written as a reference.
        case '\r': escaped += "&#13;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// ---- Dates -----------------------------------------------------------------

struct Date {
    std::string pdf;   // "D:20261223165819+00'00'"
    std::string xmp;   // "2026-12-23T16:58:19Z"
};

// A date from its UTC ISO 8601 form, exactly "YYYY-MM-DDThh:mm:ssZ".
std::optional<Date> DateOf(const std::string &iso) {
    constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:ddZ";
    if (iso.size() != kPattern.size()) return std::nullopt;
    std::string digits;
    for (size_t index = 0; index < iso.size(); ++index) {
        const bool digit = iso[index] >= '0' && iso[index] <= '9';
        if (kPattern[index] == 'd' ? !digit : iso[index] != kPattern[index]) return std::nullopt;
        if (digit) digits += iso[index];
    }
    const int month = std::stoi(digits.substr(4, 2)), day = std::stoi(digits.substr(6, 2));
    const int hour = std::stoi(digits.substr(8, 2)), minute = std::stoi(digits.substr(10, 2));
    const int second = std::stoi(digits.substr(12, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return Date{"D:" + digits + "+00'00'", iso};
}

// ---- What the archive holds --------------------------------------------------

// The fields of the information dictionary and their XMP counterparts, in
// one place so that the two always agree.
struct Description {
    std::string title, author, subject, keywords, creator, producer;
    std::optional<Date> created, modified;
    std::string customKey, customValue;  // both empty when there is none
};

// The entries of the information dictionary the standard defines: a further one is none of them.
constexpr std::string_view kStandardKeys[] = {"Title",   "Author",   "Subject",      "Keywords", "Creator",
                                              "Producer", "Trapped", "CreationDate", "ModDate"};

// A key that stands as it is both as a PDF name and as an XML element name.
bool UsableKey(const std::string &key) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !key.empty() && key.size() <= 64 && letter(key.front()) &&
           std::all_of(key.begin(), key.end(), [&](char c) { return letter(c) || digit(c); }) &&
           std::find(std::begin(kStandardKeys), std::end(kStandardKeys), key) == std::end(kStandardKeys);
}

Description DescriptionOf(const Metadata &metadata, const std::string &producer) {
    Description description{ArchivalText(metadata.title),    ArchivalText(metadata.author),
                            ArchivalText(metadata.subject),  ArchivalText(metadata.keywords),
                            ArchivalText(metadata.creator),  ArchivalText(producer),
                            DateOf(metadata.created),        DateOf(metadata.modified),
                            {},                              {}};
    const std::string value = ArchivalText(metadata.customValue);
    if (UsableKey(metadata.customKey) && !value.empty()) {
        description.customKey = metadata.customKey;
        description.customValue = value;
    }
    return description;
}

void AddElement(std::string &xmp, const char *name, const std::string &value) {
    if (!value.empty()) xmp += std::string("   <") + name + ">" + XmlEscaped(value) + "</" + name + ">\n";
}

void AddAlternative(std::string &xmp, const char *name, const std::string &value) {
    if (value.empty()) return;
    xmp += std::string("   <") + name + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(value) +
           "</rdf:li></rdf:Alt></" + name + ">\n";
}

// The schema of the further entry's XMP property: PDF/A takes properties
// outside its predefined schemas only with their description.
std::string ExtensionSchema(const std::string &key) {
    return std::string("  <rdf:Description rdf:about=\"\"\n"
                       "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
                       "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
                       "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
                       "   <pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
                       "    <pdfaSchema:schema>Document information entries</pdfaSchema:schema>\n"
                       "    <pdfaSchema:namespaceURI>") +
           kCustomNamespace +
           "</pdfaSchema:namespaceURI>\n"
           "    <pdfaSchema:prefix>pdfx</pdfaSchema:prefix>\n"
           "    <pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n"
           "     <pdfaProperty:name>" +
           key +
           "</pdfaProperty:name>\n"
           "     <pdfaProperty:valueType>Text</pdfaProperty:valueType>\n"
           "     <pdfaProperty:category>external</pdfaProperty:category>\n"
           "     <pdfaProperty:description>The document information entry of that name</pdfaProperty:description>\n"
           "    </rdf:li></rdf:Seq></pdfaSchema:property>\n"
           "   </rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
           "  </rdf:Description>\n";
}

std::string Xmp(const Description &description) {
    std::string xmp = kPacketBegin;
    xmp += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
    if (!description.customKey.empty()) xmp += ExtensionSchema(description.customKey);
    xmp += "  <rdf:Description rdf:about=\"\"\n"
           "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
           "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
           "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n";
    if (!description.customKey.empty()) xmp += "    xmlns:pdfx=\"" + std::string(kCustomNamespace) + "\"\n";
    xmp += "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
           "   <pdfaid:part>2</pdfaid:part>\n"
           "   <pdfaid:conformance>B</pdfaid:conformance>\n"
           "   <dc:format>application/pdf</dc:format>\n";
    AddAlternative(xmp, "dc:title", description.title);
    if (!description.author.empty())
        xmp += "   <dc:creator><rdf:Seq><rdf:li>" + XmlEscaped(description.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    AddAlternative(xmp, "dc:description", description.subject);
    AddElement(xmp, "pdf:Keywords", description.keywords);
    AddElement(xmp, "pdf:Producer", description.producer);
    AddElement(xmp, "xmp:CreatorTool", description.creator);
    if (description.created) AddElement(xmp, "xmp:CreateDate", description.created->xmp);
    if (description.modified) AddElement(xmp, "xmp:ModifyDate", description.modified->xmp);
    if (!description.customKey.empty())
        AddElement(xmp, ("pdfx:" + description.customKey).c_str(), description.customValue);
    xmp += "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n";
    xmp += kPacketEnd;
    return xmp;
}

QPDFObjectHandle Information(QPDF &pdf, const Description &description) {
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    const std::pair<const char *, const std::string *> texts[] = {
        {"/Title", &description.title},       {"/Author", &description.author},
        {"/Subject", &description.subject},   {"/Keywords", &description.keywords},
        {"/Creator", &description.creator},   {"/Producer", &description.producer},
    };
    for (const auto &[key, value] : texts) {
        if (!value->empty()) info.replaceKey(key, QPDFObjectHandle::newUnicodeString(*value));
    }
    if (description.created) info.replaceKey("/CreationDate", QPDFObjectHandle::newString(description.created->pdf));
    if (description.modified) info.replaceKey("/ModDate", QPDFObjectHandle::newString(description.modified->pdf));
    if (!description.customKey.empty())
        info.replaceKey("/" + description.customKey, QPDFObjectHandle::newUnicodeString(description.customValue));
    return pdf.makeIndirectObject(info);
}

QPDFObjectHandle OutputIntent(QPDF &pdf) {
    QPDFObjectHandle profile = pdf.newStream(std::string(SrgbProfile()));
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(kProfileComponents));
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFA1"));
    intent.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newString(kProfileName));
    intent.replaceKey("/Info", QPDFObjectHandle::newString(kProfileName));
    intent.replaceKey("/RegistryName", QPDFObjectHandle::newString("http://www.color.org"));
    intent.replaceKey("/DestOutputProfile", profile);
    return pdf.makeIndirectObject(intent);
}

// ---- What the pages hold -------------------------------------------------------

std::string NameOfFont(QPDFObjectHandle font) {
    QPDFObjectHandle name = font.getKey("/BaseFont");
    return name.isName() ? name.getName().substr(1) : std::string("without a name");
}

bool HasFontProgram(QPDFObjectHandle font) {
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) return false;
    return descriptor.getKey("/FontFile").isStream() || descriptor.getKey("/FontFile2").isStream() ||
           descriptor.getKey("/FontFile3").isStream();
}

// Every font embedded; a TrueType CID font names its glyph map, which PDF/A
// asks for even where it is the identity that readers assume. A composite
// font's program is in its CID font, checked on its own.
void CheckFont(QPDFObjectHandle font) {
    QPDFObjectHandle subtype = font.getKey("/Subtype");
    if (subtype.isNameAndEquals("/Type3")) return;  // its glyphs are drawings inside the file
    if (subtype.isNameAndEquals("/Type0")) {
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        if (!descendants.isArray() || descendants.getArrayNItems() != 1 || !descendants.getArrayItem(0).isDictionary())
            throw Refusal{"font " + NameOfFont(font) + " has no CID font"};
        return;
    }
    if (subtype.isNameAndEquals("/CIDFontType2") && !font.hasKey("/CIDToGIDMap"))
        font.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));
    if (!HasFontProgram(font)) throw Refusal{"font " + NameOfFont(font) + " is not embedded"};
}

// Annotations printed and shown; only links, which need no appearance.
void CheckAnnotations(QPDFObjectHandle page) {
    QPDFObjectHandle annotations = page.getKey("/Annots");
    if (!annotations.isArray()) return;
    for (QPDFObjectHandle annotation : annotations.aitems()) {
        if (!annotation.isDictionary()) continue;
        if (!annotation.getKey("/Subtype").isNameAndEquals("/Link"))
            throw Refusal{"an annotation other than a link"};
        QPDFObjectHandle flags = annotation.getKey("/F");
        int value = flags.isInteger() ? flags.getIntValueAsInt() : 0;
        value = (value | kFlagPrint) & ~(kFlagInvisible | kFlagHidden | kFlagNoView | kFlagToggleNoView);
        annotation.replaceKey("/F", QPDFObjectHandle::newInteger(value));
    }
}

void CheckDictionary(QPDFObjectHandle dictionary) {
    for (const Forbidden &forbidden : kForbiddenKeys) {
        if (dictionary.hasKey(forbidden.key)) throw Refusal{std::string("it holds ") + forbidden.what};
    }
    QPDFObjectHandle action = dictionary.getKey("/S");
    for (const char *name : kForbiddenActions) {
        if (action.isNameAndEquals(name)) throw Refusal{std::string("it holds a ") + (name + 1) + " action"};
    }
    QPDFObjectHandle type = dictionary.getKey("/Type");
    if (type.isNameAndEquals("/EmbeddedFile")) throw Refusal{"it holds an embedded file"};
    if (type.isNameAndEquals("/Font")) CheckFont(dictionary);
}

// A dictionary or array and the direct objects inside it; indirect ones are
// visited on their own.
void Visit(QPDFObjectHandle object, int depth) {
    if (depth > kMaxNesting) throw Refusal{"its objects nest too deeply"};
    if (object.isStream()) {
        QPDFObjectHandle dictionary = object.getDict();
        // Smoothing is up to each reader, so PDF/A leaves it out: the pixels as they are.
        if (dictionary.getKey("/Subtype").isNameAndEquals("/Image")) dictionary.removeKey("/Interpolate");
        Visit(dictionary, depth + 1);
        return;
    }
    if (object.isDictionary()) {
        CheckDictionary(object);
        for (auto [key, value] : object.ditems()) {
            if (!value.isIndirect()) Visit(value, depth + 1);
        }
    } else if (object.isArray()) {
        for (QPDFObjectHandle value : object.aitems()) {
            if (!value.isIndirect()) Visit(value, depth + 1);
        }
    }
}

std::string ProducerOf(QPDF &pdf) {
    const std::string qpdf = "qpdf " + QPDF::QPDFVersion();
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    QPDFObjectHandle producer = info.isDictionary() ? info.getKey("/Producer") : QPDFObjectHandle::newNull();
    return producer.isString() ? producer.getUTF8Value() + ", " + qpdf : qpdf;
}

void MakeArchival(QPDF &pdf, const Metadata &metadata) {
    if (pdf.isEncrypted()) throw Refusal{"it is encrypted"};
    for (QPDFObjectHandle object : pdf.getAllObjects()) Visit(object, 0);
    for (QPDFObjectHandle page : pdf.getAllPages()) CheckAnnotations(page);

    const Description description = DescriptionOf(metadata, ProducerOf(pdf));
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle xmp = pdf.newStream(Xmp(description));
    xmp.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    xmp.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    root.replaceKey("/Metadata", xmp);
    root.replaceKey("/OutputIntents", QPDFObjectHandle::newArray(std::vector{OutputIntent(pdf)}));
    pdf.getTrailer().replaceKey("/Info", Information(pdf, description));
}

// The drawing read, changed by `change` and written into `output`.
template <typename Change>
std::string Rewrite(std::string_view bytes, std::string &output, const Change &change) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(false);
        pdf.processMemoryFile("drawing", bytes.data(), bytes.size());
        change(pdf);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        // The identifier from the content, so that the same slides give the same file.
        writer.setDeterministicID(true);
        writer.write();
        const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
        output.assign(reinterpret_cast<const char *>(written->getBuffer()), written->getSize());
        return {};
    } catch (const Refusal &refusal) {
        return refusal.reason;
    } catch (const std::exception &failure) {
        return failure.what();
    }
}

}  // namespace

std::string WriteArchival(std::string_view bytes, const Metadata &metadata, std::string &output) {
    return Rewrite(bytes, output, [&](QPDF &pdf) { MakeArchival(pdf, metadata); });
}

std::string WriteWithInformation(std::string_view bytes, const std::string &key, const std::string &value,
                                 std::string &output) {
    if (!UsableKey(key)) return "\"" + key + "\" cannot name an entry of the document information";
    return Rewrite(bytes, output, [&](QPDF &pdf) {
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/" + key, QPDFObjectHandle::newUnicodeString(value));
    });
}

}  // namespace ppt95::pdfa
