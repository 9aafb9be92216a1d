#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "PortOpenFailure.h"

// What the boot-loader link needs of a serial port. The line settings are fixed: 115200 baud,
// 8 data bits, no parity, 1 stop bit, no flow control. An object is created, used and
// destroyed on one thread (the link's worker).
class SerialTransport {
  public:
    virtual ~SerialTransport() = default;

    // Opens the device with the fixed line settings; false when it cannot be opened or set up.
    virtual bool Open(const QString& device) = 0;
    // Why the last Open failed; None after one that succeeded.
    virtual PortOpenCause Open_Failure() const { return PortOpenCause::Other; }
    // Raises DTR; a device without modem-control lines counts as success.
    virtual bool Raise_Dtr() = 0;
    // Lowers RTS; a device without modem-control lines counts as success.
    virtual bool Lower_Rts() = 0;
    // Discards received bytes and bytes not yet sent.
    virtual void Purge() = 0;
    // Number of received bytes waiting to be read.
    virtual qint64 Bytes_Waiting() = 0;
    // Takes every received byte that is waiting.
    virtual QByteArray Read_All() = 0;
    // Writes the bytes, waiting at most `timeoutMs` for them to leave.
    virtual void Write(const QByteArray& data, int timeoutMs) = 0;
    // Waits until more bytes are waiting than when called, at most `timeoutMs`;
    // true when more arrived, false after the whole time passed without any.
    virtual bool Wait_For_More(int timeoutMs) = 0;
    // True once the port has reported that its device is no longer there (a USB adapter
    // pulled, the far end of a pseudo-terminal closed).
    virtual bool Gone() = 0;
};

using TransportFactory = std::function<std::unique_ptr<SerialTransport>()>;

// The cause of a failed open from what the system said: `systemError` is the platform's code
// (QSerialPort::SerialPortError on POSIX systems, the Win32 error on Windows); `exists` and
// `permitted` tell whether the device file exists and whether the user may read and write it
// (POSIX systems only).
PortOpenCause Open_Cause(int systemError, bool exists, bool permitted);

// The transport on the machine's serial ports.
std::unique_ptr<SerialTransport> Make_Serial_Port_Transport();
