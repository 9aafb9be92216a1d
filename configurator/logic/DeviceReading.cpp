/*
 * Has SerialFlasher, run through the caller's starter, write the device's block to a temporary
 * file, and loads that file into `bytes`. The exit code is judged before the file is looked at, so
 * a port problem wins over any data.
 */
#include "logic/DeviceReading.h"

#include <QFile>
#include <QTemporaryDir>

#include "logic/ReadConfiguration.h"
#include "state/UComon.h"
#include "update/PortProblem.h"

namespace {

const QString kReadFileName = QStringLiteral("device.bin");

}  // namespace

OpResult Read_Device_Block(const AppState& state, const QString& portShown,
                           const ProgramStarter& start, QByteArray& bytes,
                           std::optional<int>* exitCodeOut) {
    bytes.clear();
    if (exitCodeOut) exitCodeOut->reset();
    // SerialFlasher writes the block into a folder of its own, removed afterwards.
    QTemporaryDir folder;
    if (!folder.isValid()) return OpResult::Failure(folder.errorString());
    const QString file = folder.filePath(kReadFileName);
    std::optional<int> exitCode;
    // Calling an empty std::function throws; without a starter the exit code simply stays unset.
    if (start) {
        exitCode = start(Updater_Program(state.AppDir, QStringLiteral("SerialFlasher")),
                         Serial_Flasher_Read_Command(portShown, file), 0)
                       .exitCode;
    }
    if (exitCodeOut) *exitCodeOut = exitCode;
    if (OpResult portProblem = Port_Problem(exitCode, portShown, Port_Facts(portShown));
        !portProblem.ok())
        return portProblem;
    // A missing or unreadable file still counts as success, so callers must check `bytes` for
    // emptiness.
    if (QFile::exists(file) && !Read_Image_File(state, file, bytes).ok()) bytes.clear();
    return OpResult::Success();
}
