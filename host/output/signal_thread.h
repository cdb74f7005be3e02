// Signals taken by a thread of their own, where ordinary code may run (the
// folders an interrupted run leaves are trees; a signal handler could only
// unlink): the command's interruptions, the server's stop and a worker
// process's end.
#pragma once

#include <signal.h>

#include <functional>

namespace ppt95::output {

// A program that a signal ended exits with this plus the signal's number.
inline constexpr int kExitBySignal = 128;

// Blocks `signals` in the calling thread, and so in every thread it starts
// from then on, and starts the thread that takes them: `taken` runs there
// with the number of each, one after the other, as they come. False when
// they cannot be blocked (then nothing takes them).
bool TakeSignals(const sigset_t &signals, std::function<void(int number)> taken);

}  // namespace ppt95::output
