/*
 * Raises DTR through Qt's serial port class and returns its result.
 */
#include "PortDtr.h"

#include <QSerialPort>

bool Raise_Port_Dtr(QSerialPort& port) { return port.setDataTerminalReady(true); }
