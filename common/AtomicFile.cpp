/*
 * Replaces files whole through QSaveFile and words the failures, so that open, write and commit
 * errors reach the caller in one form.
 */
#include "common/AtomicFile.h"

#include <QDir>
#include <QSaveFile>

QString Cannot_Write_Message(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot write the file %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

OpResult Cannot_Write_Failure(const QString& path, const QString& reason) {
    return OpResult::Failure_Slot(kSlotCannotWrite, {QDir::toNativeSeparators(path), reason},
                                  Cannot_Write_Message(path, reason));
}

OpResult Write_File_Atomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Cannot_Write_Failure(path, file.errorString());
    }
    if (file.write(data) != data.size() || !file.commit()) {
        // The reason is read before cancelWriting(), which sets an error text of its own and would
        // hide why the write or commit failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        return Cannot_Write_Failure(path, reason);
    }
    return OpResult::Success();
}
