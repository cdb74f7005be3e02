// The small text rules of HTTP's heads and fields, shared by the head
// checks, the form parser and the file names.
#pragma once

#include <string>
#include <string_view>

namespace ppt95::server {

// Field names, codings and charsets compare without case, in ASCII only.
inline std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Without the spaces and tabs a field's value may have at either end.
inline std::string_view Trimmed(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

}  // namespace ppt95::server
