// The program's exit codes: the worst result among the files decides.
#pragma once

#include "host/output/signal_thread.h"

namespace ppt95::cli {

inline constexpr int kExitDone = 0;          // every file done
inline constexpr int kExitFailed = 1;        // at least one file failed (the others were still read)
inline constexpr int kExitUsage = 2;         // the command line is wrong; nothing was read
inline constexpr int kExitWarnings = 3;      // every file done, some with warnings
inline constexpr int kExitBySignal = output::kExitBySignal;  // plus the signal's number: the run was interrupted

// For --help and the manual page.
inline constexpr const char *kExitCodesHelp =
    "Exit status:\n"
    "  0      every file done\n"
    "  1      at least one file failed (its reason is on standard error; the other files were read)\n"
    "  2      the command line is wrong; nothing was read\n"
    "  3      every file done, some with warnings (damaged slides, unreadable pictures,\n"
    "         unconverted characters, slides asked for that are not there, what could not be drawn)\n"
    "  128+N  interrupted by signal N (130: SIGINT, 143: SIGTERM, 129: SIGHUP); the files being\n"
    "         written are removed, and those finished are reported";

// ppt95 serve serves until stopped, so its statuses are of the server, not of files.
inline constexpr const char *kServeExitCodesHelp =
    "Exit status:\n"
    "  0      stopped by SIGTERM or SIGINT after answering every request it had accepted\n"
    "  1      it could not start (the address cannot be listened on, the workers cannot start)\n"
    "  2      the command line is wrong\n"
    "  128+N  ended at once by a second signal N (143: SIGTERM, 130: SIGINT)";

}  // namespace ppt95::cli
