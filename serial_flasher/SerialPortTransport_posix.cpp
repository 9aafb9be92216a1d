// The serial port on POSIX systems: a QSerialPort, with the modem-control lines, the hang-up
// of the device and the driver's low-latency setting reached through its file descriptor.
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QThread>
#include <cerrno>

#include "SerialTransport.h"

namespace {

constexpr qint32 kBaudRate = 115200;

// Sets (TIOCMBIS) or clears (TIOCMBIC) one modem-control line.
bool Change_Line(QSerialPort& port, unsigned long request, int line) {
    if (::ioctl(static_cast<int>(port.handle()), request, &line) == 0) return true;
    // Pseudo-terminals and similar devices have no modem-control lines.
    return errno == ENOTTY || errno == EINVAL;
}

// True when the port's device has hung up: a USB adapter pulled, the far end of a
// pseudo-terminal closed.
bool Port_Hung_Up(QSerialPort& port) {
    if (!port.isOpen()) return false;
    pollfd watched{static_cast<int>(port.handle()), POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLNVAL)) != 0;
}

// Asks the driver to pass received bytes on at once. A USB adapter otherwise holds them for
// its latency timer (16 ms on FTDI chips by default), which every reply of the device waits
// for. Drivers without the setting (a pseudo-terminal, some adapters) refuse it; the port then
// works as before.
void Ask_For_Low_Latency(QSerialPort& port) {
    const int fd = static_cast<int>(port.handle());
    serial_struct settings{};
    if (::ioctl(fd, TIOCGSERIAL, &settings) != 0) return;
    if ((settings.flags & ASYNC_LOW_LATENCY) != 0) return;
    settings.flags |= ASYNC_LOW_LATENCY;
    [[maybe_unused]] const int refused = ::ioctl(fd, TIOCSSERIAL, &settings);
}

// What the system knows of a device that could not be opened.
PortOpenCause Cause_For(const QString& device, QSerialPort::SerialPortError error) {
    const bool exists = QFileInfo::exists(device);
    const bool permitted = ::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0;
    return Open_Cause(static_cast<int>(error), exists, permitted);
}

// The port is created with the object, so the object must be created on the thread that uses
// it. Reads never block: waiting bytes are pulled from the driver on demand.
class SerialPortTransport final : public SerialTransport {
  public:
    bool Open(const QString& device) override {
        port_.setPortName(device);
        port_.setBaudRate(kBaudRate);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite)) {
            failure_ = Cause_For(device, port_.error());
            return false;
        }
        failure_ = PortOpenCause::None;
        Ask_For_Low_Latency(port_);
        return true;
    }

    PortOpenCause Open_Failure() const override { return failure_; }

    bool Raise_Dtr() override { return Change_Line(port_, TIOCMBIS, TIOCM_DTR); }

    // The driver raises RTS (with DTR) when the port opens.
    bool Lower_Rts() override { return Change_Line(port_, TIOCMBIC, TIOCM_RTS); }

    void Purge() override {
        if (port_.isOpen()) port_.clear(QSerialPort::AllDirections);
    }

    qint64 Bytes_Waiting() override {
        Pull_Waiting_Bytes();
        return port_.bytesAvailable();
    }

    QByteArray Read_All() override {
        Pull_Waiting_Bytes();
        return port_.readAll();
    }

    void Write(const QByteArray& data, int timeoutMs) override {
        if (!port_.isOpen()) return;
        port_.write(data);
        port_.waitForBytesWritten(timeoutMs);
    }

    bool Wait_For_More(int timeoutMs) override {
        const qint64 before = port_.bytesAvailable();
        QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
        while (!deadline.hasExpired()) {
            const int remaining = static_cast<int>(deadline.remainingTime());
            if (!port_.isOpen() || !port_.waitForReadyRead(remaining)) {
                // Time-out, or a port that cannot be read: let the rest of the time pass
                // rather than return early and make the caller spin.
                if (!deadline.hasExpired())
                    QThread::msleep(static_cast<unsigned long>(deadline.remainingTime()));
                break;
            }
            if (port_.bytesAvailable() > before) return true;
        }
        return port_.bytesAvailable() > before;
    }

    bool Gone() override {
        return port_.error() == QSerialPort::ResourceError || Port_Hung_Up(port_);
    }

  private:
    void Pull_Waiting_Bytes() {
        // A zero wait moves whatever the driver holds into the port's buffer without blocking.
        if (port_.isOpen()) port_.waitForReadyRead(0);
    }

    QSerialPort port_;
    PortOpenCause failure_ = PortOpenCause::Other;
};

}  // namespace

PortOpenCause Open_Cause(int systemError, bool exists, bool permitted) {
    if (!exists) return PortOpenCause::NoSuchPort;
    switch (static_cast<QSerialPort::SerialPortError>(systemError)) {
        case QSerialPort::DeviceNotFoundError:
            return PortOpenCause::NoSuchPort;
        // QSerialPort says PermissionError for a device the user may not open, and also for
        // one that is locked by another program or opened exclusively (EBUSY).
        case QSerialPort::PermissionError:
            return permitted ? PortOpenCause::InUse : PortOpenCause::NoPermission;
        case QSerialPort::OpenError:
            return PortOpenCause::InUse;
        default:
            return permitted ? PortOpenCause::Other : PortOpenCause::NoPermission;
    }
}

std::unique_ptr<SerialTransport> Make_Serial_Port_Transport() {
    return std::make_unique<SerialPortTransport>();
}
