#include "server/accept.h"

#include <algorithm>
#include <string>
#include <vector>

#include "server/http_text.h"

namespace ppt95::server {
namespace {

struct Range {
    std::string type;     // lower case
    std::string subtype;  // lower case
    int quality = 1000;   // thousandths
};

// "q=0.5" as 500; malformed qualities count as 0, so that nothing is
// answered on their account.
int QualityOf(std::string_view value) {
    value = Trimmed(value);
    if (value.empty() || (value[0] != '0' && value[0] != '1')) return 0;
    int whole = value[0] - '0';
    int thousandths = 0;
    int digits = 0;
    if (value.size() > 1) {
        if (value[1] != '.') return 0;
        for (const char c : value.substr(2)) {
            if (c < '0' || c > '9' || ++digits > 3) return 0;
            thousandths = thousandths * 10 + (c - '0');
        }
    }
    for (; digits < 3; ++digits) thousandths *= 10;
    const int quality = whole * 1000 + thousandths;
    return quality > 1000 ? 0 : quality;
}

std::optional<Range> ParseRange(std::string_view item) {
    const size_t semicolon = item.find(';');
    const std::string media = Lower(Trimmed(item.substr(0, semicolon)));
    const size_t slash = media.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == media.size()) return std::nullopt;
    Range range{media.substr(0, slash), media.substr(slash + 1)};
    for (size_t at = semicolon; at != std::string_view::npos;) {
        const size_t next = item.find(';', at + 1);
        const std::string_view parameter = Trimmed(item.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=')
            range.quality = QualityOf(parameter.substr(2));
        at = next;
    }
    return range;
}

// How closely `range` names `type`: 3 exactly, 2 by "type/*", 1 by "*/*", 0 not at all.
int Specificity(const Range &range, std::string_view type, std::string_view subtype) {
    if (range.type == "*" && range.subtype == "*") return 1;
    if (range.type != type) return 0;
    if (range.subtype == "*") return 2;
    return range.subtype == subtype ? 3 : 0;
}

}  // namespace

std::optional<size_t> ChooseMediaType(std::string_view accept, std::span<const std::string_view> offered) {
    if (offered.empty()) return std::nullopt;
    std::vector<Range> ranges;
    for (size_t at = 0; at <= accept.size();) {
        const size_t comma = std::min(accept.find(',', at), accept.size());
        if (std::optional<Range> range = ParseRange(accept.substr(at, comma - at))) ranges.push_back(std::move(*range));
        at = comma + 1;
    }
    if (ranges.empty()) return 0;
    std::optional<size_t> best;
    int bestQuality = 0;
    for (size_t index = 0; index < offered.size(); ++index) {
        const std::string media = Lower(offered[index]);
        const size_t slash = media.find('/');
        const std::string_view type = std::string_view(media).substr(0, slash);
        const std::string_view subtype = std::string_view(media).substr(slash + 1);
        int specificity = 0;
        int quality = 0;
        for (const Range &range : ranges) {
            const int match = Specificity(range, type, subtype);
            if (match > specificity) {
                specificity = match;
                quality = range.quality;
            }
        }
        if (quality > bestQuality) {
            best = index;
            bestQuality = quality;
        }
    }
    return best;
}

}  // namespace ppt95::server
