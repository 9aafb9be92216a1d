#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A serial port of this computer and what the system knows of it.
struct PortInfo {
    PortInfo(QString entry = {}, QString description = {}, QString manufacturer = {},
             QString serialNumber = {}, QString byIdName = {}, bool usb = false)
        : entry(std::move(entry)),
          description(std::move(description)),
          manufacturer(std::move(manufacturer)),
          serialNumber(std::move(serialNumber)),
          byIdName(std::move(byIdName)),
          usb(usb) {}

    // The list entry: on Windows the number n of COMn, elsewhere the device name (ttyUSB0).
    QString entry;
    QString description;   // as the driver describes the port, if it does
    QString manufacturer;  // of the adapter, if known
    QString serialNumber;  // of the adapter, if known
    QString byIdName;      // the port's stable name in /dev/serial/by-id, where there is one
    bool usb = false;      // the system says the port is on USB
};
using PortList = QList<PortInfo>;

// The serial ports of this computer, as the port choices list them: on Windows the present
// ports COMn by ascending n; elsewhere the serial devices present, sorted by name with
// numbers in numeric order. An empty list when there is none.
PortList Get_Com_Ports();

// The text of a port as it is kept and given to SerialFlasher: "COM" + n on Windows, the
// device name elsewhere.
QString Port_Entry_Text(const QString& entry);

// The text the port choice shows for `port`: its entry text, then what the system knows
// of it, each part once.
QString Port_Shown_Text(const PortInfo& port);

// Whether `port` is a USB adapter: the system says so, or its name is that of a USB serial
// or modem device (ttyUSB, ttyACM).
bool Is_Usb_Adapter(const PortInfo& port);

// The index in `ports` a port choice starts on: the port whose entry text is `lastPort`,
// when present; else the first USB adapter; else the first port. -1 for no port.
int Preferred_Port(const PortList& ports, const QString& lastPort);

// Whether the port choice also takes a typed device path (a pseudo-terminal, say).
bool Port_Choice_Accepts_Typed_Path();

// Sorts device names so that numbers inside them compare by value: ttyS2 before ttyS10.
QStringList Sort_Port_Names(QStringList names);

// The name of the first entry (by name) of folder `linkDir` that is a link leading to
// `device`, or an empty text. Used with /dev/serial/by-id.
QString Link_Name_Of(const QString& linkDir, const QString& device);
