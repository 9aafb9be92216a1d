/*
 * Drives one QSerialPort through synchronous calls: Bytes_Waiting and Read_All first pull the
 * driver's bytes into the port's buffer, while Wait_For_More blocks until that buffer grows. Open
 * has to come first; on a closed port the reads find nothing, Write does nothing and a wait just
 * uses up its time. Gone lets a caller tell a lost device from a silent one.
 */
#include "SerialPortTransport.h"

#include <QDeadlineTimer>
#include <QThread>

#include "PortLines.h"

namespace {
constexpr qint32 kBaudRate = 115200;
}

std::unique_ptr<SerialTransport> Make_Serial_Port_Transport() {
    return std::make_unique<SerialPortTransport>();
}

bool SerialPortTransport::Open(const QString& device) {
    port_.setPortName(device);
    port_.setBaudRate(kBaudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    return port_.open(QIODevice::ReadWrite);
}

bool SerialPortTransport::Raise_Dtr() { return Raise_Port_Dtr(port_); }

bool SerialPortTransport::Lower_Rts() { return Lower_Port_Rts(port_); }

void SerialPortTransport::Purge() {
    if (port_.isOpen()) port_.clear(QSerialPort::AllDirections);
}

void SerialPortTransport::Pull_Waiting_Bytes() {
    // A zero wait moves whatever the driver holds into the port's buffer without blocking.
    if (port_.isOpen()) port_.waitForReadyRead(0);
}

qint64 SerialPortTransport::Bytes_Waiting() {
    Pull_Waiting_Bytes();
    return port_.bytesAvailable();
}

QByteArray SerialPortTransport::Read_All() {
    Pull_Waiting_Bytes();
    return port_.readAll();
}

// Nothing reports a time-out: bytes that have not left by then stay in the port's buffer and can
// still go out during a later wait, unless Purge drops them.
void SerialPortTransport::Write(const QByteArray& data, int timeoutMs) {
    if (!port_.isOpen()) return;
    port_.write(data);
    port_.waitForBytesWritten(timeoutMs);
}

bool SerialPortTransport::Wait_For_More(int timeoutMs) {
    // Counts the buffer without a pull, so bytes the driver holds already count as new and end the
    // wait at once.
    const qint64 before = port_.bytesAvailable();
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        const int remaining = static_cast<int>(deadline.remainingTime());
        if (!port_.isOpen() || !port_.waitForReadyRead(remaining)) {
            // Time-out, or a port that cannot be read: let the rest of the time pass
            // rather than return early and make the caller spin.
            if (!deadline.hasExpired())
                QThread::msleep(static_cast<unsigned long>(deadline.remainingTime()));
            break;
        }
        if (port_.bytesAvailable() > before) return true;
    }
    return port_.bytesAvailable() > before;
}

// error() tells only what an earlier call on the port ran into, so Port_Hung_Up is asked as well.
bool SerialPortTransport::Gone() {
    return port_.error() == QSerialPort::ResourceError || Port_Hung_Up(port_);
}
