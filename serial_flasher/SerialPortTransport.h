#pragma once

#include <QSerialPort>

#include "SerialTransport.h"

// The transport on a QSerialPort. The port is created with the object, so the object must be
// created on the thread that uses it. Reads never block: waiting bytes are pulled from the
// driver on demand.
class SerialPortTransport final : public SerialTransport {
  public:
    bool Open(const QString& device) override;
    bool Raise_Dtr() override;
    bool Lower_Rts() override;
    void Purge() override;
    qint64 Bytes_Waiting() override;
    QByteArray Read_All() override;
    void Write(const QByteArray& data, int timeoutMs) override;
    bool Wait_For_More(int timeoutMs) override;
    bool Gone() override;

  private:
    void Pull_Waiting_Bytes();

    QSerialPort port_;
};
