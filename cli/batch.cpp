#include "cli/batch.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "cli/exit_codes.h"
#include "cli/file_list.h"
#include "cli/program_setup.h"
#include "host/routine_guard.h"

namespace ppt95::cli {
namespace {

// Bounds both what -j accepts and the number of jobs derived from the cores.
constexpr int kMaxJobs = 256;
// Workers run at most this many files ahead of the one being printed, so
// that one slow file does not make the finished ones pile up in memory.
constexpr size_t kWindowPerJob = 4;

// How often the progress line is redrawn while a file takes its time, so
// that its rate and time left stay current.
constexpr auto kProgressRefresh = std::chrono::seconds(1);
constexpr size_t kDefaultTerminalWidth = 80;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

// "42 s", "3:07" or "1:02:07".
std::string Duration(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    if (whole < kSecondsPerMinute) {
        std::snprintf(text, sizeof text, "%ld s", whole);
    } else if (whole < kSecondsPerHour) {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / kSecondsPerMinute, whole % kSecondsPerMinute);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / kSecondsPerHour,
                      whole % kSecondsPerHour / kSecondsPerMinute, whole % kSecondsPerMinute);
    }
    return text;
}

size_t TerminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultTerminalWidth;
}

// The line on a terminal's standard error that says how far the run is: the
// files done, the rate, the time left and the file the run waits for. It
// stays on one terminal line, so that redrawing it overwrites it whole.
class Progress {
public:
    Progress(const std::vector<std::string> &paths, bool wanted)
        : enabled_(wanted && paths.size() > 1 && ::isatty(STDERR_FILENO) == 1), paths_(paths),
          started_(std::chrono::steady_clock::now()) {}

    void Show(size_t finished, size_t failed, size_t current) {
        if (!enabled_) return;
        std::string line = "ppt95: " + std::to_string(finished) + " of " + std::to_string(paths_.size()) + " files";
        if (failed != 0) line += ", " + std::to_string(failed) + " failed";
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        if (finished != 0 && elapsed > 0) {
            const double rate = static_cast<double>(finished) / elapsed;
            char text[32];
            std::snprintf(text, sizeof text, ", %.1f files/s", rate);
            line += text;
            line += ", " + Duration(static_cast<double>(paths_.size() - finished) / rate) + " left";
        }
        if (current < paths_.size()) line += ": " + std::filesystem::path(paths_[current]).filename().string();
        const size_t width = TerminalWidth();
        if (line.size() >= width) {
            line.resize(width - 1);
            // Not inside a character of a UTF-8 name.
            constexpr unsigned char kContinuation = 0xC0, kContinuationBits = 0x80;
            while (!line.empty() && (static_cast<unsigned char>(line.back()) & kContinuation) == kContinuationBits) {
                line.pop_back();
            }
            if (!line.empty() && static_cast<unsigned char>(line.back()) >= kContinuation) line.pop_back();
        }
        std::fprintf(stderr, "\r\033[K%s", line.c_str());
        std::fflush(stderr);
        shown_ = true;
    }
    void Clear() {
        if (!enabled_ || !shown_) return;
        std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    bool enabled_;
    const std::vector<std::string> &paths_;
    std::chrono::steady_clock::time_point started_;
    bool shown_ = false;
};


void PrintDiagnostics(const Outcome &outcome, const BatchOptions &options) {
    const output::FileResult &result = outcome.result;
    if (result.failed()) std::fprintf(stderr, "ppt95: %s: %s\n", result.path.c_str(), result.reason.c_str());
    if (options.quiet) return;
    if (options.verbose) {
        std::fprintf(stderr, "ppt95: %s: %s\n", result.path.c_str(), output::NameOf(result.status));
        for (const std::string &file : result.outputs) {
            std::fprintf(stderr, "ppt95: %s: wrote %s\n", result.path.c_str(), file.c_str());
        }
    }
    for (const std::string &line : WarningLinesOf(outcome)) {
        std::fprintf(stderr, "ppt95: %s: warning: %s\n", result.path.c_str(), line.c_str());
    }
    for (const std::string &line : outcome.notes) std::fprintf(stderr, "ppt95: %s: %s\n", result.path.c_str(), line.c_str());
}

class Printer {
public:
    Printer(const std::vector<std::string> &paths, const BatchOptions &options, const Separator &separator)
        : total_(paths.size()), options_(options), separator_(separator),
          progress_(paths, !options.quiet && !options.noProgress) {}

