#include "update/UpdaterCommand.h"

#include <QDir>

namespace {

const QString kDevicePrefix = QStringLiteral("/dev/");

// A device name from the port list becomes its path under /dev; a typed absolute path
// (such as a pseudo-terminal) is used as it stands.
QString Port_Device(const QString& portShown) {
    return portShown.startsWith(QLatin1Char('/')) ? portShown : kDevicePrefix + portShown;
}

}  // namespace

ProgramArguments Serial_Flasher_Command(const QString& portShown, const QString& operationWords,
                                        const QString& masterDir, const QString& projectDir) {
    const QString firmware = QDir(masterDir).filePath(QStringLiteral("rud52836.sim"));
    const QString configuration = QDir(projectDir).filePath(QStringLiteral("bin/bank.bin"));
    return {Serial_Flasher_Argument_List(Port_Device(portShown.trimmed()), operationWords, firmware,
                                         configuration),
            QString()};
}

ProgramArguments Serial_Flasher_Read_Command(const QString& portShown, const QString& file) {
    return {{Port_Device(portShown.trimmed()), QStringLiteral("--read-project"), file,
             QStringLiteral("--close-when-done")},
            QString()};
}

QString Serial_Firmware_File(const QString& masterDir) {
    return QDir(masterDir).filePath(QStringLiteral("rud52836.sim"));
}

ProgramArguments Serial_Flasher_Firmware_Verify_Command(const QString& portShown,
                                                        const QString& masterDir) {
    return {{Port_Device(portShown.trimmed()), QStringLiteral("--verify-firmware"),
             Serial_Firmware_File(masterDir), QStringLiteral("--close-when-done")},
            QString()};
}

QString Updater_Program(const QString& appDir, const QString& name) {
    return QDir(appDir).filePath(name);
}
