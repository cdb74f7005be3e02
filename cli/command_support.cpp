#include "cli/command_support.h"

#include <cstdio>

#include "cli/exit_codes.h"
#include "host/model/load.h"
#include "host/output/output_files.h"

namespace ppt95::cli {

std::optional<RunStart> StartRun(const BatchOptions &options, int &exitCode) {
    RunStart start;
    std::string error;
    bool usage = false;
    std::optional<std::vector<std::string>> paths = GatherInputs(options, error, usage);
    if (!paths) {
        exitCode = FailRun(error);
        if (usage) exitCode = kExitUsage;
        return std::nullopt;
    }
    start.paths = std::move(*paths);
    if (!options.slides.empty()) {
        start.slides = model::ParseSlideList(options.slides, error);
        if (start.slides.empty()) {
            std::fprintf(stderr, "ppt95: --slides %s: %s\n", options.slides.c_str(),
                         error.empty() ? "no slide in the list" : error.c_str());
            exitCode = kExitUsage;
            return std::nullopt;
        }
    }
    if (!options.outputFolder.empty()) {
        if (!output::PrepareOutputFolder(options.outputFolder, error)) {
            exitCode = FailRun(error);
            return std::nullopt;
        }
        start.stems = UniqueStems(start.paths);
    }
    return start;
}

bool WriteOutput(output::FileResult &result, const std::filesystem::path &folder, const std::string &name,
                 const std::string &bytes) {
    const std::filesystem::path target = folder / name;
    std::string error;
    if (!output::WriteFileAtomically(target, bytes, error)) {
        FailWrite(result, error);
        return false;
    }
    result.outputs.push_back(target.string());
    return true;
}

std::string Wrap(const std::string &text, size_t width) {
    std::string wrapped;
    size_t lineLength = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (lineLength != 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength != 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
        start = end + 1;
    }
    return wrapped;
}

std::string HelpFooter(const std::string &prose, const std::string &laidOut) {
    std::string footer = Wrap(prose) + "\n\n";
    if (!laidOut.empty()) footer += laidOut + "\n\n";
    return footer + kExitCodesHelp;
}

}  // namespace ppt95::cli
