#include "package/property_values.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ppt95::package {

std::string TextOf(const model::Property::Value &value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string &text) const { return text; }
        std::string operator()(int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const {
            if (!std::isfinite(number)) return {};
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", number);
            return text;
        }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(const model::Time &time) const { return time.Iso8601(); }
    };
    return std::visit(Visitor{}, value);
}

const model::Property *Standard(const model::Document &document, const char *name) {
    for (const model::Property &property : document.properties) {
        if (!property.userDefined && property.name == name) return &property;
    }
    return nullptr;
}

std::optional<int64_t> CountOf(const model::Property *property) {
    if (property == nullptr) return std::nullopt;
    const auto *number = std::get_if<int64_t>(&property->value);
    if (number == nullptr || *number < 0 || *number > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return *number;
}

}  // namespace ppt95::package
