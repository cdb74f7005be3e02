// Running a command over many files: the inputs (arguments and --files-from),
// the options every batch command shares, a pool of workers (one document
// each at a time, sharing nothing), results in input order whatever -j is,
// a progress line on a terminal, and the exit code of the worst result.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "host/deadline.h"
#include "host/output/file_result.h"

namespace ppt95::cli {

// The name that stands for standard input, as a file and as -o.
inline constexpr const char *kStandardStream = "-";

struct BatchOptions {
    std::vector<std::string> files;  // "-": the presentation on standard input
    std::string filesFrom;      // "-" for standard input
    bool nulSeparated = false;  // -0
    bool recursive = false;     // -r: with no FILE, the current folder
    int jobs = 0;               // 0: one per core
    std::string report;         // "" or "jsonl"
    std::string outputFolder;   // -o, where the command has one
    std::string slides;         // --slides, where the command has it
    double timeout = 0;         // --timeout: seconds for each file, 0 for no budget
    bool quiet = false;         // failures only on standard error
    bool verbose = false;       // also a line per file and what each wrote
    bool noProgress = false;
    bool listsOutputs = false;  // the command names the files it writes (extract, convert)

    bool reportJsonl() const { return !report.empty(); }
    // The budget of a file started now.
    host::Deadline FileDeadline() const { return host::Deadline::In(timeout); }
    // The files written are named on standard output for a single input;
    // of many, the run stays quiet there (--verbose names them on standard error).
    bool namesOutputs(size_t inputs) const { return listsOutputs && inputs == 1 && !quiet && !reportJsonl(); }
};

// Reading a file takes time in proportion to its size, so the text commands
// have no budget unless asked; drawing can take far longer, so convert has one.
inline constexpr double kNoTimeout = 0;
inline constexpr double kConvertTimeout = 120;

enum class OutputFolderOption { None, Optional, Required };

// FILE..., --files-from, -0, -j, --report; -o DIR as asked (with its help
// text, when the default does not fit); --slides when `slides`.
void AddBatchOptions(CLI::App &command, BatchOptions &options, OutputFolderOption folder, bool slides,
                     const char *folderHelp = nullptr);

// --timeout SECONDS, the budget of each file, with the command's default.
void AddTimeoutOption(CLI::App &command, BatchOptions &options, double defaultSeconds, const char *work);

// The files to work on, arguments first, folders walked for presentations
// (by content, in name order); nullopt with `error` set when a list cannot
// be read, or (with `usage` set) when no file is given or "-" twice.
std::optional<std::vector<std::string>> GatherInputs(const BatchOptions &options, std::string &error, bool &usage);

// Output names in one folder for these inputs: each file's name without its
// extension, made unique by "-2", "-3", ... in input order.
std::vector<std::string> UniqueStems(const std::vector<std::string> &paths);

// What one file gave: its result, what goes to standard output for it, and
// extra lines for standard error (after its warnings). A file worked on in
// another process comes back with its report and warning lines made there.
struct Outcome {
    Outcome() = default;
    Outcome(output::FileResult fileResult, std::string standardOutput, std::vector<std::string> extraNotes)
        : result(std::move(fileResult)), out(std::move(standardOutput)), notes(std::move(extraNotes)) {}

    output::FileResult result;
    std::string out;
    std::vector<std::string> notes;
    std::optional<std::string> reportLine;
    std::optional<std::vector<std::string>> warningLines;
};
std::string ReportLineOf(const Outcome &outcome);
std::vector<std::string> WarningLinesOf(const Outcome &outcome);

using FileWork = std::function<Outcome(size_t index, const std::string &path)>;

// `work` on one file, whatever it throws turned into the file's failure.
Outcome SafeWork(const FileWork &work, size_t index, const std::string &path);

// How many files a run of `files` works on at a time.
int JobCount(const BatchOptions &options, size_t files);
// What goes before a file's standard output when there are several files.
using Separator = std::function<std::string(size_t index, const std::string &path)>;

// Runs `work` over every path, `jobs` at a time, and prints in input order:
// the output (or with --report jsonl the report line), then the failure or
// warnings on standard error. Returns the exit code.
int RunBatch(const std::vector<std::string> &paths, const BatchOptions &options, const FileWork &work,
             const Separator &separator = {});

// Adds -f,--format (one of `formats`, the first the default) and --json
// as its short form for "json".
void AddFormatOption(CLI::App &command, std::string &format, const std::vector<std::string> &formats,
                     const std::string &help);

// Prints a one-line failure of the whole run ("ppt95: MESSAGE") and returns kExitFailed.
int FailRun(const std::string &message);

// The failure of writing an output.
void FailWrite(output::FileResult &result, const std::string &error);

}  // namespace ppt95::cli
