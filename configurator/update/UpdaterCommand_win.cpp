#include "update/UpdaterCommand.h"

ProgramArguments Serial_Flasher_Command(const QString& portShown, const QString& operationWords,
                                        const QString& masterDir, const QString& projectDir) {
    return {Serial_Flasher_Argument_List(QStringLiteral("\\\\.\\") + portShown, operationWords,
                                         masterDir + QStringLiteral("\\rud52836.sim"),
                                         projectDir + QStringLiteral("\\bin\\Bank.bin")),
            Windows_Serial_Command_Line(portShown, operationWords, masterDir, projectDir)};
}

QString Updater_Program(const QString& appDir, const QString& name) {
    return appDir + QLatin1Char('\\') + name + QStringLiteral(".exe");
}
