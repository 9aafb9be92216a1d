/*
 * Writes the traffic as text, one line per event. received(), sent() and silent() build the text
 * and pass it to line(), which adds the time and does nothing when no file is open.
 */
#include "FrameLog.h"

#include <QDateTime>

namespace bootsim {

bool FrameLog::open(const QString& path, QString* error) {
    file_.setFileName(path);
    // Truncate drops the log of an earlier run.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, file_.errorString());
        return false;
    }
    return true;
}

QString FrameLog::printable(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        // A plain char may be signed; as unsigned, 0xFF compares as 255 and is shown as \xff.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += QLatin1String("\\r");
        } else if (c == '\n') {
            // The backslash is doubled below so that a CR, shown as \r, differs from a received
            // backslash followed by r, shown as \\r.
            text += QLatin1String("\\n");
        } else if (c == '\\') {
            text += QLatin1String("\\\\");
        } else if (u < 0x20 || u >= 0x7F) {
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        } else {
            text += QLatin1Char(c);
        }
    }
    return text;
}

bool FrameLog::received(int frameNumber, const QByteArray& frame) {
    // The number is filled in first, so a "%1" among the received bytes is not taken for a
    // placeholder.
    return line(QStringLiteral("RX #%1 %2").arg(frameNumber).arg(printable(frame)));
}

bool FrameLog::sent(int frameNumber, const QByteArray& reply, const QString& fault) {
    QString text = QStringLiteral("TX #%1 %2").arg(frameNumber).arg(printable(reply));
    if (!fault.isEmpty()) text += QStringLiteral(" [%1]").arg(fault);
    return line(text);
}

bool FrameLog::silent(int frameNumber, const QString& fault) {
    return line(QStringLiteral("-- #%1 no reply [%2]").arg(frameNumber).arg(fault));
}

bool FrameLog::line(const QString& text) {
    // Success without a file lets callers log without asking whether a log was wanted.
    if (!file_.isOpen()) return true;
    const QByteArray entry = (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) +
                              QLatin1Char(' ') + text + QLatin1Char('\n'))
                                 .toUtf8();
    return file_.write(entry) == entry.size() && file_.flush();
}

}  // namespace bootsim
