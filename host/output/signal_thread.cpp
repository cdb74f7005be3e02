#include "host/output/signal_thread.h"

#include <pthread.h>

#include <thread>

namespace ppt95::output {

bool TakeSignals(const sigset_t &signals, std::function<void(int number)> taken) {
    if (::pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return false;
    std::thread([signals, taken = std::move(taken)] {
        for (;;) {
            int number = 0;
            if (::sigwait(&signals, &number) == 0) taken(number);
        }
    }).detach();
    return true;
}

}  // namespace ppt95::output
