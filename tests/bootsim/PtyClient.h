#pragma once

// A minimal client of the simulator's pseudo-terminal, as a serial program would use it.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <vector>

namespace bootsim_test {

class PtyClient {
  public:
    explicit PtyClient(const QString& path) {
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0) {
            termios settings{};
            tcgetattr(fd_, &settings);
            cfmakeraw(&settings);
            tcsetattr(fd_, TCSANOW, &settings);
        }
    }
    ~PtyClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    bool send(const QByteArray& bytes) {
        return ::write(fd_, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Reads until `count` bytes have come or `timeoutMs` has passed.
    QByteArray receive(qsizetype count, int timeoutMs = 2000) {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (bytes.size() < count && timer.elapsed() < timeoutMs) {
            pollfd pfd{fd_, POLLIN, 0};
            if (poll(&pfd, 1, int(timeoutMs - timer.elapsed())) <= 0) break;
            char buffer[512];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) bytes.append(buffer, n);
        }
        return bytes;
    }

    // Like receive(); `arrivals` gets, for each byte, the ms from `since` until it was read.
    QByteArray receiveTimed(qsizetype count, const QElapsedTimer& since,
                            std::vector<qint64>* arrivals, int timeoutMs = 2000) {
        QByteArray bytes;
        QElapsedTimer timer;
        timer.start();
        while (bytes.size() < count && timer.elapsed() < timeoutMs) {
            pollfd pfd{fd_, POLLIN, 0};
            if (poll(&pfd, 1, int(timeoutMs - timer.elapsed())) <= 0) break;
            char buffer[512];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) continue;
            bytes.append(buffer, n);
            arrivals->insert(arrivals->end(), size_t(n), since.elapsed());
        }
        return bytes;
    }

    // One request, one reply of a known length.
    QByteArray exchange(const QByteArray& frame, qsizetype replyBytes, int timeoutMs = 2000) {
        return send(frame) ? receive(replyBytes, timeoutMs) : QByteArray();
    }

  private:
    int fd_ = -1;
};

}  // namespace bootsim_test
