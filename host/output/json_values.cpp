/*
 * Builds the pieces of JSON that the output formats share, from a versioned object to the final
 * line of text. For a name that may not be UTF-8, the caller first sets the text under its key,
 * then WithNameBytes or WithNamesBytes adds the base64 form behind it, and DumpLine replaces the
 * bad bytes in the text. The key must be set first, because the bytes are placed by finding it.
 */
#include "host/output/json_values.h"

#include <glib.h>

#include <algorithm>

#include "host/handles.h"

namespace ppt95::output {
namespace {

// GLib also refuses a zero byte within the given length, so a name that holds one gets its bytes
// in base64 too.
bool IsUtf8(const std::string &text) { return g_utf8_validate_len(text.data(), text.size(), nullptr) != FALSE; }

std::string Base64(const std::string &bytes) {
    const host::Handle<gchar, g_free> encoded(g_base64_encode(reinterpret_cast<const guchar *>(bytes.data()), bytes.size()));
    return encoded.get();
}

// `object` with `extra` under `key` + "Bytes" right after `key`.
Json InsertAfter(const Json &object, const std::string &key, Json extra) {
    // An ordered object appends new keys at its end, so placing one in the middle takes a rebuild.
    // If `key` is missing, nothing is added.
    Json rebuilt = Json::object();
    for (const auto &[name, value] : object.items()) {
        rebuilt[name] = value;
        if (name == key) rebuilt[key + "Bytes"] = extra;
    }
    return rebuilt;
}

// The counts the file stores, named as counts: the plain plural names a
// list everywhere else ("slides", "paragraphs", "words" of the text).
struct CountProperty {
    const char *name;
    const char *key;
};
constexpr CountProperty kCountProperties[] = {
    {"slides", "slideCount"},       {"notes", "noteCount"},
    {"hidden slides", "hiddenSlideCount"}, {"multimedia clips", "multimediaClipCount"},
    {"paragraphs", "paragraphCount"}, {"words", "wordCount"},
    {"characters", "characterCount"}, {"bytes", "byteCount"},
};

}  // namespace

Json WithNameBytes(Json object, const std::string &key, const std::string &name) {
    if (IsUtf8(name)) return object;
    return InsertAfter(object, key, Base64(name));
}

Json WithNamesBytes(Json object, const std::string &key, const std::vector<std::string> &names) {
    // One bad name has the whole list encoded, so that the same index means the same name in both
    // lists. An empty list comes back unchanged.
    if (std::all_of(names.begin(), names.end(), IsUtf8)) return object;
    Json encoded = Json::array();
    for (const std::string &name : names) encoded.push_back(Base64(name));
    return InsertAfter(object, key, std::move(encoded));
}

Json VersionedObject() { return Json{{kSchemaVersionKey, kSchemaVersion}}; }

// The -1 turns off indentation and line breaks, and false leaves non-ASCII characters as UTF-8.
// With the default error handler, dump would throw on bytes that are not UTF-8.
std::string DumpLine(const Json &value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

const char *ByteOrderName(model::ByteOrder order) {
    return order == model::ByteOrder::BigEndian ? "big-endian" : "little-endian";
}

Json IdentificationJson(const identify::Identification &identification) {
    Json json{{"kind", identify::NameOf(identification.kind)}, {"name", identification.name}};
    if (!identification.pronom.empty()) json["pronom"] = identification.pronom;
    if (identification.byteOrder) json["byteOrder"] = ByteOrderName(*identification.byteOrder);
    // Asks whether a count is present, not whether it is above zero: 0 slides still gives
    // "slideCount": 0.
    if (identification.slides) json["slideCount"] = *identification.slides;
    if (identification.codePage) json["codePage"] = *identification.codePage;
    if (!identification.storage.empty()) json["storage"] = identification.storage;
    if (!identification.detail.empty()) json["detail"] = identification.detail;
    return json;
}

std::string PropertyKey(const std::string &name) {
    // The table goes first: "hidden slides" gives "hiddenSlideCount", where the loop below would
    // give "hiddenSlides".
    for (const CountProperty &entry : kCountProperties) {
        if (name == entry.name) return entry.key;
    }
    std::string key;
    bool capital = false;
    for (const char c : name) {
        if (c == ' ') {
            // Leading spaces are dropped without a capital after them, as the key is still empty.
            capital = !key.empty();
            continue;
        }
        // In "last author" the space sets the flag and 'a' becomes 'A'. Only ASCII a to z change;
        // other bytes are copied as they are.
        key += capital && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        capital = false;
    }
    return key;
}

}  // namespace ppt95::output
