// Console events arrive on a thread of their own; the request is queued to the event loop.
#include <windows.h>

#include <QMetaObject>
#include <atomic>

#include "common/Interruption.h"

namespace {

// The system ends the program about 5 s after a console close; the cleanup gets most of that.
constexpr DWORD kCloseCleanupMs = 4000;

std::atomic<QObject*> target{nullptr};
std::function<void()> request;  // set once, before the handler is installed
HANDLE handled = nullptr;

BOOL WINAPI On_Console_Event(DWORD type) {
    QObject* context = target.load();
    // Once the run has let go, the system's own handling ends the program.
    if (context == nullptr) return FALSE;
    QMetaObject::invokeMethod(context, request, Qt::QueuedConnection);
    // After a close, log-off or shut-down the program is ended once this returns.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) {
        WaitForSingleObject(handled, kCloseCleanupMs);
    }
    return TRUE;
}

}  // namespace

bool Watch_For_Interruption(QObject* context, std::function<void()> onRequest) {
    handled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (handled == nullptr) return false;
    request = std::move(onRequest);
    target.store(context);
    return SetConsoleCtrlHandler(On_Console_Event, TRUE) != FALSE;
}

void Interruption_Handled() {
    target.store(nullptr);
    if (handled != nullptr) SetEvent(handled);
}

// A write to a pipe whose reader has gone fails here without ending the program.
void Survive_Closed_Output() {}
