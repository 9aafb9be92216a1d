/*
 * Implements the channel with a master and client descriptor pair for the data and a pipe for
 * waking the waiting thread. open() sets up both, wait() polls the master and the pipe's read end
 * together, and read() and write() then move bytes on the master without blocking. A descriptor of
 * -1 means closed, which lets close() run at any stage of a partly finished open().
 */
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "PtyChannel.h"

namespace bootsim {

namespace {

// Reads errno, so it has to run before another system call can change it.
QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

bool setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Resetting the descriptor makes a second close harmless and keeps a reused number from being
// closed by mistake.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

PtyChannel::PtyChannel() = default;

PtyChannel::~PtyChannel() { close(); }

bool PtyChannel::open(QString* error) {
    close();
    auto fail = [&](const char* what) {
        // The message is built before close(), which may overwrite errno.
        if (error) *error = systemError(what);
        close();
        return false;
    };
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return fail("posix_openpt");
    if (grantpt(master_) != 0) return fail("grantpt");
    if (unlockpt(master_) != 0) return fail("unlockpt");
    const char* name = ptsname(master_);
    if (!name) return fail("ptsname");
    path_ = QString::fromLocal8Bit(name);

    clientSide_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (clientSide_ < 0) return fail("open pseudo-terminal");
    termios settings{};
    if (tcgetattr(clientSide_, &settings) != 0) return fail("tcgetattr");
    // Raw mode turns off echo, line buffering and newline translation; with echo on, the simulator
    // would receive its own replies as input.
    cfmakeraw(&settings);
    if (tcsetattr(clientSide_, TCSANOW, &settings) != 0) return fail("tcsetattr");

    int wakePipe[2];
    if (pipe(wakePipe) != 0) return fail("pipe");
    wakeRead_ = wakePipe[0];
    wakeWrite_ = wakePipe[1];
    // The client handle is absent here because it got O_CLOEXEC when opened and is not used for
    // reading or writing.
    for (int fd : {master_, wakeRead_, wakeWrite_}) {
        if (!setNonBlocking(fd) || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return fail("fcntl");
    }
    return true;
}

void PtyChannel::close() {
    closeFd(clientSide_);
    closeFd(master_);
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
    path_.clear();
}

int PtyChannel::wait(std::chrono::nanoseconds timeout, bool wantWrite) {
    pollfd fds[2] = {{master_, short(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
                     {wakeRead_, POLLIN, 0}};
    timespec limit{};
    timespec* limitPtr = nullptr;
    // Splits the time for ppoll: 1,500,000,000 ns becomes 1 s and 500,000,000 ns. A negative
    // timeout leaves the pointer null, which waits without limit.
    if (timeout.count() >= 0) {
        limit.tv_sec = time_t(timeout.count() / 1'000'000'000);
        limit.tv_nsec = long(timeout.count() % 1'000'000'000);
        limitPtr = &limit;
    }
    const int ready = ppoll(fds, 2, limitPtr, nullptr);
    if (ready < 0) {
        // An interrupting signal looks like a time-out, so a 0 can come before the full time has
        // passed.
        return errno == EINTR ? 0 : -1;
    }
    int events = 0;
    if (fds[0].revents & POLLIN) events |= Readable;
    if (fds[0].revents & POLLOUT) events |= Writable;
    if (fds[0].revents & (POLLERR | POLLNVAL)) return -1;
    if (fds[1].revents & POLLIN) {
        char drain[64];
        // Empties the pipe, so several wake() calls merge into one Woken. The loop ends because
        // the read end is non-blocking.
        while (::read(wakeRead_, drain, sizeof drain) > 0) {
        }
        events |= Woken;
    }
    return events;
}

long PtyChannel::read(char* buffer, long capacity) {
    const ssize_t n = ::read(master_, buffer, size_t(capacity));
    if (n < 0) {
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    }
    return long(n);
}

long PtyChannel::write(const char* data, long length) {
    const ssize_t n = ::write(master_, data, size_t(length));
    if (n < 0) {
        return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
    }
    return long(n);
}

void PtyChannel::wake() {
    const char byte = 1;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &byte, 1);
}

}  // namespace bootsim
