/*
 * Replaces a file through QSaveFile and turns a failure into an OpResult that carries an English
 * message and language slots. The QSaveFile holds the state between the two halves: Write_Beside
 * must succeed on it before Put_In_Place gets it. Failures start from Cannot_Write_Failure, and
 * the reason's own slot is attached to its result afterwards.
 */
#include "common/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include "common/WriteProblem.h"

namespace {

OpResult Problem_Failure(const QString& path, WriteProblem problem, const QString& systemText) {
    // Only Other hands on the system's words; a named problem passes no arguments.
    const QStringList shown =
        problem == WriteProblem::Other ? QStringList{systemText} : QStringList();
    return Cannot_Write_Failure(path, Write_Problem_English(problem, systemText))
        .With_Argument_Slot(kCannotWriteReasonArgument, Write_Problem_Slot(problem), shown);
}

// Why `file` failed. QSaveFile refuses an existing file that is not writable with a text of
// its own, without the system's reason; the file system tells that one.
OpResult Failure_Of(const QSaveFile& file) {
    const QString text = file.errorString();
    WriteProblem problem = Write_Problem_Of(text);
    const QFileInfo target(file.fileName());
    // A target that does not exist also counts as not writable, so without exists() a new file's
    // failure could be reported as denied permission.
    if (problem == WriteProblem::Other && target.exists() && !target.isWritable()) {
        problem = QStorageInfo(target.absolutePath()).isReadOnly()
                      ? WriteProblem::ReadOnlyFileSystem
                      : WriteProblem::PermissionDenied;
    }
    return Problem_Failure(file.fileName(), problem, text);
}

OpResult Cancelled(QSaveFile& file) {
    // Read first, because cancelWriting() sets an error text of its own.
    const OpResult failure = Failure_Of(file);
    file.cancelWriting();
    return failure;
}

}  // namespace

QString Cannot_Write_Message(const QString& path, const QString& reason) {
    // Both values go in with one arg() call, so a %2 inside the path, as in a%2.txt, is not taken
    // for the reason's place.
    return QStringLiteral("Cannot write the file %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

OpResult Cannot_Write_Failure(const QString& path, const QString& reason) {
    return OpResult::Failure_Slot(kSlotCannotWrite, {QDir::toNativeSeparators(path), reason},
                                  Cannot_Write_Message(path, reason));
}

OpResult System_Write_Failure(const QString& path, const QString& systemText) {
    return Problem_Failure(path, Write_Problem_Of(systemText), systemText);
}

OpResult Folder_Not_Made_Failure(const QString& path, const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    return Cannot_Write_Failure(path, QStringLiteral("the folder %1 cannot be created").arg(shown))
        .With_Argument_Slot(kCannotWriteReasonArgument, kSlotFolderNotMade, {shown});
}

OpResult Write_Beside(QSaveFile& file, const QByteArray& data) {
    // Unbuffered, every write reaches the system at once and its failure is seen here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return Failure_Of(file);
    }
    // A short write sets no error; the next write of the rest tells why it stopped.
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 count = file.write(data.constData() + written, data.size() - written);
        // Zero counts as failure too, or the loop might never end. Of 10 bytes with 6 taken, the
        // next pass offers 4 from offset 6.
        if (count <= 0) return Cancelled(file);
        written += count;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) return Cancelled(file);
    return OpResult::Success();
}

OpResult Put_In_Place(QSaveFile& file) {
    if (file.error() != QFileDevice::NoError) return Cancelled(file);
    // A failed commit() has already discarded the temporary file, so nothing is left to cancel.
    if (!file.commit()) return Failure_Of(file);
    return OpResult::Success();
}

OpResult Write_File_Atomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (OpResult written = Write_Beside(file, data); !written.ok()) return written;
    return Put_In_Place(file);
}
