#include "RunTally.h"

namespace {

QString Hex_Of(const QCryptographicHash& hash) {
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

void RunTally::Start() {
    clock_.start();
    finishedMs_ = -1;
}

void RunTally::Finish() {
    if (clock_.isValid() && finishedMs_ < 0) finishedMs_ = clock_.elapsed();
}

double RunTally::Seconds() const {
    if (!clock_.isValid()) return 0;
    return static_cast<double>(finishedMs_ >= 0 ? finishedMs_ : clock_.elapsed()) / 1000.0;
}

void RunTally::Wrote(const QByteArray& bytes, bool firmware) {
    bytesWritten_ += bytes.size();
    written_.addData(bytes);
    anyWritten_ = true;
    const QString hex =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    (firmware ? firmwareSha256_ : projectSha256_) = hex;
}

void RunTally::Read_Result(const QByteArray& bytes) {
    read_.addData(bytes);
    anyRead_ = true;
}

std::optional<QString> RunTally::Sha256_Written() const {
    if (!anyWritten_) return std::nullopt;
    return Hex_Of(written_);
}

std::optional<QString> RunTally::Sha256_Read() const {
    if (!anyRead_) return std::nullopt;
    return Hex_Of(read_);
}

QString Summary_Line(qint64 bytesWritten, qint64 bytesRead, double seconds, int exitCode) {
    const double kbits =
        seconds > 0 ? static_cast<double>(bytesWritten + bytesRead) * 8.0 / seconds / 1000.0 : 0;
    return QStringLiteral(
               "SUMMARY written %1 bytes, read %2 bytes, %3 s, %4 kbit/s effective, "
               "exit %5")
        .arg(bytesWritten)
        .arg(bytesRead)
        .arg(seconds, 0, 'f', 1)
        .arg(kbits, 0, 'f', 1)
        .arg(exitCode);
}
