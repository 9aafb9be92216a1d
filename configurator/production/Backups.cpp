/*
 * Names the file a device's old configuration is saved to and tells an erased block from a filled
 * one. Free_Backup_File starts from the name Backup_File builds and tries numbered variants.
 */
#include "production/Backups.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "state/UComon.h"

QString Backup_File(const QString& projectDir, const QDateTime& when, const QString& port) {
    // Only the port's last part, and only characters any file system takes.
    QString name = QFileInfo(QString(port).replace('\\', '/')).fileName();
    for (QChar& c : name) {
        // A dot is replaced too, so "/dev/tty.A1" gives "tty_A1".
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '-' && c != '_') c = '_';
    }
    if (name.isEmpty()) name = QStringLiteral("port");
    const QString file = when.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + '_' + name + ".bin";
    return Join_Path(Join_Path(projectDir, QStringLiteral("backups")), file);
}

QString Free_Backup_File(const QString& projectDir, const QDateTime& when, const QString& port) {
    const QString first = Backup_File(projectDir, when, port);
    QString file = first;
    for (int n = 2; QFileInfo::exists(file); ++n) {
        // Built from the first name without its four characters ".bin", so the numbers do not pile
        // up: x.bin, x-2.bin, x-3.bin.
        file = first.chopped(4) + QStringLiteral("-%1.bin").arg(n);
    }
    return file;
}

bool Is_Erased_Block(const QByteArray& block) {
    if (block.isEmpty()) return true;
    const auto all = [&block](char value) {
        return std::all_of(block.begin(), block.end(), [value](char c) { return c == value; });
    };
    return all('\xFF') || all('\0');
}
