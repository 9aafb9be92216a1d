#include <windows.h>

#include <QMetaObject>
#include <QPointer>
#include <mutex>

#include "cli/StopSignals.h"

namespace {

std::mutex watchLock;
QPointer<QObject> watchContext;
std::function<void()> watchRequest;

// Runs on a thread of the system's own: the request is queued to the context's thread.
BOOL WINAPI On_Console_Event(DWORD) {
    std::lock_guard<std::mutex> guard(watchLock);
    if (!watchContext) return FALSE;
    QMetaObject::invokeMethod(watchContext.data(), watchRequest, Qt::QueuedConnection);
    return TRUE;
}

}  // namespace

bool Watch_For_Stop(QObject* context, std::function<void()> onRequest) {
    {
        std::lock_guard<std::mutex> guard(watchLock);
        watchContext = context;
        watchRequest = std::move(onRequest);
    }
    return SetConsoleCtrlHandler(On_Console_Event, TRUE) != 0;
}
