#include "server/tika_routes.h"

#include <gtest/gtest.h>

namespace ppt95::server {
namespace {

TEST(ExtractionRoutes, KnowWhichRequestsCarryABodyTheyRead) {
    struct Case {
        const char *method;
        const char *path;
        int status;
    };
    const Case cases[] = {
        {"PUT", "/tika", 0},
        {"PUT", "/tika/text", 0},
        {"PUT", "/tika/", 0},  // as some clients write it
        {"PUT", "/rmeta/text/", 0},
        {"PUT", "/tika/json", 0},  // any handler name: its XML
        {"POST", "/tika/form", 0},
        {"POST", "/tika/formtext", 0},
        {"POST", "/tika/form/main", 0},
        {"PUT", "/meta", 0},
        {"PUT", "/meta/dc:title", 0},
        {"POST", "/meta/form", 0},
        {"PUT", "/rmeta", 0},
        {"PUT", "/rmeta/body", 0},
        {"POST", "/rmeta/form/text", 0},
        {"PUT", "/unpack/all", 0},
        {"PUT", "/detect/stream", 0},
        {"POST", "/tika", 405},
        {"POST", "/meta", 405},
        {"DELETE", "/rmeta/text", 405},
        {"PUT", "/parsers", 405},
        {"PUT", "/mime-types/image/png", 405},
        {"PUT", "/meta/dc:title/more", -1},
        {"PUT", "/tika/text/more", -1},
        {"PUT", "/unpack/some", -1},
        {"PUT", "/convert", -1},
        {"PUT", "/", -1},
    };
    for (const Case &entry : cases)
        EXPECT_EQ(ExtractionBodyStatus(entry.method, entry.path), entry.status) << entry.method << " " << entry.path;
}

TEST(ExtractionRoutes, CountUnderFewLabels) {
    const std::pair<const char *, const char *> cases[] = {
        {"/tika", "/tika"},
        {"/tika/text", "/tika/text"},
        {"/tika/whatever", "/tika/{handler}"},
        {"/meta/dc:title", "/meta/{field}"},
        {"/meta/anything", "/meta/{field}"},
        {"/rmeta", "/rmeta"},
        {"/rmeta/form", "/rmeta/form"},
        {"/rmeta/other", "/rmeta/{handler}"},
        {"/rmeta/text", "/rmeta/text"},
        {"/rmeta/form/html", "/rmeta/form/html"},
        {"/mime-types/image/png", "/mime-types/{type}/{subtype}"},
        {"/parsers", "/parsers"},
        {"/convert", ""},
        {"/nowhere", ""},
    };
    for (const auto &[path, label] : cases) EXPECT_EQ(ExtractionRouteLabel(path), label) << path;
}

}  // namespace
}  // namespace ppt95::server
