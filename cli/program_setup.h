// What every ppt95 executable does before and around its command line: the
// libraries made ready for files read in parallel, an interrupted run
// cleaned up, and the parse with the program's exit codes.
#pragma once

#include <chrono>
#include <functional>

#include <CLI/CLI.hpp>

namespace ppt95::cli {

// What SIGINT, SIGTERM and SIGHUP do: remove the run's temporary files and
// exit with 128 + the signal's number, or what the program itself makes of
// them (the server finishes its requests first).
enum class Interruption { CleanUpAndExit, LeftToTheProgram };

// Keeps the libraries' own messages off the standard streams, registers
// libgsf's types, and sets up `interruption`. Call it first, before any
// thread starts.
void PrepareLibraries(Interruption interruption = Interruption::CleanUpAndExit);

// Blocks the signals PrepareLibraries takes on a thread of its own (those
// the process was not started ignoring), for a program run in this one's
// place, which inherits them blocked.
void BlockInterruptions();

// What the run says of itself when interrupted, after its temporaries are
// removed and before it exits (a batch: the files it finished). Called with
// the signal's number on a thread of its own; an empty function clears it.
using InterruptionReport = std::function<void(int signal)>;
void SetInterruptionReport(InterruptionReport report);

// Returns once `grace` has passed with no interruption under way; while
// one is, never returns (the interruption's thread ends the program).
void YieldToInterruption(std::chrono::milliseconds grace);

// Help and command-line width shared by the executables.
void FormatHelp(CLI::App &program);

// Parses (running the chosen command) and returns the exit code: the
// command's, 0 for --help and --version, kExitUsage for a command line it
// cannot use, kExitFailed when standard output could not be written.
int ParseAndRun(CLI::App &program, int argc, char **argv, const int &exitCode);

// Flushes standard output; false, once with a message on standard error,
// when something written to it was lost (a full disk, a closed pipe).
bool StandardOutputWritten();

}  // namespace ppt95::cli
