#pragma once

#include <QObject>
#include <functional>

// Requests from outside to end the program: SIGTERM, SIGINT and SIGHUP on POSIX systems (a
// SIGINT or SIGHUP that was ignored when the program started, as under `nohup`, stays ignored);
// Ctrl+C, Ctrl+Break, closing the console, logging off and shutting down on Windows. Such a
// request ends a run as closing the window does, so that what the run made (a read-back, a
// partial read) is removed before the program ends.

// From now on, a request calls `onRequest` on the event loop of `context`'s thread. Call once
// in a run, before the event loop runs; false when the requests cannot be watched.
bool Watch_For_Interruption(QObject* context, std::function<void()> onRequest);

// The program has finished its cleanup after a request. On Windows the system ends a program
// whose console was closed as soon as the request has been answered, so the answer waits
// for this (a few seconds at most). From then on no request reaches the context, which may
// then go; a further request ends the program as the system would.
void Interruption_Handled();

// From now on, standard output or standard error closed by its reader (a pipe into
// `head -1`) makes writes to it fail; it never ends the program. Call first.
void Survive_Closed_Output();
