// Termination signals reach the event loop through a pipe: the signal handler only writes a
// byte, which is all a handler may safely do.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>

#include "common/Interruption.h"

namespace {

int wakePipe[2] = {-1, -1};

// The signals that end a run, and whether one that is ignored when the program starts stays
// ignored: `nohup` ignores SIGHUP, a script's background job SIGINT, so that the program
// outlives its terminal or the script's Ctrl+C. SIGTERM is how tools ask a program to end.
struct Watched {
    int signal;
    bool keepIgnored;
};
constexpr Watched kWatched[] = {
    {SIGTERM, false},
    {SIGINT, true},
    {SIGHUP, true},
};

bool Ignored_Now(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void On_Signal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

bool Watch_For_Interruption(QObject* context, std::function<void()> onRequest) {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto* notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [onRequest = std::move(onRequest)] {
                         char bytes[16];
                         while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
                         }
                         onRequest();
                     });
    struct sigaction action {};
    action.sa_handler = On_Signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const Watched& watched : kWatched) {
        if (watched.keepIgnored && Ignored_Now(watched.signal)) continue;
        if (::sigaction(watched.signal, &action, nullptr) != 0) return false;
    }
    return true;
}

void Interruption_Handled() {}

void Survive_Closed_Output() {
    // A write to a pipe whose reader has gone (`| head -1`) then fails with EPIPE instead.
    ::signal(SIGPIPE, SIG_IGN);
}
