// A small program for working on the writers: loads presentations and
// converts them, printing what was written and what was skipped. Not
// installed; `ppt95 convert` is the program people use.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/model/load.h"
#include "convert/conversion.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: render_tool [--to pdf|pdfa|png|svg|html|pptx|odp] [--dpi N] [--slides LIST] [-o DIR] FILE...\n");
}

bool TargetOf(const std::string &name, ppt95::convert::Target &target) {
    const std::optional<ppt95::convert::Target> named = ppt95::convert::TargetNamed(name);
    if (named) target = *named;
    return named.has_value();
}

}  // namespace

int main(int argc, char **argv) {
    ppt95::convert::Options options;
    ppt95::model::LoadOptions load;
    std::string folder = ".";
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--to" && hasValue) {
            if (!TargetOf(argv[++i], options.target)) return Usage(), 2;
        } else if (argument == "--dpi" && hasValue) {
            options.dpi = std::atof(argv[++i]);
        } else if (argument == "--slides" && hasValue) {
            std::string error;
            load.slides = ppt95::model::ParseSlideList(argv[++i], error);
            if (!error.empty()) return std::fprintf(stderr, "render_tool: %s\n", error.c_str()), 2;
        } else if (argument == "-o" && hasValue) {
            folder = argv[++i];
        } else if (argument == "--help" || argument[0] == '-') {
            Usage();
            return argument == "--help" ? 0 : 2;
        } else {
            const ppt95::model::LoadResult loaded = ppt95::model::Load(argument, load);
            if (loaded.failure != ppt95::model::Failure::None) {
                std::fprintf(stderr, "render_tool: %s: %s\n", argument.c_str(), loaded.reason.c_str());
                status = 1;
                continue;
            }
            std::string stem = std::filesystem::path(argument).stem().string();
            const ppt95::convert::Result result = ppt95::convert::ConvertToFolder(loaded.document, folder, stem, options);
            if (result.failed()) {
                std::fprintf(stderr, "render_tool: %s\n", result.reason.c_str());
                status = 1;
            }
            for (const auto &file : result.files) std::printf("%s\n", file.c_str());
            for (const auto &[kind, count] : result.skipped) std::fprintf(stderr, "skipped: %s (%d)\n", kind.c_str(), count);
        }
    }
    return status;
}
