// What the subcommands share beyond the batch loop: the start of a run
// (inputs, slide list, output folder) and writing one output file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/batch.h"
#include "host/opener.h"

namespace ppt95::cli {

inline constexpr size_t kHelpWidth = 100;
inline constexpr size_t kHelpColumn = 24;
inline constexpr const char *kConvertSummary = "The slides drawn as PDF, PNG, SVG or a web page";
inline constexpr const char *kThumbnailSummary = "The first slide as a PNG thumbnail, for file managers";
inline constexpr const char *kServeSummary = "The reader as an HTTP service for extraction and conversion clients";

// The most standard input may bring: as much as one document's model may hold.
inline constexpr size_t kMaxStandardInputBytes = size_t{1} << 30;

struct RunStart {
    std::vector<std::string> paths;
    std::string slides;              // --slides as given; open ends close at each deck's last slide
    std::vector<std::string> stems;  // unique output names, when there is an output folder
    std::shared_ptr<const std::vector<uint8_t>> standardInput;  // the bytes of "-", when it is an input
};

// Gathers the inputs (reading "-" from standard input), checks --slides and
// prepares the output folder; nullopt with `exitCode` set (and
// the reason printed) when the run cannot start.
std::optional<RunStart> StartRun(const BatchOptions &options, int &exitCode);

// Opens one input: the file, or the presentation read from standard input.
host::OpenedFile OpenInput(const RunStart &start, const std::string &path);

// Reads one input with the slides asked for (all when none were) and, when
// `pictureData`, the pictures' bytes; past `deadline` it fails as timed out.
output::ReadFile ReadInput(const RunStart &start, const std::string &path, bool pictureData,
                           const host::Deadline &deadline = {});

// The slide numbers of --slides for a deck whose last slide is `lastSlide`.
std::vector<int> SlidesFor(const RunStart &start, int lastSlide);

// Writes `bytes` to `folder`/`name` completely or not at all; on success the
// file joins the result's outputs, on failure the result fails.
bool WriteOutput(output::FileResult &result, const std::filesystem::path &folder, const std::string &name,
                 const std::string &bytes);

// `text` broken into lines of at most `width` characters at spaces.
std::string Wrap(const std::string &text, size_t width = kHelpWidth);

// The help text's last part: the command's own account (wrapped), anything
// laid out already, and what the exit codes mean (`exitCodes`: the batch
// commands' unless given).
std::string HelpFooter(const std::string &prose, const std::string &laidOut = {},
                       const char *exitCodes = nullptr);

struct HelpEntry {
    std::string key;
    std::string text;
};
// "TITLE:" and an entry a line, each key in a column of its own and its text
// wrapped beside it: the layout the manual page turns into a list.
std::string HelpList(const std::string &title, const std::vector<HelpEntry> &entries);

// " (10 to 1200, default 96)": what --dpi takes, for its help.
std::string DpiRangeHelp();

// Every failure's name and meaning, from the one failure table.
std::string FailuresHelp();
// The environment variables the program reads.
std::string EnvironmentHelp();

// --version on every command of `program` that parses its own options
// (not the launchers, whose programs have their own).
void AddVersionFlags(CLI::App &program, const std::string &version);

}  // namespace ppt95::cli
