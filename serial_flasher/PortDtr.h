#pragma once

class QSerialPort;

// Raises DTR on an open port. A device that has no modem-control lines (a pseudo-terminal)
// is not a failure; false only when the device refuses a line it has.
bool Raise_Port_Dtr(QSerialPort& port);
