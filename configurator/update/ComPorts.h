#pragma once

#include <QString>
#include <QStringList>

// The serial ports of this computer, as the update dialog lists them.
// On Windows each entry is the number n of a present port COMn, ascending; elsewhere
// each entry is the name of a serial device present (ttyS0, ttyUSB0, ...), sorted by
// name with numbers in numeric order. An empty list when there is none.
QStringList Get_Com_Ports();

// The text the port choice shows for a list entry: "COM" + n on Windows, the device
// name elsewhere.
QString Port_Entry_Text(const QString& entry);

// Whether the port choice also takes a typed device path (a pseudo-terminal, say).
bool Port_Choice_Accepts_Typed_Path();

// Sorts device names so that numbers inside them compare by value: ttyS2 before ttyS10.
QStringList Sort_Port_Names(QStringList names);
