#include "server/form.h"

#include <algorithm>
#include <functional>

#include "server/http_text.h"
#include "server/names.h"

namespace ppt95::server {
namespace {

constexpr size_t kMaxBoundaryBytes = 70;
constexpr size_t kMaxPartHeadBytes = 8192;
constexpr size_t kMaxQuotedBytes = 100;

// Reads the part's head (its lines up to the blank one) into `part`.
void ReadPartHead(std::string_view head, FormPart &part) {
    size_t start = 0;
    while (start < head.size()) {
        size_t end = head.find("\r\n", start);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view line = head.substr(start, end - start);
        start = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || Lower(line.substr(0, colon)) != "content-disposition") continue;
        for (const auto &[name, value] : HeaderParameters(line.substr(colon + 1))) {
            if (name == "name") part.name = value;
            if (name == "filename" || name == "filename*") part.isFile = true;
        }
        part.fileName = DispositionFileName(HeaderParameters(line.substr(colon + 1)));
    }
}

}  // namespace

bool ParseForm(std::string_view contentType, std::string_view body, const FormLimits &limits,
               std::vector<FormPart> &parts, std::string &reason) {
    parts.clear();
    const size_t semicolon = contentType.find(';');
    std::string type = Lower(contentType.substr(0, semicolon));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.pop_back();
    if (type != "multipart/form-data") {
        reason = "send the files as multipart/form-data, each in a part named \"files\"";
        return false;
    }
    std::string boundary;
    for (const auto &[name, value] : HeaderParameters(contentType)) {
        if (name == "boundary") boundary = value;
    }
    if (boundary.empty() || boundary.size() > kMaxBoundaryBytes) {
        reason = "the form's Content-Type has no boundary of 1 to 70 characters";
        return false;
    }
    const std::string delimiter = "\r\n--" + boundary;
    // Linear in the body whatever it holds.
    const std::boyer_moore_horspool_searcher findDelimiter(delimiter.begin(), delimiter.end());
    // A delimiter ends its line or the form; "--B" followed by more is content.
    const auto find = [&](size_t from) {
        for (auto start = body.begin() + static_cast<std::ptrdiff_t>(std::min(from, body.size()));;) {
            const auto found = std::search(start, body.end(), findDelimiter);
            if (found == body.end()) return std::string_view::npos;
            const size_t at = static_cast<size_t>(found - body.begin());
            const std::string_view after = body.substr(at + delimiter.size(), 2);
            if (after.empty() || after == "--" || after[0] == '\r' || after[0] == ' ' || after[0] == '\t') return at;
            start = found + 1;
        }
    };
    // The first boundary may open the body, without the line break before it.
    size_t at = body.substr(0, delimiter.size() - 2) == std::string_view(delimiter).substr(2)
                    ? delimiter.size() - 2
                    : find(0);
    if (at == std::string_view::npos) {
        reason = "the form holds no part: its boundary is not in the body";
        return false;
    }
    if (at != delimiter.size() - 2) at += delimiter.size();
    for (;;) {
        if (body.substr(at, 2) == "--") return true;
        // Padding may follow a boundary before its line ends.
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
        if (body.substr(at, 2) != "\r\n") {
            reason = "the form is malformed: a boundary line does not end";
            return false;
        }
        at += 2;
        const size_t headEnd = body.substr(at, 2) == "\r\n" ? at : body.find("\r\n\r\n", at);
        if (headEnd == std::string_view::npos || headEnd - at > kMaxPartHeadBytes) {
            reason = "the form is malformed: a part's header lines do not end within 8192 bytes";
            return false;
        }
        const size_t contentStart = headEnd + (headEnd == at ? 2 : 4);
        const size_t contentEnd = find(contentStart);
        if (contentEnd == std::string_view::npos) {
            reason = "the form ends inside a part: its closing boundary is missing";
            return false;
        }
        if (parts.size() == limits.maxParts) {
            reason = "the form has more than " + std::to_string(limits.maxParts) + " parts";
            return false;
        }
        FormPart part;
        ReadPartHead(body.substr(at, headEnd - at), part);
        part.content = body.substr(contentStart, contentEnd - contentStart);
        if (!part.isFile && part.content.size() > limits.maxFieldBytes) {
            reason = "the form field \"" + CleanText(part.name, kMaxQuotedBytes) + "\" is longer than " +
                     std::to_string(limits.maxFieldBytes) + " bytes";
            return false;
        }
        parts.push_back(std::move(part));
        at = contentEnd + delimiter.size();
    }
}

}  // namespace ppt95::server
