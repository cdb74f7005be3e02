#include "cli/command_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/exit_codes.h"
#include "host/model/load.h"
#include "host/sink/atomic_files.h"
#include "render/resolution.h"

namespace ppt95::cli {
namespace {

// The size limit is tested once per chunk, so at most this much is read beyond it.
constexpr size_t kReadChunkBytes = 64 * 1024;

// All of standard input, or nullopt with `error` set when it cannot be
// read or holds more than a presentation may.
std::optional<std::vector<uint8_t>> ReadStandardInput(std::string &error) {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> chunk(kReadChunkBytes);
    for (;;) {
        const size_t count = std::fread(chunk.data(), 1, chunk.size(), stdin);
        // Tested before the append, so `bytes` itself never passes the limit; input of exactly 1
        // GiB is still accepted.
        if (bytes.size() + count > kMaxStandardInputBytes) {
            error = "standard input holds more than " + std::to_string(kMaxStandardInputBytes >> 20) +
                    " MiB, more than a presentation may";
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        // fread comes back short only at the end or on an error, so a full chunk means asking
        // again. Input of exactly 64 KiB takes a second read, which returns 0.
        if (count == chunk.size()) continue;
        if (std::ferror(stdin) != 0) {
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return std::nullopt;
        }
        return bytes;
    }
}

bool ReadsStandardInput(const std::vector<std::string> &paths) {
    return std::find(paths.begin(), paths.end(), std::string(kStandardStream)) != paths.end();
}

}  // namespace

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
    if (ReadsStandardInput(start.paths)) {
        if (options.filesFrom == kStandardStream) {
            std::fprintf(stderr, "ppt95: standard input cannot be both the list of files and a presentation\n");
            exitCode = kExitUsage;
            return std::nullopt;
        }
        std::optional<std::vector<uint8_t>> bytes = ReadStandardInput(error);
        if (!bytes) {
            exitCode = FailRun(error);
            return std::nullopt;
        }
        start.standardInput = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    }
    if (!options.slides.empty()) {
        start.slides = options.slides;
        if (model::ParseSlideList(options.slides, error).empty()) {
            std::fprintf(stderr, "ppt95: --slides %s: %s\n", options.slides.c_str(),
                         error.empty() ? "no slide in the list" : error.c_str());
            exitCode = kExitUsage;
            return std::nullopt;
        }
    }
    if (!options.outputFolder.empty()) {
        if (!sink::PrepareOutputFolder(options.outputFolder, error)) {
            exitCode = FailRun(error);
            return std::nullopt;
        }
        start.stems = UniqueStems(start.paths);
    }
    return start;
}

host::OpenedFile OpenInput(const RunStart &start, const std::string &path) {
    if (path == kStandardStream && start.standardInput) return host::OpenBytes(*start.standardInput);
    return host::Open(path);
}

std::vector<int> SlidesFor(const RunStart &start, int lastSlide) {
    if (start.slides.empty()) return {};
    // StartRun has already reported a malformed list, so a message here has no one to go to.
    std::string ignored;
    return model::ParseSlideList(start.slides, ignored, lastSlide);
}

output::ReadFile ReadInput(const RunStart &start, const std::string &path, bool pictureData,
                           const host::Deadline &deadline) {
    const host::OpenedFile opened = OpenInput(start, path);
    // With the slide count unknown, the highest possible number keeps an open-ended list from
    // being cut short.
    const int lastSlide = opened.identification.slides.value_or(model::kMaxSlideNumber);
    return output::ReadOpened(path, opened, SlidesFor(start, lastSlide), pictureData, deadline);
}

bool WriteOutput(output::FileResult &result, const std::filesystem::path &folder, const std::string &name,
                 const std::string &bytes) {
    const std::filesystem::path target = folder / name;
    std::string error;
    if (!sink::WriteFileAtomically(target, bytes, error)) {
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
        // The 1 is the space before the word. At width 10, "alpha beta gamma" fits "beta" (5+1+4 =
        // 10) and breaks before "gamma" (10+1+5 = 16). A word longer than the width gets a line of
        // its own, uncut.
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

std::string HelpFooter(const std::string &prose, const std::string &laidOut, const char *exitCodes) {
    std::string footer = Wrap(prose) + "\n\n";
    if (!laidOut.empty()) footer += laidOut + "\n\n";
    return footer + (exitCodes != nullptr ? exitCodes : kExitCodesHelp);
}

std::string HelpList(const std::string &title, const std::vector<HelpEntry> &entries) {
    constexpr size_t kIndent = 2, kGap = 2;
    size_t keyWidth = 0;
    for (const HelpEntry &entry : entries) keyWidth = std::max(keyWidth, entry.key.size());
    const size_t column = kIndent + keyWidth + kGap;
    std::string list = title + ":";
    for (const HelpEntry &entry : entries) {
        std::string wrapped = Wrap(entry.text, kHelpWidth - column);
        std::string indented;
        for (char c : wrapped) {
            indented += c;
            if (c == '\n') indented += std::string(column, ' ');
        }
        list += "\n" + std::string(kIndent, ' ') + entry.key + std::string(column - kIndent - entry.key.size(), ' ') +
                indented;
    }
    return list;
}

namespace {

// What the failure's one line leaves for the help to say.
std::string FailureDetail(host::Failure failure) {
    switch (failure) {
        case host::Failure::ReadFailed: return " (memory ran out, or the memory limit below was reached)";
        case host::Failure::TimedOut: return " (--timeout)";
        case host::Failure::NoSuchSlides: return " (--slides)";
        case host::Failure::Internal: return ": a fault of the program's own, worth reporting";
        default: return {};
    }
}

}  // namespace

std::string FailuresHelp() {
    std::vector<HelpEntry> entries;
    for (const host::FailureFacts &facts : host::FailureTable()) {
        if (facts.failure == host::Failure::None) continue;
        entries.push_back({facts.name, facts.message + FailureDetail(facts.failure)});
    }
    return HelpList("Failures (the name in --report, the server's X-Ppt95-Failure and Python's failure)", entries);
}

std::string DpiRangeHelp() {
    return " (" + CLI::detail::to_string(render::kMinDpi) + " to " + CLI::detail::to_string(render::kMaxDpi) +
           ", default " + CLI::detail::to_string(render::kDefaultDpi) + ")";
}

std::string EnvironmentHelp() {
    return HelpList(
        "Environment",
        {{model::kMemoryLimitVariable,
          "the most memory one presentation may take, in bytes or as 512M, 4G or 64K (default " +
              std::to_string(model::kDefaultMemoryLimit >> 30) +
              "G); a file that needs more fails alone as read-failed"},
         {"TMPDIR", "where convert -o - and serve draw, each in a private folder removed when done (default /tmp)"}});
}

void AddVersionFlags(CLI::App &program, const std::string &version) {
    for (CLI::App *command : program.get_subcommands([](CLI::App *) { return true; })) {
        if (!command->get_prefix_command()) command->set_version_flag("--version", version);
    }
}

}  // namespace ppt95::cli