    void Print(size_t index, const Outcome &outcome) {
        progress_.Clear();
        if (options_.reportJsonl()) {
            const std::string line = ReportLineOf(outcome) + "\n";
            std::fwrite(line.data(), 1, line.size(), stdout);
        } else if (!outcome.result.failed() || !outcome.out.empty()) {
            if (total_ > 1 && separator_) {
                const std::string before = separator_(index, outcome.result.path);
                std::fwrite(before.data(), 1, before.size(), stdout);
            }
            std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
            if (options_.namesOutputs(total_)) {
                for (const std::string &file : outcome.result.outputs) std::fprintf(stdout, "%s\n", file.c_str());
            }
        }
        std::fflush(stdout);
        PrintDiagnostics(outcome, options_);
        Count(outcome.result);
    }
    // `current`: the file the run waits for.
    void ShowProgress(size_t finished, size_t current) { progress_.Show(finished, failed_, current); }
    void Done() { progress_.Clear(); }

    int ExitCode() const {
        // A full disk or a closed pipe behind standard output loses results.
        if (!StandardOutputWritten()) return kExitFailed;
        if (failed_ != 0) return failedExit_;
        return warned_ != 0 ? kExitWarnings : kExitDone;
    }

private:
    void Count(const output::FileResult &result) {
        if (result.failed()) {
            ++failed_;
            failedExit_ = std::max(failedExit_, host::FactsOf(result.failure).exitCode);
        }
        if (result.status == output::Status::DoneWithWarnings) ++warned_;
    }

