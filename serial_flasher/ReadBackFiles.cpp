#include "ReadBackFiles.h"

#include <QDir>
#include <QFile>

namespace {
constexpr qint64 kCompareChunk = 200;  // bytes compared per read
constexpr char kReadBackSuffix[] = ".b79";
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
