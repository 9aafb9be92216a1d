/*
 * Supplies the fields of a run's history row and appends the row to the open configuration's
 * record. The helpers work from the paths in the application state: they locate and hash the
 * firmware and bank files, look up the adapter, and put the exit code into words. Record_Run then
 * completes the row and stores it.
 */
#include "production/RunRecord.h"

#include <QDir>
#include <QFileInfo>

#include "image/USaveBincc.h"
#include "state/UComon.h"
#include "update/PortProblem.h"
#include "update/UpdaterCommand.h"

namespace {

// The largest file hashed: far above any firmware or bank file.
constexpr qint64 kMaxHashedBytes = 16 * 1024 * 1024;
// The slot of "No configuration is open."
constexpr int kSlotNoConfigurationOpen = 1172;

// The exit code that is reported as "differs".
constexpr int kExitDiffers = 6;

}  // namespace

QString History_File(const AppState& state) {
    return Join_Path(state.ProjectDir, QString::fromLatin1(kHistoryFileName));
}

OpResult Record_Run(const AppState& state, HistoryRow row) {
    if (state.ProjectDir.isEmpty()) {
        return OpResult::Failure_Slot(kSlotNoConfigurationOpen, {},
                                      QStringLiteral("No configuration is open."));
    }
    // The row is a copy, so the caller's own is not changed. A configuration name already in it is
    // replaced, whereas a valid time is kept.
    row.configuration = state.ProjectName;
    if (!row.when.isValid()) row.when = QDateTime::currentDateTime();
    return Append_History(History_File(state), row);
}

QString File_Sha256(const QString& path) { return File_Sha256(path, kMaxHashedBytes); }

QString Firmware_File(const AppState& state, UpdateForm form) {
    return form == UpdateForm::Serial
               ? Serial_Firmware_File(state.MasterDir)
               : QDir(state.MasterDir).filePath(QStringLiteral("Rud52836K.sim"));
}

QString Bank_File(const AppState& state, UpdateForm form) {
    return QDir(state.ProjectDir)
        .filePath(form == UpdateForm::Serial ? QStringLiteral("bin/bank.bin")
                                             : QStringLiteral("bin/bankK.bin"));
}

QString Firmware_Sha256(const AppState& state, UpdateForm form) {
    return File_Sha256(Firmware_File(state, form));
}

QString Bank_Sha256(const AppState& state, UpdateForm form) {
    return File_Sha256(Bank_File(state, form));
}

QString Compiled_Bank_Sha256(const AppState& state) {
    return Compiled_Bank_Sha256(state.ParGenFile);
}

QString Compiled_Bank_Sha256(const QString& parGenFile) {
    ImageBanks banks;
    if (!Build_Banks(banks, parGenFile).ok()) return {};
    // Just the first Bank_Length bytes of the buffer are hashed, since they are the compiled bank.
    const QByteArray bank(reinterpret_cast<const char*>(banks.Bank_Buffer.data()),
                          qsizetype(banks.Bank_Length));
    return Sha256_Hex(bank);
}

QString Adapter_Serial(const PortList& ports, const QString& port) {
    const QString wanted = port.trimmed();
    for (const PortInfo& info : ports) {
        const QString text = Port_Entry_Text(info.entry);
        // A port can be given in three ways: as the list shows it, in any case ("com3"), as a
        // /dev/ path, or by its by-id name. The last two must match exactly.
        if (text.compare(wanted, Qt::CaseInsensitive) == 0 ||
            QStringLiteral("/dev/") + info.entry == wanted ||
            (!info.byIdName.isEmpty() && info.byIdName == wanted)) {
            return info.serialNumber;
        }
    }
    return {};
}

QString Update_Options_Text(const QString& operationWords, bool backup) {
    QString text = operationWords.simplified();
    if (backup) text += QStringLiteral(" backup");
    // With no operation words the text is " backup", and trimming takes off the leading blank.
    return text.trimmed();
}

QString Exit_Result_Text(const AppState& state, std::optional<int> exitCode) {
    if (!exitCode) return state.text(kSlotResultNoEnd);
    switch (*exitCode) {
        case 0:
            return state.text(kSlotResultPassed);
        // These three codes share one result text, so the record does not tell a missing device
        // from a port that is in use or not permitted.
        case kSerialFlasherNoDevice:
        case kSerialFlasherNoPermission:
        case kSerialFlasherPortInUse:
            return state.text(kSlotResultNoDevice);
        case kExitDiffers:
            return state.text(kSlotResultDiffers);
        default:
            return state.text(kSlotResultExitCode).arg(*exitCode);
    }
}

QString Backup_Field(const AppState& state, const QString& backup) {
    // A folder of that name counts as no backup. A file is kept as a relative path such as
    // "backups/x.bin", which stays right when the project folder is moved.
    if (backup.isEmpty() || !QFileInfo(backup).isFile()) return {};
    return QDir(state.ProjectDir).relativeFilePath(backup);
}
