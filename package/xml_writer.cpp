/*
 * Writes XML through libxml2 into a memory buffer, first making text valid UTF-8 that XML 1.0 can
 * hold. Attribute and Text pass their values through XmlSafe, which decodes one character at a
 * time and keeps, replaces or drops it; libxml2 then does the escaping. Element and attribute
 * names go in as given. Check turns failed library calls into XmlError, and Finish ends the
 * document and gives up the writer, so it comes last.
 */
#include "package/xml_writer.h"

#include <array>

namespace ppt95::package {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

const xmlChar *Name(const char *name) { return reinterpret_cast<const xmlChar *>(name); }

// The length of the UTF-8 sequence a lead byte starts, 0 for one that cannot lead.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, and bytes above F4 only values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes one character at `at`; false (and the length of the bad part, at least 1) when malformed.
bool Decode(std::string_view text, size_t at, char32_t &character, size_t &length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = SequenceLength(lead);
    if (length == 0 || at + length > text.size()) {
        // Only the lead byte is skipped, so a cut-off E2 82 gives two replacements, one for each
        // byte.
        length = 1;
        return false;
    }
    if (length == 1) {
        character = lead;
        return true;
    }
    constexpr std::array<unsigned char, 5> kLeadMask{0, 0, 0x1F, 0x0F, 0x07};
    character = lead & kLeadMask[length];
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            // The offending byte is not consumed but read again as a possible lead: E2 followed by
            // 'A' gives one replacement and keeps the 'A'.
            length = i;
            return false;
        }
        character = character << 6 | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past the last code point. The length stays
    // whole here, so ED A0 80 gives a single replacement.
    return character >= kSmallest[length] && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF);
}

bool AllowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string XmlSafe(std::string_view utf8) {
    std::string safe;
    safe.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        char32_t character = 0;
        size_t length = 0;
        if (!Decode(utf8, at, character, length)) {
            AppendUtf8(safe, kReplacement);
        } else if (AllowedInXml(character)) {
            // Well-formed characters that XML forbids, such as NUL or U+FFFE, are dropped without
            // a replacement.
            safe.append(utf8.substr(at, length));
        }
        // Decode reports a length of at least 1 even on failure, which is what ends this loop.
        at += length;
    }
    return safe;
}

XmlWriter::XmlWriter() : buffer_(xmlBufferCreate()) {
    if (!buffer_) throw XmlError("out of memory for an XML document");
    writer_.reset(xmlNewTextWriterMemory(buffer_.get(), 0));
    if (!writer_) throw XmlError("out of memory for an XML document");
    Check(xmlTextWriterStartDocument(writer_.get(), "1.0", "UTF-8", "yes"));
}

void XmlWriter::Check(int status) const {
    // libxml2's writer calls return a negative number on failure and otherwise a byte count, which
    // may be 0.
    if (status < 0) throw XmlError("cannot write an XML document");
}

void XmlWriter::Start(const char *name) { Check(xmlTextWriterStartElement(writer_.get(), Name(name))); }

void XmlWriter::Attribute(const char *name, std::string_view value) {
    const std::string safe = XmlSafe(value);
    // XmlSafe has dropped any NUL, so the C string carries the whole value.
    Check(xmlTextWriterWriteAttribute(writer_.get(), Name(name), Name(safe.c_str())));
}

void XmlWriter::Attribute(const char *name, int64_t value) { Attribute(name, std::to_string(value)); }

void XmlWriter::Text(std::string_view text) {
    const std::string safe = XmlSafe(text);
    Check(xmlTextWriterWriteString(writer_.get(), Name(safe.c_str())));
}

// An element with no content gets a self-closing tag here, unlike in Element.
void XmlWriter::End() { Check(xmlTextWriterEndElement(writer_.get())); }

void XmlWriter::Element(const char *name, std::string_view text) {
    Start(name);
    Text(text);
    // A full end tag even when empty: <dc:title></dc:title> reads as an empty string everywhere.
    Check(xmlTextWriterFullEndElement(writer_.get()));
}

void XmlWriter::Empty(const char *name) {
    Start(name);
    End();
}

std::string XmlWriter::Finish() {
    // Ending the document also closes elements still open.
    Check(xmlTextWriterEndDocument(writer_.get()));
    Check(xmlTextWriterFlush(writer_.get()));
    // The writer is freed before the buffer is read, so nothing can still be pending in it; no
    // further writing is possible afterwards.
    writer_.reset();
    return std::string(reinterpret_cast<const char *>(xmlBufferContent(buffer_.get())), size_t(xmlBufferLength(buffer_.get())));
}

}  // namespace ppt95::package
