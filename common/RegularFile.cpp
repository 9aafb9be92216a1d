/*
 * Reads a file into memory after checking what its path names and how large it is. A check that
 * fails ends the read with a problem code and an English reason, and the bytes come back just on
 * success.
 */
#include "common/RegularFile.h"

#include <QFile>
#include <QFileInfo>

bool Is_Regular_File(const QString& path) {
    // QFileInfo follows links and reports a FIFO, a device or a socket as not a file.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString File_Problem_Text(FileProblem problem, qint64 maxBytes) {
    switch (problem) {
        case FileProblem::None:
            return {};
        case FileProblem::Missing:
            return QStringLiteral("it does not exist");
        case FileProblem::NotAFile:
            return QStringLiteral("it is not a file (a folder, FIFO or device)");
        case FileProblem::TooLarge:
            return QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
        case FileProblem::Unreadable:
            return QStringLiteral("it cannot be read");
    }
    return {};
}

RegularFileRead Read_Regular_File(const QString& path, qint64 maxBytes) {
    RegularFileRead result;
    // Clears the bytes, so a failure found after reading hands back no partial content.
    const auto fail = [&](FileProblem problem, const QString& detail = {}) {
        result.problem = problem;
        result.bytes.clear();
        result.reason = File_Problem_Text(problem, maxBytes);
        if (!detail.isEmpty()) result.reason += QStringLiteral(": ") + detail;
        return result;
    };
    const QFileInfo info(path);
    // A missing path is also not a file, so existence is tested first to give the more exact
    // reason.
    if (!info.exists()) return fail(FileProblem::Missing);
    if (!info.isFile()) return fail(FileProblem::NotAFile);
    if (info.size() > maxBytes) return fail(FileProblem::TooLarge);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(FileProblem::Unreadable, file.errorString());
    // One byte beyond the limit tells a file that grew since its size was taken.
    result.bytes = file.read(maxBytes + 1);
    // A failed read can look like an empty or short file; the error state tells them apart.
    if (file.error() != QFileDevice::NoError) {
        return fail(FileProblem::Unreadable, file.errorString());
    }
    // With `maxBytes` 100, up to 101 bytes are asked for: 100 pass, 101 are refused.
    if (result.bytes.size() > maxBytes) return fail(FileProblem::TooLarge);
    return result;
}
