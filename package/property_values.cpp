#include "package/property_values.h"

#include <limits>

namespace ppt95::package {

std::optional<int64_t> CountOf(const model::Property *property) {
    if (property == nullptr) return std::nullopt;
    const auto *number = std::get_if<int64_t>(&property->value);
    // Only a value held as an integer counts: a double 12.0 gives nullopt, as do -1 and
    // 2147483648.
    if (number == nullptr || *number < 0 || *number > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return *number;
}

}  // namespace ppt95::package
