#include "cli/program_setup.h"

#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_support.h"
#include "cli/exit_codes.h"
#include "host/compound_file.h"
#include "host/library_messages.h"
#include "host/output/signal_thread.h"
#include "host/output/worker_processes.h"

namespace ppt95::cli {
namespace {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

// The signals to clean up on: those the process was not started ignoring
// (a background job keeps ignoring SIGINT, nohup SIGHUP).
sigset_t InterruptionSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int number : kInterruptions) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&signals, number);
    }
    return signals;
}

std::mutex reportMutex;
InterruptionReport interruptionReport;
std::atomic<bool> interrupting{false};  // once set, the interruption's thread ends the program

// The first signal removes the run's temporaries and reports; a report stuck
// on a standard output nobody reads is cut short by a second.
void CleanUpOnInterruption() {
    output::TakeSignals(InterruptionSignals(), [interrupted = false](int number) mutable {
        if (interrupted) ::_exit(kExitBySignal + number);
        interrupted = true;
        interrupting = true;
        output::RemoveTemporariesInUse();
        std::thread([number] {
            {
                const std::lock_guard lock(reportMutex);
                if (interruptionReport) interruptionReport(number);
            }
            ::_exit(kExitBySignal + number);
        }).detach();
    });
}

// Messages of libraries built for structured logging; the program is the
// only one in its process to set this, which GLib allows once.
GLogWriterOutput DropStructuredMessage(GLogLevelFlags level, const GLogField *, gsize, gpointer) {
    host::NoteLibraryMessage((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) != 0);
    return G_LOG_WRITER_HANDLED;
}

// Letters to change, add or drop to make one word the other.
size_t EditDistance(const std::string &from, const std::string &to) {
    std::vector<size_t> row(to.size() + 1);
    for (size_t j = 0; j <= to.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= from.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= to.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

// "'txt' is not a command; did you mean 'text'?" when the first word names no
// command of a program that has them; empty otherwise.
std::string UnknownCommand(CLI::App &program, int argc, char **argv) {
    constexpr size_t kCloseEnough = 2;
    const std::vector<CLI::App *> commands = program.get_subcommands([](CLI::App *) { return true; });
    if (commands.empty() || argc < 2 || argv[1][0] == '-') return {};
    const std::string word = argv[1];
    std::string closest;
    size_t best = kCloseEnough + 1;
    for (CLI::App *command : commands) {
        if (command->check_name(word)) return {};
        const size_t distance = EditDistance(word, command->get_name());
        if (distance < best) {
            best = distance;
            closest = command->get_name();
        }
    }
    std::string message = "'" + word + "' is not a command";
    if (!closest.empty()) message += "; did you mean '" + closest + "'?";
    return message + " (ppt95 --help lists them)";
}

// The parser's errors as one line in the program's voice.
std::string OneLineFailure(const CLI::App *, const CLI::Error &error) {
    std::string message = error.what();
    for (char &c : message) {
        if (c == '\n') c = ' ';
    }
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return "ppt95: " + message + "\n";
}

}  // namespace

void PrepareLibraries(Interruption interruption) {
    if (interruption == Interruption::CleanUpAndExit) CleanUpOnInterruption();
    g_log_set_writer_func(DropStructuredMessage, nullptr, nullptr);
    host::PrepareCompoundFiles();
}

void BlockInterruptions() {
    const sigset_t signals = InterruptionSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void SetInterruptionReport(InterruptionReport report) {
    // A run that finishes while its interruption is handled must not end
    // first: the exit status is the signal's, the report the interruption's.
    if (!report) YieldToInterruption(std::chrono::milliseconds(0));
    const std::lock_guard lock(reportMutex);
    interruptionReport = std::move(report);
}

void YieldToInterruption(std::chrono::milliseconds grace) {
    constexpr auto kPoll = std::chrono::milliseconds(10);
    const auto until = std::chrono::steady_clock::now() + grace;
    while (!interrupting && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kPoll);
    while (interrupting) std::this_thread::sleep_for(std::chrono::hours(1));
}

void FormatHelp(CLI::App &program) { program.get_formatter()->column_width(kHelpColumn); }

bool StandardOutputWritten() {
    static std::atomic<bool> reported{false};
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    const int code = errno;
    if (!reported.exchange(true)) {
        std::fprintf(stderr, "ppt95: cannot write to standard output%s%s\n", code != 0 ? ": " : "",
                     code != 0 ? std::strerror(code) : "");
    }
    return false;
}

int ParseAndRun(CLI::App &program, int argc, char **argv, const int &exitCode) {
    int code = exitCode;
    program.failure_message(OneLineFailure);
    const std::string unknown = UnknownCommand(program, argc, argv);
    if (!unknown.empty()) {
        std::fprintf(stderr, "ppt95: %s\n", unknown.c_str());
        return kExitUsage;
    }
    try {
        program.parse(argc, argv);
        code = exitCode;
    } catch (const CLI::Success &done) {
        code = program.exit(done);
    } catch (const CLI::ParseError &error) {
        program.exit(error);
        code = kExitUsage;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "ppt95: %s\n", error.what());
        code = kExitFailed;
    }
    // Help, a trace or a listing lost on a full disk is a failure like any other;
    // a command that failed already keeps its own code (grep's is 2).
    if (!StandardOutputWritten()) return code == kExitDone || code == kExitWarnings ? kExitFailed : code;
    return code;
}

}  // namespace ppt95::cli
