// ppt95 grep PATTERN FILE... [-i] [-w] [-F] [-l | -c | --json]
#include <glib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/program_setup.h"
#include "cli/text_search.h"
#include "host/handles.h"

namespace ppt95::cli {
namespace {

// grep's exit statuses, which scripts test for.
constexpr int kGrepMatched = 0;
constexpr int kGrepNoMatch = 1;
constexpr int kGrepError = 2;

enum class GrepOutput { Lines, FileNames, Counts, Json };

struct GrepOptions {
    BatchOptions batch;
    std::string pattern;
    PatternOptions match;
    bool filesWithMatches = false;  // -l
    bool count = false;             // -c
    bool json = false;              // --json

    GrepOutput output() const {
        if (json) return GrepOutput::Json;
        if (filesWithMatches) return GrepOutput::FileNames;
        return count ? GrepOutput::Counts : GrepOutput::Lines;
    }
};

constexpr const char *kGrepHelp =
    "Prints each line of the slides' text that matches PATTERN as FILE:SLIDE:LINE, the file named even when it is "
    "the only one, so that what matched keeps its deck and slide. The text searched is what \"ppt95 text\" prints, "
    "line for line, without its \"=== Slide N ===\" headings. PATTERN is a Perl-compatible regular expression "
    "(as grep -P and ripgrep take), matched in UTF-8 with Unicode's letters, digits and case; -F takes it as it is; "
    "one that starts with \"-\" goes after \"--\". "
    "Files are read -j N at a time and printed in the order given; a file that cannot be read is named on standard "
    "error, and the run goes on. A line that would cost the matcher more than a bounded amount of work is named on "
    "standard error as an error, and the search of its file stops there.";

constexpr const char *kGrepFormatsHelp =
    "Output:\n"
    "  default  FILE:SLIDE:LINE for every matching line\n"
    "  -l       FILE, once, for every file with a match\n"
    "  -c       FILE:COUNT, the number of matching lines, for every file read\n"
    "  --json   ripgrep's JSON Lines: \"begin\", \"match\" and \"end\" messages for each file with a match,\n"
    "           and a \"summary\" last; a match's \"line_number\" and \"absolute_offset\" count within\n"
    "           its slide's text, which \"slide\" (ppt95's own key) numbers\n"
    "\n"
    "Examples:\n"
    "  $ ppt95 grep -i -w budget -r archive/     which decks, and which of their slides, say \"budget\"\n"
    "  $ ppt95 grep -l 'Q[1-4] 1996' *.ppt       only the names of the decks\n"
    "\n"
    "Exit status:\n"
    "  0  a line matched\n"
    "  1  no line matched\n"
    "  2  an error: the command line, the pattern, or a file that could not be read or searched\n"
    "     (even if another file matched)";

using Json = nlohmann::ordered_json;
using GlibString = host::Handle<gchar, g_free>;

// ripgrep's form of text that may not be UTF-8: {"text": ...} or {"bytes": base64}.
Json Data(const std::string &bytes) {
    if (g_utf8_validate_len(bytes.data(), bytes.size(), nullptr) != FALSE) return Json{{"text", bytes}};
    const GlibString encoded(g_base64_encode(reinterpret_cast<const guchar *>(bytes.data()), bytes.size()));
    return Json{{"bytes", std::string(encoded.get())}};
}

Json Elapsed(std::chrono::nanoseconds elapsed) {
    const auto nanos = static_cast<uint64_t>(elapsed.count());
    char human[32];
    std::snprintf(human, sizeof human, "%.6fs", static_cast<double>(nanos) / 1e9);
    return Json{{"secs", nanos / 1'000'000'000}, {"nanos", nanos % 1'000'000'000}, {"human", human}};
}

// What ripgrep counts of a search, per file and in all.
struct SearchStats {
    std::chrono::nanoseconds elapsed{0};
    uint64_t searches = 0;
    uint64_t searchesWithMatch = 0;
    uint64_t bytesSearched = 0;
    uint64_t bytesPrinted = 0;
    uint64_t matchedLines = 0;
    uint64_t matches = 0;

