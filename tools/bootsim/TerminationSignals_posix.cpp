/*
 * Blocks the three termination signals and later collects them with sigwait() from the same set,
 * so one that arrives between the two calls stays pending instead of ending the process.
 */
#include <pthread.h>
#include <signal.h>

#include "TerminationSignals.h"

namespace bootsim {

namespace {

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

bool blockTerminationSignals() {
    const sigset_t set = terminationSet();
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

int waitForTerminationSignal() {
    const sigset_t set = terminationSet();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    return signal;
}

}  // namespace bootsim
