/*
 * Looks up document properties and turns their values into metadata text or bounded counts.
 */
#include "package/property_values.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ppt95::package {

std::string TextOf(const model::Property::Value &value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string &text) const { return text; }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        // The shortest text that reads back as the same number: 0.1, not 0.10000000000000001.
        std::string operator()(double number) const {
            // Infinities and NaN become empty text, the same as a property without a value.
            if (!std::isfinite(number)) return {};
            char text[32];
            const auto [end, error] = std::to_chars(text, text + sizeof text, number);
            // to_chars writes no terminating zero, so the string is cut at `end`.
            return error == std::errc{} ? std::string(text, end) : std::string();
        }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(const model::Time &time) const { return time.Iso8601(); }
    };
    return std::visit(Visitor{}, value);
}

const model::Property *Standard(const model::Document &document, const char *name) {
    for (const model::Property &property : document.properties) {
        // A user-defined property may share a standard name; it is passed over, and the first
        // standard match wins.
        if (!property.userDefined && property.name == name) return &property;
    }
    return nullptr;
}

std::optional<int64_t> CountOf(const model::Property *property) {
    if (property == nullptr) return std::nullopt;
    const auto *number = std::get_if<int64_t>(&property->value);
    // Only a value held as an integer counts: a double 12.0 gives nullopt, as do -1 and
    // 2147483648.
    if (number == nullptr || *number < 0 || *number > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return *number;
}

}  // namespace ppt95::package
