// XML documents built in memory with libxml2's writer, which escapes text
// and attribute values; what XML 1.0 cannot hold at all (control characters,
// broken UTF-8) is replaced first, so every document it makes is well formed.
#pragma once

#include <libxml/xmlwriter.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/handles.h"

namespace ppt95::package {

// The writer or its buffer failed (memory); the document is lost.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `utf8` with every character XML 1.0 does not allow left out and every
// malformed byte as U+FFFD.
std::string XmlSafe(std::string_view utf8);

class XmlWriter {
public:
    // Starts a standalone UTF-8 document.
    XmlWriter();

    void Start(const char *name);
    void Attribute(const char *name, std::string_view value);
    void Attribute(const char *name, int64_t value);
    void Text(std::string_view text);
    void End();
    // <name>text</name>
    void Element(const char *name, std::string_view text);
    // <name/> with no attributes
    void Empty(const char *name);

    // Closes every open element and hands back the document.
    std::string Finish();

private:
    void Check(int status) const;

    host::Handle<xmlBuffer, xmlBufferFree> buffer_;
    host::Handle<xmlTextWriter, xmlFreeTextWriter> writer_;
};

}  // namespace ppt95::package
