#pragma once

namespace bootsim {

// Holds back the termination signals (SIGTERM, SIGINT, SIGHUP) in this thread and in every
// thread started after it, so that waitForTerminationSignal() can take them.
bool blockTerminationSignals();

// Waits until a termination signal arrives; returns its number.
int waitForTerminationSignal();

}  // namespace bootsim
