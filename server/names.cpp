#include "server/names.h"

#include <algorithm>
#include <cstdio>

#include "server/http_text.h"

namespace ppt95::server {
namespace {

// Characters that change how the text around them is shown or read: the
// bidirectional marks, embeddings, overrides and isolates, and the other
// invisible format characters a name has no use for.
bool IsFormatCharacter(char32_t c) {
    return c == 0x00AD || c == 0x061C || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsAttributeChar(char c) {
    // RFC 8187 attr-char: ALPHA / DIGIT / "!#$&+-.^_`|~"
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// RFC 8187's ext-value: UTF-8'language'percent-encoded; empty for another charset.
std::string ExtendedValue(std::string_view value) {
    const size_t quote = value.find('\'');
    const size_t second = quote == std::string_view::npos ? quote : value.find('\'', quote + 1);
    if (second == std::string_view::npos || Lower(value.substr(0, quote)) != "utf-8") return {};
    std::string decoded;
    for (size_t at = second + 1; at < value.size(); ++at) {
        if (value[at] == '%' && at + 2 < value.size() && HexValue(value[at + 1]) >= 0 && HexValue(value[at + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(value[at + 1]) * 16 + HexValue(value[at + 2]));
            at += 2;
        } else {
            decoded += value[at];
        }
    }
    return decoded;
}

}  // namespace

char32_t NextCodePoint(std::string_view text, size_t &at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        ++at;
        return kNoCodePoint;
    }
    if (text.size() - at < length) {
        ++at;
        return kNoCodePoint;
    }
    for (size_t index = 1; index < length; ++index) {
        const auto next = static_cast<unsigned char>(text[at + index]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kNoCodePoint;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies past Unicode are not UTF-8.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        ++at;
        return kNoCodePoint;
    }
    at += length;
    return value;
}

void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// The characters of `text` that `keep` accepts, at most `maxBytes`.
template <typename Keep>
std::string Kept(std::string_view text, size_t maxBytes, Keep keep) {
    std::string kept;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        if (c == kNoCodePoint || IsControl(c) || IsFormatCharacter(c) || !keep(c)) continue;
        std::string character;
        AppendUtf8(character, c);
        if (kept.size() + character.size() > maxBytes) break;
        kept += character;
    }
    return kept;
}

}  // namespace

std::string CleanText(std::string_view text, size_t maxBytes) {
    return Kept(text, maxBytes, [](char32_t) { return true; });
}

std::string SafeName(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::string safe = Kept(name, kMaxNameBytes, [](char32_t c) { return c != '"' && c != ':'; });
    const std::string_view trimmed = Trimmed(safe);
    if (trimmed.empty() || trimmed == "." || trimmed == "..") return {};
    return std::string(trimmed);
}

std::string AttachmentDisposition(const std::string &name) {
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string fallback;
    for (size_t at = 0; at < name.size();) {
        const char32_t c = NextCodePoint(name, at);
        fallback += c < 0x80 && c != '\\' ? static_cast<char>(c) : '_';
    }
    std::string disposition = "attachment; filename=\"" + fallback + "\"";
    if (ascii) return disposition;
    disposition += "; filename*=UTF-8''";
    for (char c : name) {
        if (IsAttributeChar(c)) {
            disposition += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", static_cast<unsigned char>(c));
            disposition += escaped;
        }
    }
    return disposition;
}

std::vector<std::pair<std::string, std::string>> HeaderParameters(std::string_view value) {
    std::vector<std::pair<std::string, std::string>> parameters;
    // The first item is a type ("attachment", "form-data") unless it is a
    // parameter already, as a bare "filename=deck.ppt" is.
    const size_t first = value.find_first_of(";=");
    size_t at = first != std::string_view::npos && value[first] == '=' ? 0 : first;
    if (at != std::string_view::npos && at != 0) ++at;
    while (at != std::string_view::npos && at < value.size()) {
        const size_t equals = value.find_first_of("=;", at);
        if (equals == std::string_view::npos) break;
        if (value[equals] == ';') {
            at = equals + 1;
            continue;
        }
        const std::string name = Lower(Trimmed(value.substr(at, equals - at)));
        at = value.find_first_not_of(" \t", equals + 1);
        std::string text;
        if (at != std::string_view::npos && value[at] == '"') {
            for (++at; at < value.size() && value[at] != '"'; ++at) {
                if (value[at] == '\\' && at + 1 < value.size()) ++at;
                text += value[at];
            }
            at = value.find(';', at);
        } else if (at != std::string_view::npos) {
            const size_t end = value.find(';', at);
            text = std::string(Trimmed(value.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
            at = end;
        }
        parameters.emplace_back(name, std::move(text));
        if (at != std::string_view::npos) ++at;
    }
    return parameters;
}

std::string DispositionFileName(const std::vector<std::pair<std::string, std::string>> &parameters) {
    for (const auto &[name, value] : parameters) {
        if (name == "filename*") {
            std::string decoded = ExtendedValue(value);
            if (!decoded.empty()) return decoded;
        }
    }
    for (const auto &[name, value] : parameters) {
        if (name == "filename") return value;
    }
    return {};
}

}  // namespace ppt95::server