    void Add(const SearchStats &other) {
        elapsed += other.elapsed;
        searches += other.searches;
        searchesWithMatch += other.searchesWithMatch;
        bytesSearched += other.bytesSearched;
        bytesPrinted += other.bytesPrinted;
        matchedLines += other.matchedLines;
        matches += other.matches;
    }
    Json ToJson() const {
        return Json{{"elapsed", Elapsed(elapsed)},          {"searches", searches},
                    {"searches_with_match", searchesWithMatch}, {"bytes_searched", bytesSearched},
                    {"bytes_printed", bytesPrinted},         {"matched_lines", matchedLines},
                    {"matches", matches}};
    }
};

std::string Line(const Json &message) { return message.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

Json MatchMessage(const std::string &path, const LineMatch &match) {
    Json submatches = Json::array();
    for (const Submatch &part : match.submatches) {
        submatches.push_back(
            Json{{"match", Data(match.text.substr(part.start, part.end - part.start))}, {"start", part.start}, {"end", part.end}});
    }
    return Json{{"type", "match"},
                {"data", Json{{"path", Data(path)},
                              {"lines", Data(match.text + "\n")},
                              {"line_number", match.line},
                              {"absolute_offset", match.offset},
                              {"submatches", std::move(submatches)},
                              {"slide", match.slide}}}};
}

// A file's messages; nothing for a file without a match, as ripgrep gives.
std::string JsonMessages(const std::string &path, const SearchResult &found, SearchStats &stats) {
    if (found.lines.empty()) return {};
    std::string out = Line(Json{{"type", "begin"}, {"data", Json{{"path", Data(path)}}}});
    for (const LineMatch &match : found.lines) out += Line(MatchMessage(path, match));
    stats.bytesPrinted = out.size();
    Json end{{"type", "end"}, {"data", Json{{"path", Data(path)}, {"binary_offset", nullptr}, {"stats", stats.ToJson()}}}};
    return out + Line(end);
}

std::string SummaryMessage(const SearchStats &total, std::chrono::nanoseconds wall) {
    return Line(Json{{"data", Json{{"elapsed_total", Elapsed(wall)}, {"stats", total.ToJson()}}}, {"type", "summary"}});
}

std::string PlainMatches(const std::string &path, const SearchResult &found, GrepOutput output) {
    switch (output) {
        case GrepOutput::FileNames: return found.lines.empty() ? std::string() : path + "\n";
        case GrepOutput::Counts: return path + ":" + std::to_string(found.lines.size()) + "\n";
        case GrepOutput::Lines:
        case GrepOutput::Json: break;
    }
    std::string out;
    for (const LineMatch &match : found.lines) out += path + ":" + std::to_string(match.slide) + ":" + match.text + "\n";
    return out;
}

SearchStats StatsOf(const SearchResult &found, std::chrono::nanoseconds elapsed) {
    SearchStats stats;
    stats.elapsed = elapsed;
    stats.searches = 1;
    stats.searchesWithMatch = found.lines.empty() ? 0 : 1;
    stats.bytesSearched = found.bytesSearched;
    stats.matchedLines = found.lines.size();
    for (const LineMatch &match : found.lines) stats.matches += match.submatches.size();
    return stats;
}

// What the run has found so far, from every worker.
struct RunTally {
    std::atomic<bool> matched{false};
    std::atomic<bool> searchFailed{false};
    std::mutex mutex;
    SearchStats stats;  // under mutex
};

int GrepStatus(int batchCode, const RunTally &tally) {
    if ((batchCode != kExitDone && batchCode != kExitWarnings) || tally.searchFailed) return kGrepError;
    return tally.matched ? kGrepMatched : kGrepNoMatch;
}

int RunGrep(const GrepOptions &options) {
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    const std::optional<TextPattern> pattern = TextPattern::Compile(options.pattern, options.match, error);
    if (!pattern) {
        std::fprintf(stderr, "ppt95: grep: %s\n", error.c_str());
        return kGrepError;
    }
    int startCode = 0;
    const std::optional<RunStart> start = StartRun(options.batch, startCode);
    if (!start) return kGrepError;
    const GrepOutput output = options.output();
    RunTally tally;
    auto work = [&](size_t, const std::string &path) {
        const auto fileStarted = std::chrono::steady_clock::now();
        output::ReadFile read = ReadInput(*start, path, false, options.batch.FileDeadline());
        Outcome outcome{std::move(read.result), {}, {}};
        if (outcome.result.failed()) return outcome;
        const SearchResult found = Search(*pattern, read.document);
        if (!found.lines.empty()) tally.matched = true;
        if (!found.error.empty()) {
            tally.searchFailed = true;
            outcome.notes.push_back("error: " + found.error);
        }
        SearchStats stats = StatsOf(found, std::chrono::steady_clock::now() - fileStarted);
        if (options.batch.reportJsonl()) return outcome;
        outcome.out = output == GrepOutput::Json ? JsonMessages(path, found, stats) : PlainMatches(path, found, output);
        const std::lock_guard lock(tally.mutex);
        tally.stats.Add(stats);
        return outcome;
    };
    const int batchCode = RunBatch(start->paths, options.batch, work);
    if (output == GrepOutput::Json && !options.batch.reportJsonl()) {
        const std::string summary = SummaryMessage(tally.stats, std::chrono::steady_clock::now() - started);
        std::fwrite(summary.data(), 1, summary.size(), stdout);
        if (!StandardOutputWritten()) return kGrepError;
    }
    return GrepStatus(batchCode, tally);
}

}  // namespace

void AddGrepCommand(CLI::App &program, int &exitCode) {
    auto options = std::make_shared<GrepOptions>();
    CLI::App *command = program.add_subcommand("grep", "The slides whose text matches a pattern, as FILE:SLIDE:LINE");
    command->add_option("PATTERN", options->pattern, "What to look for (a Perl-compatible regular expression)")
        ->required()
        ->type_name("");
    AddBatchOptions(*command, options->batch, OutputFolderOption::None, true);
    AddTimeoutOption(*command, options->batch, kNoTimeout, "read");
    command->add_flag("-i,--ignore-case", options->match.ignoreCase, "Match letters of either case");
    command->add_flag("-w,--word-regexp", options->match.wholeWords, "Match whole words only");
    command->add_flag("-F,--fixed-strings", options->match.fixedString, "PATTERN is plain text, not an expression");
    CLI::Option *names = command->add_flag("-l,--files-with-matches", options->filesWithMatches,
                                           "Print only the names of the files with a match");
    CLI::Option *count =
        command->add_flag("-c,--count", options->count, "Print only each file's number of matching lines")->excludes(names);
    command->add_flag("--json", options->json, "Print ripgrep's JSON Lines (see below)")->excludes(names)->excludes(count);
    command->footer(Wrap(kGrepHelp) + "\n\n" + kGrepFormatsHelp);
    command->callback([options, &exitCode] { exitCode = RunGrep(*options); });
}

}  // namespace ppt95::cli
