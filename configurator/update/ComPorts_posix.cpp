/*
 * Lists the serial ports Qt reports, sorted by Sort_Port_Names, with the plain device name as
 * entry and shown text.
 */
#include <QSerialPortInfo>

#include "update/ComPorts.h"

QStringList Get_Com_Ports() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        names << port.portName();
    }
    return Sort_Port_Names(names);
}

QString Port_Entry_Text(const QString& entry) { return entry; }

bool Port_Choice_Accepts_Typed_Path() { return true; }
