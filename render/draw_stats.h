// What a drawing pass could not draw, by kind, for the conversion's result.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace ppt95::render {

struct DrawStats {
    std::map<std::string, int> skipped;
    int picturesFailed = 0;
    std::vector<std::string> warnings;  // one sentence each, in the order met, each once
    int slide = 0;                      // the number of the slide being drawn, for the warnings

    void Skip(const std::string &kind) { ++skipped[kind]; }
    void Warn(const std::string &sentence) {
        if (std::find(warnings.begin(), warnings.end(), sentence) == warnings.end()) warnings.push_back(sentence);
    }
};

}  // namespace ppt95::render
