#pragma once

class QSerialPort;

// Modem-control lines and hang-up of an open port, which differ by platform.

// Raises DTR on an open port. A device that has no modem-control lines (a pseudo-terminal)
// is not a failure; false only when the device refuses a line it has.
bool Raise_Port_Dtr(QSerialPort& port);

// Lowers RTS on an open port; as for DTR, a device without the line is not a failure.
bool Lower_Port_Rts(QSerialPort& port);

// True when the port's device has hung up: a USB adapter pulled, the far end of a
// pseudo-terminal closed.
bool Port_Hung_Up(QSerialPort& port);
