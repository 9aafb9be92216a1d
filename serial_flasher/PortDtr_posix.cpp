#include "PortDtr.h"

#include <sys/ioctl.h>
#include <QSerialPort>
#include <cerrno>

bool Raise_Port_Dtr(QSerialPort& port) {
    int lines = TIOCM_DTR;
    if (::ioctl(static_cast<int>(port.handle()), TIOCMBIS, &lines) == 0) return true;
    // Pseudo-terminals and similar devices have no modem-control lines to raise.
    return errno == ENOTTY || errno == EINVAL;
}
