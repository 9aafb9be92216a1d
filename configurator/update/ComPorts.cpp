#include "update/ComPorts.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// A name split into its text and the decimal number it ends with (-1 for none).
struct NameKey {
    QString stem;
    qlonglong number;
};

NameKey Key_Of(const QString& name) {
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit()) --digits;
    bool ok = false;
    const qlonglong number = name.mid(digits).toLongLong(&ok);
    return {name.left(digits), ok ? number : -1};
}

const QString kUsbDeviceStems[] = {QStringLiteral("ttyUSB"), QStringLiteral("ttyACM")};

}  // namespace

QStringList Sort_Port_Names(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const NameKey keyA = Key_Of(a);
        const NameKey keyB = Key_Of(b);
        if (keyA.stem != keyB.stem) return keyA.stem < keyB.stem;
        if (keyA.number != keyB.number) return keyA.number < keyB.number;
        return a < b;
    });
    return names;
}

QString Port_Shown_Text(const PortInfo& port) {
    const QString name = Port_Entry_Text(port.entry);
    QStringList known;
    for (const QString& part :
         {port.description, port.manufacturer, port.serialNumber, port.byIdName}) {
        const QString text = part.simplified();
        if (!text.isEmpty() && text != name && !known.contains(text)) known << text;
    }
    if (known.isEmpty()) return name;
    return name + QStringLiteral(" \u2013 ") + known.join(QStringLiteral(", "));
}

bool Is_Usb_Adapter(const PortInfo& port) {
    if (port.usb) return true;
    return std::any_of(std::begin(kUsbDeviceStems), std::end(kUsbDeviceStems),
                       [&port](const QString& stem) { return Key_Of(port.entry).stem == stem; });
}

int Preferred_Port(const PortList& ports, const QString& lastPort) {
    if (!lastPort.isEmpty()) {
        for (qsizetype i = 0; i < ports.size(); ++i) {
            if (Port_Entry_Text(ports[i].entry) == lastPort) return int(i);
        }
    }
    for (qsizetype i = 0; i < ports.size(); ++i) {
        if (Is_Usb_Adapter(ports[i])) return int(i);
    }
    return ports.isEmpty() ? -1 : 0;
}

QString Link_Name_Of(const QString& linkDir, const QString& device) {
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty()) return QString();
    const QFileInfoList links =
        QDir(linkDir).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        if (link.isSymLink() && link.canonicalFilePath() == target) return link.fileName();
    }
    return QString();
}
