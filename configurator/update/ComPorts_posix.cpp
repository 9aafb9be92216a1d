#include <QSerialPortInfo>

#include "update/ComPorts.h"

namespace {

const QString kByIdDir = QStringLiteral("/dev/serial/by-id");

}  // namespace

PortList Get_Com_Ports() {
    QList<QSerialPortInfo> found = QSerialPortInfo::availablePorts();
    QStringList names;
    for (const QSerialPortInfo& port : found) names << port.portName();
    PortList ports;
    for (const QString& name : Sort_Port_Names(names)) {
        for (const QSerialPortInfo& port : found) {
            if (port.portName() != name) continue;
            ports.append({name, port.description(), port.manufacturer(), port.serialNumber(),
                          Link_Name_Of(kByIdDir, port.systemLocation()),
                          port.hasVendorIdentifier()});
            break;
        }
    }
    return ports;
}

QString Port_Entry_Text(const QString& entry) { return entry; }

bool Port_Choice_Accepts_Typed_Path() { return true; }
