// The names clients give documents, made safe to send back: valid UTF-8
// without control or bidirectional-override characters, one path component,
// and the Content-Disposition that carries them (RFC 6266), as well as the
// reading of the parameters of such a header.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ppt95::server {

inline constexpr size_t kMaxNameBytes = 200;

// The code point at `at` (which moves past it); kNoCodePoint, moving one
// byte, where the bytes are not UTF-8.
inline constexpr char32_t kNoCodePoint = 0xFFFFFFFF;
char32_t NextCodePoint(std::string_view text, size_t &at);
void AppendUtf8(std::string &out, char32_t codePoint);

// Text a client sent, fit to be quoted back in an answer or a log: valid
// UTF-8 without controls, format and bidirectional characters, at most
// `maxBytes` (cut at a character).
std::string CleanText(std::string_view text, size_t maxBytes);

// A name a client gave a document, cut to its last component, without what
// is not UTF-8, controls, format and bidirectional characters, '"' and ':',
// at most kMaxNameBytes; empty when nothing is left of it.
std::string SafeName(std::string_view name);

// "attachment; filename=..." for a safe name: the name itself when it is
// ASCII, else an ASCII stand-in and filename*=UTF-8''... with the name.
std::string AttachmentDisposition(const std::string &name);

// The parameters of a header such as Content-Disposition after its first
// item, names in lower case, quoted values unquoted: "form-data; name=files"
// gives {{"name", "files"}}.
std::vector<std::pair<std::string, std::string>> HeaderParameters(std::string_view value);

// The file name a Content-Disposition gives: filename*= (UTF-8) before
// filename=; empty when none.
std::string DispositionFileName(const std::vector<std::pair<std::string, std::string>> &parameters);

}  // namespace ppt95::server