    size_t total_;
    const BatchOptions &options_;
    const Separator &separator_;
    Progress progress_;
    size_t failed_ = 0;
    int failedExit_ = kExitFailed;  // the failures' exit code, from the failure table
    size_t warned_ = 0;
};

const char *SignalName(int number) {
    switch (number) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// The outcomes finished and not printed yet, and the printing itself. An
// interrupted run prints the finished ones out of input order: a slow file
// ahead of them would otherwise keep every one of them from being reported.
class Ledger {
public:
    Ledger(size_t total, Printer &printer) : outcomes_(total), printer_(printer) {
        SetInterruptionReport([this](int signal) { Interrupted(signal); });
    }
    ~Ledger() { SetInterruptionReport({}); }
    Ledger(const Ledger &) = delete;
    Ledger &operator=(const Ledger &) = delete;

    std::mutex &mutex() { return mutex_; }
    std::condition_variable &changed() { return changed_; }
    size_t printed() const { return printed_; }  // under mutex()
    // Under mutex().
    void Store(size_t index, Outcome outcome) {
        outcomes_[index] = std::move(outcome);
        ++finished_;
        changed_.notify_all();
    }

    // Outside mutex(): waits for the file, showing progress, and prints it.
    // The outcome leaves the ledger only once it is being printed, so that
    // an interruption finds every finished file either printed or still here.
    void PrintWhenFinished(size_t index) {
        std::unique_lock lock(mutex_);
        while (!outcomes_[index]) {
            const size_t seen = finished_;
            lock.unlock();
            ShowProgress(seen, index);
            lock.lock();
            changed_.wait_for(lock, kProgressRefresh, [&] { return outcomes_[index].has_value() || finished_ != seen; });
        }
        lock.unlock();
        const std::lock_guard printing(printing_);
        lock.lock();
        const Outcome outcome = std::move(*outcomes_[index]);
        outcomes_[index].reset();
        lock.unlock();
        printer_.Print(index, outcome);
        lock.lock();
        ++printed_;
        changed_.notify_all();
    }
    void ShowProgress(size_t finished, size_t current) {
        const std::lock_guard printing(printing_);
        printer_.ShowProgress(finished, current);
    }

private:
    // On the interruption's own thread, just before the exit.
    void Interrupted(int signal) {
        // A standard output that does not take what is printed must not keep the run from ending.
        constexpr auto kPrintingWait = std::chrono::seconds(5);
        std::unique_lock printing(printing_, std::defer_lock);
        const bool mayPrint = printing.try_lock_for(kPrintingWait);
        const std::lock_guard lock(mutex_);
        for (size_t index = 0; mayPrint && index < outcomes_.size(); ++index) {
            if (outcomes_[index]) printer_.Print(index, *outcomes_[index]);
        }
        printer_.Done();
        std::fprintf(stderr, "ppt95: interrupted by %s: %zu of %zu files not done (%zu finished)\n", SignalName(signal),
                     outcomes_.size() - finished_, outcomes_.size(), finished_);
        std::fflush(stdout);
        std::fflush(stderr);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::timed_mutex printing_;
    std::vector<std::optional<Outcome>> outcomes_;
    size_t finished_ = 0;
    size_t printed_ = 0;
    Printer &printer_;
};

int RunInOrder(const std::vector<std::string> &paths, const FileWork &work, Printer &printer) {
    Ledger ledger(paths.size(), printer);
    for (size_t index = 0; index < paths.size(); ++index) {
        ledger.ShowProgress(index, index);
        Outcome outcome = SafeWork(work, index, paths[index]);
        {
            const std::lock_guard lock(ledger.mutex());
            ledger.Store(index, std::move(outcome));
        }
        ledger.PrintWhenFinished(index);
    }
    printer.Done();
    return printer.ExitCode();
}

int RunInParallel(const std::vector<std::string> &paths, int jobs, const FileWork &work, Printer &printer) {
    const size_t window = static_cast<size_t>(jobs) * kWindowPerJob;
    Ledger ledger(paths.size(), printer);
    size_t next = 0;

    auto worker = [&] {
        std::unique_lock lock(ledger.mutex());
        for (;;) {
            ledger.changed().wait(lock, [&] { return next >= paths.size() || next < ledger.printed() + window; });
            if (next >= paths.size()) return;
            const size_t index = next++;
            lock.unlock();
            Outcome outcome = SafeWork(work, index, paths[index]);
            lock.lock();
            ledger.Store(index, std::move(outcome));
        }
    };
    std::vector<std::thread> workers;
    const size_t count = std::min(static_cast<size_t>(jobs), paths.size());
    for (size_t started = 0; started < count; ++started) workers.emplace_back(worker);
    for (size_t index = 0; index < paths.size(); ++index) ledger.PrintWhenFinished(index);
    for (std::thread &thread : workers) thread.join();
    printer.Done();
    return printer.ExitCode();
}

int JobsForCores() {
    const unsigned cores = std::thread::hardware_concurrency();
    // The core count may be reported as 0 when it is unknown; the clamp makes that 1, and RunBatch
    // then works without threads.
    return std::clamp(static_cast<int>(cores), 1, kMaxJobs);
}

// The paths with every folder replaced by the presentations under it.
std::vector<std::string> WithFoldersWalked(const std::vector<std::string> &paths) {
    std::vector<std::string> walked;
    for (const std::string &path : paths) {
        std::error_code error;
        // The overload with an error code does not throw: a path that cannot be examined counts as
        // a file and is kept, so it can fail on its own later. "-" is not looked up on disk.
        if (path != kStandardStream && std::filesystem::is_directory(path, error)) {
            std::vector<std::string> found = PresentationsUnder(path);
            walked.insert(walked.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
        } else {
            walked.push_back(path);
        }
    }
    return walked;
}

}  // namespace

Outcome SafeWork(const FileWork &work, size_t index, const std::string &path) {
    try {
        return work(index, path);
    } catch (const std::bad_alloc &) {
        // As the reading says it when its memory runs out.
        Outcome outcome;
        outcome.result.path = path;
        outcome.result.Fail(output::Failure::ReadFailed, host::kOutOfMemoryReason);
        return outcome;
    } catch (const std::exception &error) {
        Outcome outcome;
        outcome.result.path = path;
        outcome.result.Fail(output::Failure::Internal, std::string("internal error: ") + error.what());
        return outcome;
    }
}

std::string ReportLineOf(const Outcome &outcome) {
    return outcome.reportLine ? *outcome.reportLine : output::ReportLine(outcome.result);
}

std::vector<std::string> WarningLinesOf(const Outcome &outcome) {
    return outcome.warningLines ? *outcome.warningLines : output::WarningLines(outcome.result);
}

int JobCount(const BatchOptions &options, size_t files) {
    const int jobs = options.jobs > 0 ? options.jobs : JobsForCores();
    return static_cast<int>(std::min(static_cast<size_t>(jobs), std::max<size_t>(files, 1)));
}

// The parser keeps references to the fields of `options` and fills them when it parses, so the
// object must live at least that long.
void AddBatchOptions(CLI::App &command, BatchOptions &options, OutputFolderOption folder, bool slides,
                     const char *folderHelp) {
    command.add_option("FILE", options.files, "Presentations to read (\"-\": standard input), or folders to search")
        ->type_name("");
    command.add_flag("-r,--recursive", options.recursive,
                     "Search folders for presentations by their content, whatever their names (no FILE: the current folder)");
    command.add_option("--files-from", options.filesFrom,
                       "Read the names of more files from LIST, one a line (\"-\": standard input)")
        ->option_text("LIST");
    command.add_flag("-0,--null", options.nulSeparated, "The names in --files-from end with NUL, not a new line");
    command.add_option("-j,--jobs", options.jobs, "Read N files at a time (default and 0: one per core)")
        ->check(CLI::Range(0, kMaxJobs))
        ->option_text("N");
    command.add_option("--report", options.report,
                       "Print one JSON line per file instead of the output (see ppt95 --help)")
        ->check(CLI::IsMember({"jsonl"}))
        ->option_text("jsonl");
    if (folder != OutputFolderOption::None) {
        const char *help = folderHelp != nullptr ? folderHelp
                           : folder == OutputFolderOption::Required
                               ? "Write into folder DIR (made when missing)"
                               : "Write one file per presentation into folder DIR, not standard output";
        CLI::Option *option = command.add_option("-o,--output", options.outputFolder, help)->option_text("DIR");
        if (folder == OutputFolderOption::Required) option->required();
    }
    if (slides) {
        command.add_option("--slides", options.slides, "Only these slides, in this order, e.g. 5,2-3, 40- or -3")
            ->option_text("LIST");
    }
    // Held on to so that --verbose can exclude it: giving both is a usage error.
    CLI::Option *quiet = command.add_flag("-q,--quiet", options.quiet, "Print only failures on standard error");
    command.add_flag("-v,--verbose", options.verbose, "Also say how each file ended and what it wrote")->excludes(quiet);
    command.add_flag("--no-progress", options.noProgress, "No progress line on a terminal");
}

void AddFormatOption(CLI::App &command, std::string &format, const std::vector<std::string> &formats,
                     const std::string &help) {
    // Set before parsing, so the format has a value when neither option is given. `formats` must
    // not be empty.
    format = formats.front();
    CLI::Option *chosen = command.add_option("-f,--format", format, help)
                              ->check(CLI::IsMember(formats))
                              ->default_val(formats.front())
                              ->option_text("FORMAT");
    command.add_flag_callback("--json", [&format] { format = "json"; }, "Short for --format json")->excludes(chosen);
}

void AddTimeoutOption(CLI::App &command, BatchOptions &options, double defaultSeconds, const char *work) {
    const std::string byDefault = defaultSeconds > 0 ? CLI::detail::to_string(defaultSeconds) + " s" : "none";
    const std::string help = std::string("Fail a file that takes longer than SECONDS to ") + work +
                             ", and go on with the next (default " + byDefault + "; 0: no limit)";
    const CLI::Validator seconds(
        [](std::string &text) -> std::string {
            double value = 0;
            // The finite test turns away "inf" and "nan", which can parse as numbers. The empty
            // string returned below means the text is accepted.
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value < 0) {
                return "the timeout is a number of seconds, 0 or more";
            }
            return {};
        },
        "SECONDS");
    options.timeout = defaultSeconds;
    command.add_option("--timeout", options.timeout, help)->check(seconds)->option_text("SECONDS");
}

// The order matters: arguments and listed names are merged first, then folders are walked, and the
// checks for a repeated "-" and for an empty result look at the final list.
std::optional<std::vector<std::string>> GatherInputs(const BatchOptions &options, std::string &error, bool &usage) {
    usage = false;
    std::vector<std::string> paths = options.files;
    // The current folder stands in only when there is neither an argument nor a list.
    if (paths.empty() && options.recursive && options.filesFrom.empty()) paths.emplace_back(".");
    if (!options.filesFrom.empty()) {
        FileList list = ReadFileList(options.filesFrom, options.nulSeparated);
        if (!list.error.empty()) {
            error = std::move(list.error);
            usage = list.usage;
            return std::nullopt;
        }
        paths.insert(paths.end(), std::make_move_iterator(list.names.begin()), std::make_move_iterator(list.names.end()));
    }
    // Done after the merge, so that folders named in the list are walked too.
    paths = WithFoldersWalked(paths);
    // Counts over both sources: a "-" among the arguments and another in the list make two.
    if (std::count(paths.begin(), paths.end(), std::string(kStandardStream)) > 1) {
        usage = true;
        error = "standard input (\"-\") can be read only once";
        return std::nullopt;
    }
    // Plain paths are kept unexamined, so arguments can come to nothing only when they were
    // folders without a presentation in them.
    if (paths.empty() && (!options.files.empty() || options.recursive)) {
        const std::string searched = options.files.size() == 1 ? options.files.front()
                                     : options.files.empty()   ? std::string("the current folder")
                                                               : std::string("the folders given");
        error = "no presentation found under " + searched;
        return std::nullopt;
    }
    if (paths.empty()) {
        usage = options.filesFrom.empty();
        error = options.filesFrom.empty() ? "no file given" : "the list of files " + options.filesFrom + " is empty";
        return std::nullopt;
    }
    return paths;
}

// For a/x.ppt, b/x.ppt and c/x-2.ppt the stems are x, x-2 and x-2-2: the third finds its own name
// taken by the second and gets a suffix as well. The result has one stem per path, in the same
// order.
std::vector<std::string> UniqueStems(const std::vector<std::string> &paths) {
    std::vector<std::string> stems;
    std::set<std::string> taken;
    for (const std::string &path : paths) {
        std::string base = std::filesystem::path(path).stem().string();
        // These bases would give no usable file name, or name a folder, so a fixed word replaces
        // them; repeats of it are numbered like others.
        if (base.empty() || base == "." || base == ".." || path == kStandardStream) base = "presentation";
        std::string stem = base;
        for (int suffix = 2; taken.count(stem) != 0; ++suffix) stem = base + "-" + std::to_string(suffix);
        taken.insert(stem);
        stems.push_back(stem);
    }
    return stems;
}

int RunBatch(const std::vector<std::string> &paths, const BatchOptions &options, const FileWork &work,
             const Separator &separator) {
    Printer printer(paths, options, separator);
    const int jobs = options.jobs > 0 ? options.jobs : JobsForCores();
    if (jobs <= 1 || paths.size() <= 1) return RunInOrder(paths, work, printer);
    return RunInParallel(paths, jobs, work, printer);
}

int FailRun(const std::string &message) {
    std::fprintf(stderr, "ppt95: %s\n", message.c_str());
    return kExitFailed;
}

void FailWrite(output::FileResult &result, const std::string &error) {
    // Emptied so that neither the verbose lines nor the names on standard output list files for a
    // result that failed.
    result.outputs.clear();
    result.Fail(output::kCannotWriteFailure, error);
}

}  // namespace ppt95::cli
