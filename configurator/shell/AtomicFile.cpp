/*
 * Replaces a file's contents through QSaveFile, so the old file stays until commit() succeeds; an
 * empty result means success, other text is the error.
 */
#include "shell/AtomicFile.h"

#include <QDir>
#include <QSaveFile>

QString Write_File_Atomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Cannot write the file %1: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    if (file.write(data) != data.size() || !file.commit()) {
        // Read before cancelWriting(), which puts its own message into errorString().
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot write the file %1: %2")
            .arg(QDir::toNativeSeparators(path), reason);
    }
    return QString();
}
