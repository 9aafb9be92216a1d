/*
 * Moves the simulated memory between RAM and an image file of exactly kImageSize bytes: loading
 * checks the file before memory is touched, and saving leaves the replacement of the old file to
 * the atomic writer.
 */
#include "MemoryFile.h"

#include <QFile>

#include "common/AtomicFile.h"

namespace bootsim {

bool loadMemoryFile(const QString& path, BootMemory& memory, QString* error) {
    QFile file(path);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() != qint64(kImageSize)) {
        // Refused rather than overwritten later: it is not one of our images.
        if (error) {
            *error = QStringLiteral("%1 is not a memory image: %2 bytes, expected %3")
                         .arg(path)
                         .arg(file.size())
                         .arg(kImageSize);
        }
        return false;
    }
    // readAll() has no error result of its own, so a read that breaks off shows only in the bytes
    // it returns. Whether the load succeeded therefore rests on setImage() accepting them.
    const QByteArray image = file.readAll();
    if (!memory.setImage(image)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool saveMemoryFile(const QString& path, const QByteArray& image, QString* error) {
    const OpResult written = Write_File_Atomically(path, image);
    if (!written.ok() && error) *error = written.Error_Text();
    return written.ok();
}

}  // namespace bootsim
