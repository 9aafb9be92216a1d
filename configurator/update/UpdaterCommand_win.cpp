#include "update/UpdaterCommand.h"

#include <QDir>

ProgramArguments Serial_Flasher_Command(const QString& portShown, const QString& operationWords,
                                        const QString& masterDir, const QString& projectDir) {
    return {Serial_Flasher_Argument_List(QStringLiteral("\\\\.\\") + portShown, operationWords,
                                         masterDir + QStringLiteral("\\rud52836.sim"),
                                         projectDir + QStringLiteral("\\bin\\Bank.bin")),
            Windows_Serial_Command_Line(portShown, operationWords, masterDir, projectDir)};
}

ProgramArguments Serial_Flasher_Read_Command(const QString& portShown, const QString& file) {
    const QString port = QStringLiteral("\\\\.\\") + portShown.trimmed();
    // Converted once so that the list and the quoted text carry the same backslash spelling of the
    // path.
    const QString path = QDir::toNativeSeparators(file);
    const QString options[] = {QStringLiteral("--read-project"),
                               QStringLiteral("--close-when-done")};
    // The text needs quotes to keep a path with blanks together as one argument; the list already
    // holds it as one item.
    return {{port, options[0], path, options[1]},
            port + QLatin1Char(' ') + options[0] + QStringLiteral(" \"") + path +
                QStringLiteral("\" ") + options[1]};
}

QString Serial_Firmware_File(const QString& masterDir) {
    return masterDir + QStringLiteral("\\rud52836.sim");
}

ProgramArguments Serial_Flasher_Firmware_Verify_Command(const QString& portShown,
                                                        const QString& masterDir) {
    const QString port = QStringLiteral("\\\\.\\") + portShown.trimmed();
    const QString path = QDir::toNativeSeparators(Serial_Firmware_File(masterDir));
    const QString options[] = {QStringLiteral("--verify-firmware"),
                               QStringLiteral("--close-when-done")};
    return {{port, options[0], path, options[1]},
            port + QLatin1Char(' ') + options[0] + QStringLiteral(" \"") + path +
                QStringLiteral("\" ") + options[1]};
}

QString Updater_Program(const QString& appDir, const QString& name) {
    return appDir + QLatin1Char('\\') + name + QStringLiteral(".exe");
}
