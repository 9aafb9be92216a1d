#include <poll.h>
#include <sys/ioctl.h>
#include <QSerialPort>
#include <cerrno>

#include "PortLines.h"

namespace {

// Sets (TIOCMBIS) or clears (TIOCMBIC) one modem-control line.
bool Change_Line(QSerialPort& port, unsigned long request, int line) {
    if (::ioctl(static_cast<int>(port.handle()), request, &line) == 0) return true;
    // Pseudo-terminals and similar devices have no modem-control lines.
    return errno == ENOTTY || errno == EINVAL;
}

}  // namespace

bool Raise_Port_Dtr(QSerialPort& port) { return Change_Line(port, TIOCMBIS, TIOCM_DTR); }

// The driver raises RTS (with DTR) when the port opens.
bool Lower_Port_Rts(QSerialPort& port) { return Change_Line(port, TIOCMBIC, TIOCM_RTS); }

bool Port_Hung_Up(QSerialPort& port) {
    if (!port.isOpen()) return false;
    pollfd watched{static_cast<int>(port.handle()), POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLNVAL)) != 0;
}
