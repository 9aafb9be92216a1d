#pragma once

#include <QObject>
#include <functional>

// A request to stop from outside (SIGTERM, SIGINT, SIGHUP; on Windows Ctrl+C, Ctrl+Break or
// the console closing) reaches `onRequest` in the event loop of `context`'s thread, so that
// running updates are ended in order and their records written instead of the program
// vanishing. A signal ignored at the start (nohup, a script's background job) stays ignored.
// False when the watch could not be set up.
bool Watch_For_Stop(QObject* context, std::function<void()> onRequest);
