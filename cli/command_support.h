// What the subcommands share beyond the batch loop: the start of a run
// (inputs, slide list, output folder) and writing one output file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch.h"

namespace ppt95::cli {

inline constexpr size_t kHelpWidth = 100;
inline constexpr size_t kHelpColumn = 24;
inline constexpr const char *kConvertSummary = "The slides drawn as PDF, PNG, SVG or a web page";

struct RunStart {
    std::vector<std::string> paths;
    std::vector<int> slides;
    std::vector<std::string> stems;  // unique output names, when there is an output folder
};

// Gathers the inputs, parses --slides and prepares the output folder;
// nullopt with `exitCode` set (and the reason printed) when the run cannot start.
std::optional<RunStart> StartRun(const BatchOptions &options, int &exitCode);

// Writes `bytes` to `folder`/`name` completely or not at all; on success the
// file joins the result's outputs, on failure the result fails.
bool WriteOutput(output::FileResult &result, const std::filesystem::path &folder, const std::string &name,
                 const std::string &bytes);

// `text` broken into lines of at most `width` characters at spaces.
std::string Wrap(const std::string &text, size_t width = kHelpWidth);

// The help text's last part: the command's own account (wrapped), anything
// laid out already, and what the exit codes mean.
std::string HelpFooter(const std::string &prose, const std::string &laidOut = {});

}  // namespace ppt95::cli
