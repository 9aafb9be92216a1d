#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QString>
#include <optional>

// What a run moved: the payload bytes written to and read from the device (file bytes, not
// frame characters), the SHA-256 of what was written in full and of what was read as the
// run's result (read-backs, the block read or verified), and how long the run took.
class RunTally {
  public:
    void Start();
    // Stops the clock; Seconds() keeps the time until here.
    void Finish();

    // A write that went through whole; `firmware` tells its section.
    void Wrote(const QByteArray& bytes, bool firmware);
    // Bytes of a write that did not go through whole.
    void Wrote_Part(qint64 bytes) { bytesWritten_ += bytes; }
    // Bytes read, counted whether or not they are the run's result (a backup's reads, a read
    // repeated until two agree).
    void Read_Bytes(qint64 bytes) { bytesRead_ += bytes; }
    // What the run read as its result, already counted with Read_Bytes.
    void Read_Result(const QByteArray& bytes);

    qint64 Bytes_Written() const { return bytesWritten_; }
    qint64 Bytes_Read() const { return bytesRead_; }
    double Seconds() const;
    // Lower-case hex; nothing when nothing was written (read) whole.
    std::optional<QString> Sha256_Written() const;
    std::optional<QString> Sha256_Read() const;
    std::optional<QString> Firmware_Sha256() const { return firmwareSha256_; }
    std::optional<QString> Project_Sha256() const { return projectSha256_; }

  private:
    QElapsedTimer clock_;
    qint64 finishedMs_ = -1;
    qint64 bytesWritten_ = 0;
    qint64 bytesRead_ = 0;
    QCryptographicHash written_{QCryptographicHash::Sha256};
    QCryptographicHash read_{QCryptographicHash::Sha256};
    bool anyWritten_ = false;
    bool anyRead_ = false;
    std::optional<QString> firmwareSha256_;
    std::optional<QString> projectSha256_;
};

// "SUMMARY written 61440 bytes, read 61457 bytes, 55.7 s, 8.8 kbit/s effective, exit 0".
QString Summary_Line(qint64 bytesWritten, qint64 bytesRead, double seconds, int exitCode);
