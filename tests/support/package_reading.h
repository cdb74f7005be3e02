// Reading a package back in the tests: its entries through libzip, its XML
// parts through libxml2, and the values XPath finds in them.
#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "host/handles.h"

namespace ppt95::testing {

using XmlDocument = host::Handle<xmlDoc, xmlFreeDoc>;
// xmlFree is a pointer the library sets, not a function of its own.
inline void FreeXmlText(xmlChar *text) { xmlFree(text); }

// The bytes are the entry's uncompressed content, whatever its method; `stored` is true when the
// archive holds them without compression.
struct PackageEntry {
    std::string bytes;
    bool stored = false;
};

// The entries by name, in their order in `order`; empty when the archive does not open.
inline std::map<std::string, PackageEntry> ReadPackage(const std::string &bytes, std::vector<std::string> *order = nullptr) {
    std::map<std::string, PackageEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The zero says the source does not own the buffer: libzip reads straight from `bytes`, which
    // must stay unchanged until the archive is discarded.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) return entries;
    // ZIP_CHECKCONS adds stricter consistency checks on the archive's structure, and an archive
    // that fails them does not open at all.
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        // A successful open hands the source to the archive; after a failed one it still belongs
        // to this function and would leak.
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0) continue;
        PackageEntry entry;
        entry.stored = stat.comp_method == ZIP_CM_STORE;
        // `stat.size` is the uncompressed size, so a single read can fill the whole string.
        entry.bytes.resize(size_t(stat.size));
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (file == nullptr) continue;
        // An empty entry is not read and counts as zero bytes, which equals its size below, so it
        // is kept.
        const zip_int64_t read = entry.bytes.empty() ? 0 : zip_fread(file, entry.bytes.data(), stat.size);
        zip_fclose(file);
        // An entry that fails to read or comes up short is left out of both the map and `order`,
        // so a test sees it as absent rather than truncated.
        if (read != zip_int64_t(stat.size)) continue;
        // A name that occurs twice is listed twice here, while the map keeps the later entry.
        if (order != nullptr) order->push_back(stat.name);
        entries[stat.name] = std::move(entry);
    }
    // Discarding closes the archive without writing and frees its source; the names taken from
    // `stat` were copied into strings before this.
    zip_discard(archive);
    return entries;
}

// Null unless the bytes are a well-formed XML document.
inline XmlDocument ParseXml(const std::string &bytes) {
    // Without the recover option a malformed part gives null instead of a partial tree; "part.xml"
    // is only a label for the parser, and no network is used.
    return XmlDocument(xmlReadMemory(bytes.data(), int(bytes.size()), "part.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
}

// A package's entries by name and in their order, with its XML parts parsed on request.
struct Package {
    std::map<std::string, PackageEntry> entries;
    std::vector<std::string> order;
    // Each call parses the part afresh and the caller owns the result. A missing name and
    // malformed XML both give null, which `Find` accepts and answers with an empty list.
    XmlDocument Part(const std::string &name) const {
        const auto found = entries.find(name);
        return found == entries.end() ? nullptr : ParseXml(found->second.bytes);
    }
};

inline Package ReadWholePackage(const std::string &bytes) {
    Package package;
    package.entries = ReadPackage(bytes, &package.order);
    return package;
}

// The text of every node the expression finds, with the package's prefixes.
inline std::vector<std::string> Find(const xmlDoc *document, const std::string &expression) {
    std::vector<std::string> found;
    if (document == nullptr) return found;
    host::Handle<xmlXPathContext, xmlXPathFreeContext> context(xmlXPathNewContext(const_cast<xmlDoc *>(document)));
    const std::pair<const char *, const char *> prefixes[] = {
        {"p", "http://schemas.openxmlformats.org/presentationml/2006/main"},
        {"a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
        {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
        {"rel", "http://schemas.openxmlformats.org/package/2006/relationships"},
        {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
        {"ct", "http://schemas.openxmlformats.org/package/2006/content-types"},
        {"cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
        {"dc", "http://purl.org/dc/elements/1.1/"},
        {"dcterms", "http://purl.org/dc/terms/"},
        {"ep", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"},
        {"cu", "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties"},
        {"vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
        {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
        {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
        {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
        {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
        {"presentation", "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"},
        {"meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
        {"manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"},
        {"xlink", "http://www.w3.org/1999/xlink"},
    };
    for (const auto &[prefix, uri] : prefixes)
        xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar *>(prefix), reinterpret_cast<const xmlChar *>(uri));
    host::Handle<xmlXPathObject, xmlXPathFreeObject> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.c_str()), context.get()));
    if (!result || result->nodesetval == nullptr) return found;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        host::Handle<xmlChar, FreeXmlText> text(xmlNodeGetContent(result->nodesetval->nodeTab[i]));
        found.emplace_back(text ? reinterpret_cast<const char *>(text.get()) : "");
    }
    return found;
}

// The text with no white space, as package text is compared: line breaks,
// tabs and kept spaces are elements of their own in both packages.
inline std::string WithoutSpace(const std::string &text) {
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') kept += c;
    return kept;
}

inline std::string Joined(const std::vector<std::string> &texts) {
    std::string joined;
    for (const std::string &text : texts) joined += WithoutSpace(text);
    return joined;
}

}  // namespace ppt95::testing
