// What a drawing pass could not draw, by kind, for the conversion's result.
#pragma once

#include <map>
#include <string>

namespace ppt95::render {

struct DrawStats {
    std::map<std::string, int> skipped;
    int picturesFailed = 0;

    void Skip(const std::string &kind) { ++skipped[kind]; }
};

}  // namespace ppt95::render
