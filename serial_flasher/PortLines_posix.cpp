#include <poll.h>
#include <sys/ioctl.h>
#include <QSerialPort>
#include <cerrno>

#include "PortLines.h"

bool Raise_Port_Dtr(QSerialPort& port) {
    int lines = TIOCM_DTR;
    if (::ioctl(static_cast<int>(port.handle()), TIOCMBIS, &lines) == 0) return true;
    // Pseudo-terminals and similar devices have no modem-control lines to raise.
    return errno == ENOTTY || errno == EINVAL;
}

bool Port_Hung_Up(QSerialPort& port) {
    if (!port.isOpen()) return false;
    pollfd watched{static_cast<int>(port.handle()), POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLNVAL)) != 0;
}
