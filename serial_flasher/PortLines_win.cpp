#include <QSerialPort>

#include "PortLines.h"

bool Raise_Port_Dtr(QSerialPort& port) { return port.setDataTerminalReady(true); }

bool Lower_Port_Rts(QSerialPort& port) { return port.setRequestToSend(false); }

// A removed device shows as a resource error of the port, which the transport checks itself.
bool Port_Hung_Up(QSerialPort&) { return false; }
