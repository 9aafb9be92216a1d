#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "support/SmallFileSystem.h"

namespace {

const QString kFillName = QStringLiteral(".fill");
constexpr qint64 kFillChunk = 4096;

QByteArray Size_Option(qint64 bytes) { return "size=" + QByteArray::number(bytes) + ",mode=0755"; }

// Writes `chunk` bytes at a time, then ever fewer, until not one more byte goes in (or, should
// the size not hold, `limit` bytes are written).
void Write_Until_Full(QFile& file, qint64 limit) {
    const QByteArray block(kFillChunk, 'F');
    for (qint64 chunk = kFillChunk, written = 0; chunk > 0 && written < limit;) {
        const qint64 count = file.write(block.constData(), chunk);
        if (count > 0) written += count;
        if (count != chunk) chunk /= 2;
    }
}

}  // namespace

SmallFileSystem::SmallFileSystem(qint64 bytes) : bytes_(bytes) {
    if (::geteuid() != 0) {
        skipReason_ = QStringLiteral("skipped: mounting a small tmpfs needs root");
        return;
    }
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/small-fs-XXXXXX"));
    if (!folder.isValid()) {
        skipReason_ = QStringLiteral("skipped: no folder to mount on: ") + folder.errorString();
        return;
    }
    const QByteArray target = QFile::encodeName(folder.path());
    if (::mount("tmpfs", target.constData(), "tmpfs", 0, Size_Option(bytes).constData()) != 0) {
        skipReason_ = QStringLiteral("skipped: the system refused to mount a tmpfs: ") +
                      QString::fromLocal8Bit(std::strerror(errno));
        return;  // `folder` goes with its object
    }
    folder.setAutoRemove(false);
    folder_ = folder.path();
}

SmallFileSystem::~SmallFileSystem() {
    if (folder_.isEmpty()) return;
    const QByteArray target = QFile::encodeName(folder_);
    // A file still open on it must not keep the mount: then it is detached at once and goes
    // when the file is closed.
    if (::umount2(target.constData(), 0) != 0) ::umount2(target.constData(), MNT_DETACH);
    ::rmdir(target.constData());
}

QString SmallFileSystem::path() const { return QDir::toNativeSeparators(folder_); }

QString SmallFileSystem::file(const QString& name) const {
    return QDir::toNativeSeparators(folder_ + u'/' + name);
}

bool SmallFileSystem::Fill() {
    if (!usable()) return false;
    QFile fill(folder_ + u'/' + kFillName);
    if (!fill.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    Write_Until_Full(fill, 2 * bytes_);
    // Full when even a new file cannot take a byte.
    QFile probe(folder_ + QStringLiteral("/.probe"));
    const bool full =
        probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && probe.write("x", 1) != 1;
    probe.remove();
    return full;
}

void SmallFileSystem::Unfill() {
    if (usable()) QFile::remove(folder_ + u'/' + kFillName);
}

bool SmallFileSystem::Make_Read_Only() {
    if (!usable()) return false;
    const QByteArray target = QFile::encodeName(folder_);
    return ::mount("tmpfs", target.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
