#include "ReadBackFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
constexpr qint64 kCompareChunk = 200;  // bytes compared per read
constexpr char kReadBackSuffix[] = ".b79";
constexpr int kNameAttempts = 1000;  // one second's worth of millisecond stamps
}  // namespace

QString Date_Stamp(const QDateTime& when) {
    const QDate date = when.date();
    const QTime time = when.time();
    QString stamp;
    for (int part : {date.year(), date.month(), date.day(), time.hour(), time.minute(),
                     time.second(), time.msec()}) {
        stamp += QString::number(part);
    }
    return stamp;
}

QString Firmware_ReadBack_Name(const QString& firmwareFile, const QDateTime& when) {
    // The folder part ends at the last separator; the platform's separators are normalised
    // only for finding it, the name keeps its own spelling.
    const int lastSeparator = QDir::fromNativeSeparators(firmwareFile).lastIndexOf('/');
    return firmwareFile.left(lastSeparator + 1) + "USB" + Date_Stamp(when) + kReadBackSuffix;
}

QString Project_ReadBack_Name(const QString& projectFile, const QDateTime& when) {
    return projectFile + "ParGen_" + Date_Stamp(when) + kReadBackSuffix;
}

QString Create_ReadBack_File(const QString& source, ReadBackNamer nameFor, const QDateTime& when) {
    for (int step = 0; step < kNameAttempts; ++step) {
        const QString name = nameFor(source, when.addMSecs(step));
        QFile file(name);
        // NewOnly: the system creates the file only if no file of that name exists, so two
        // updates can never share a read-back.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
        if (!QFileInfo::exists(name)) break;  // refused for another reason: the folder
    }
    return QString();
}

namespace {

bool Same_Contents(QFile& source, QFile& readBack) {
    qint64 left = source.size();
    while (left > 0) {
        const QByteArray expected = source.read(std::min(left, kCompareChunk));
        if (expected.isEmpty()) return false;
        const QByteArray actual = readBack.read(expected.size());
        if (actual != expected) return false;  // also a read-back that ends too soon
        left -= expected.size();
    }
    return true;
}

}  // namespace

bool Compare_Files(const QString& source, const QString& readBack) {
    bool equal = false;
    {
        QFile sourceFile(source);
        QFile readBackFile(readBack);
        if (sourceFile.open(QIODevice::ReadOnly) && readBackFile.open(QIODevice::ReadOnly)) {
            equal = Same_Contents(sourceFile, readBackFile);
        }
    }
    QFile::remove(readBack);
    return equal;
}

QString Create_Partial_File(const QString& target) {
    QTemporaryFile file(target + ".XXXXXX.part");
    file.setAutoRemove(false);
    if (!file.open()) return QString();
    return file.fileName();
}

QByteArray Read_Whole_File(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
