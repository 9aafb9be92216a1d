/*
 * Builds what SerialFlasher is started with. The operation words come from a table and go into a
 * Windows command line or an argument list. With_Backup and Unattended then extend a finished
 * command: the list always grows, the command line only if it has text, so an empty one stays
 * empty.
 */
#include "update/UpdaterCommand.h"

#include <QDir>
#include <array>

namespace {

// The operation words by option entry, first without and then with read-back.
struct OptionWords {
    int optionIndex;
    bool readBack;
    const char* words;
};

// Each text ends with a blank, which the Windows command line needs before the quoted firmware
// file.
constexpr std::array<OptionWords, 6> kOptionWords = {{
    {kFirmwareAndConfiguration, true, "FW FR PW PR "},
    {kFirmwareAndConfiguration, false, "FW NO PW NO "},
    {kFirmwareOnly, true, "FW FR NO NO "},
    {kFirmwareOnly, false, "FW NO NO NO "},
    {kConfigurationOnly, true, "NO NO PW PR "},
    {kConfigurationOnly, false, "NO NO PW NO "},
}};

const QString kWindowsPortPrefix = QStringLiteral("\\\\.\\");
const QString kSerialFirmware = QStringLiteral("\\rud52836.sim");
const QString kSerialConfiguration = QStringLiteral("\\bin\\Bank.bin");

}  // namespace

QString Append_Update_Options(const QString& s_opt, int optionIndex, bool readBack) {
    for (const OptionWords& entry : kOptionWords) {
        if (entry.optionIndex == optionIndex && entry.readBack == readBack) {
            return s_opt + QLatin1String(entry.words);
        }
    }
    return s_opt;
}

// Port COM3 with "FW NO PW NO " gives \\.\COM3 FW NO PW NO, then the two quoted files.
QString Windows_Serial_Command_Line(const QString& portShown, const QString& operationWords,
                                    const QString& masterDir, const QString& projectDir) {
    const QChar quote = QLatin1Char('"');
    return kWindowsPortPrefix + portShown + QLatin1Char(' ') + operationWords + quote + masterDir +
           kSerialFirmware + quote + QLatin1Char(' ') + quote + projectDir + kSerialConfiguration +
           quote;
}

// Skipping empty parts drops the piece after the last blank: "FW NO PW NO " yields four words, so
// 1 + 4 + 2 = 7 arguments.
QStringList Serial_Flasher_Argument_List(const QString& portDevice, const QString& operationWords,
                                         const QString& firmwareFile,
                                         const QString& configurationFile) {
    return QStringList{portDevice} + operationWords.split(QLatin1Char(' '), Qt::SkipEmptyParts) +
           QStringList{firmwareFile, configurationFile};
}

// Only the command line needs quotes around the path; in the list it is one argument already,
// blanks included.
ProgramArguments With_Backup(ProgramArguments command, const QString& file) {
    const QString option = QStringLiteral("--backup");
    const QString path = QDir::toNativeSeparators(file);
    command.list << option << path;
    if (!command.commandLine.isEmpty()) {
        command.commandLine +=
            QLatin1Char(' ') + option + QStringLiteral(" \"") + path + QLatin1Char('"');
    }
    return command;
}

ProgramArguments Unattended(ProgramArguments command) {
    const QString option = QStringLiteral("--close-when-done");
    command.list << option;
    if (!command.commandLine.isEmpty()) command.commandLine += QLatin1Char(' ') + option;
    return command;
}
