// Content negotiation by the Accept header (RFC 9110, 12.5.1): which of the
// media types a route answers in the client takes best.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace ppt95::server {

// The index in `offered` of the type to answer: the highest quality the
// client gives it (by its most specific range: "text/html" before "text/*"
// before "*/*"), then the first offered. 0 when there is no Accept;
// nullopt when the client takes none of them.
std::optional<size_t> ChooseMediaType(std::string_view accept, std::span<const std::string_view> offered);

}  // namespace ppt95::server
