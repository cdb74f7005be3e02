#include "server/accept.h"

#include <gtest/gtest.h>

#include <array>

namespace ppt95::server {
namespace {

TEST(Accept, ChoosesByQualityThenSpecificityThenOrderOffered) {
    constexpr std::array<std::string_view, 3> kOffered = {"text/plain", "text/html", "application/json"};
    struct Case {
        const char *accept;
        std::optional<size_t> chosen;
    };
    const Case cases[] = {
        {"", 0},
        {"*/*", 0},
        {"application/json", 2},
        {"Application/JSON; charset=utf-8", 2},
        {"text/html, application/json", 1},  // equal qualities: the route's order
        {"text/html;q=0.5, application/json", 2},
        {"text/*;q=0.3, text/plain;q=0", 1},  // the exact range decides for text/plain
        {"*/*;q=0.1, application/json;q=0.2", 2},
        {"image/png", std::nullopt},
        {"application/json;q=0", std::nullopt},
        {"application/json;q=2", std::nullopt},  // not a quality
        {"nonsense", 0},
        {",,", 0},
    };
    for (const Case &entry : cases) EXPECT_EQ(ChooseMediaType(entry.accept, kOffered), entry.chosen) << entry.accept;
}

}  // namespace
}  // namespace ppt95::server
