// The serial port on Windows: the Win32 comm functions, polled. Reads return at once with
// what the driver holds (no overlapped I/O, no comm-event waits), which is how the link
// already works: it looks for input every few milliseconds.
#include <windows.h>
#include <QDeadlineTimer>
#include <algorithm>
#include <utility>

#include "SerialTransport.h"

namespace {

constexpr DWORD kBaudRate = 115200;
constexpr DWORD kDriverQueueBytes = 4096;
constexpr DWORD kIdlePollMs = 1;            // pause between two looks for input while waiting
constexpr int kFirstWriteTimeoutMs = 1000;  // until a write names its own

// Errors of EscapeCommFunction from a device that has no modem-control lines (a
// pseudo-terminal behind a COM port under Wine, some virtual ports).
bool Has_No_Modem_Lines(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_PARAMETER || error == ERROR_CALL_NOT_IMPLEMENTED;
}

class Win32CommTransport final : public SerialTransport {
  public:
    ~Win32CommTransport() override {
        if (port_ != INVALID_HANDLE_VALUE) CloseHandle(port_);
    }

    bool Open(const QString& device) override {
        port_ = CreateFileW(reinterpret_cast<LPCWSTR>(device.utf16()), GENERIC_READ | GENERIC_WRITE,
                            0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (port_ == INVALID_HANDLE_VALUE) return false;
        SetupComm(port_, kDriverQueueBytes, kDriverQueueBytes);  // a hint; drivers may ignore it
        if (!Set_Line() || !Set_Write_Timeout(kFirstWriteTimeoutMs)) {
            CloseHandle(std::exchange(port_, INVALID_HANDLE_VALUE));
            return false;
        }
        Purge();
        return true;
    }

    bool Raise_Dtr() override { return Change_Line(SETDTR); }

    bool Lower_Rts() override { return Change_Line(CLRRTS); }

    void Purge() override {
        received_.clear();
        if (port_ != INVALID_HANDLE_VALUE)
            PurgeComm(port_, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    }

    qint64 Bytes_Waiting() override {
        Pull_Waiting_Bytes();
        return received_.size();
    }

    QByteArray Read_All() override {
        Pull_Waiting_Bytes();
        return std::exchange(received_, {});
    }

    void Write(const QByteArray& data, int timeoutMs) override {
        if (port_ == INVALID_HANDLE_VALUE || !Set_Write_Timeout(timeoutMs)) return;
        DWORD written = 0;
        if (!WriteFile(port_, data.constData(), static_cast<DWORD>(data.size()), &written, nullptr))
            Note_Failure();
    }

    bool Wait_For_More(int timeoutMs) override {
        const qint64 before = received_.size();
        QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
        for (;;) {
            Pull_Waiting_Bytes();
            if (received_.size() > before) return true;
            if (deadline.hasExpired() || gone_) break;
            Sleep(kIdlePollMs);
        }
        // A port that cannot be read lets the rest of the time pass, so the caller never spins.
        if (!deadline.hasExpired()) Sleep(static_cast<DWORD>(deadline.remainingTime()));
        return false;
    }

    bool Gone() override { return gone_; }

  private:
    // 115200 baud, 8 data bits, no parity, 1 stop bit, no flow control; DTR and RTS on, as a
    // POSIX driver leaves them after opening (the link sets them as it needs next).
    bool Set_Line() {
        DCB line{};
        line.DCBlength = sizeof(line);
        if (!GetCommState(port_, &line)) return false;
        line.BaudRate = kBaudRate;
        line.ByteSize = 8;
        line.Parity = NOPARITY;
        line.StopBits = ONESTOPBIT;
        line.fBinary = TRUE;
        line.fParity = FALSE;
        line.fOutxCtsFlow = FALSE;
        line.fOutxDsrFlow = FALSE;
        line.fDtrControl = DTR_CONTROL_ENABLE;
        line.fDsrSensitivity = FALSE;
        line.fOutX = FALSE;
        line.fInX = FALSE;
        line.fErrorChar = FALSE;
        line.fNull = FALSE;
        line.fRtsControl = RTS_CONTROL_ENABLE;
        line.fAbortOnError = FALSE;
        return SetCommState(port_, &line) != 0;
    }

    // Reads return at once with what has arrived; a write may take timeoutMs in all (at least
    // 1 ms: a zero total time-out would mean none at all).
    bool Set_Write_Timeout(int timeoutMs) {
        const DWORD writeMs = static_cast<DWORD>(std::max(timeoutMs, 1));
        if (writeTimeoutSet_ && writeMs == writeTimeoutMs_) return true;
        COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, writeMs};
        if (!SetCommTimeouts(port_, &timeouts)) return false;
        writeTimeoutSet_ = true;
        writeTimeoutMs_ = writeMs;
        return true;
    }

    bool Change_Line(DWORD function) {
        if (port_ == INVALID_HANDLE_VALUE) return false;
        return EscapeCommFunction(port_, function) || Has_No_Modem_Lines(GetLastError());
    }

    // Moves what the driver holds into received_. A port whose state cannot be read any more
    // (a USB adapter pulled) is gone.
    void Pull_Waiting_Bytes() {
        if (port_ == INVALID_HANDLE_VALUE || gone_) return;
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(port_, &errors, &status)) {
            Note_Failure();
            return;
        }
        if (status.cbInQue == 0) return;
        const qsizetype start = received_.size();
        received_.resize(start + static_cast<qsizetype>(status.cbInQue));
        DWORD read = 0;
        if (!ReadFile(port_, received_.data() + start, status.cbInQue, &read, nullptr)) {
            Note_Failure();
            read = 0;
        }
        received_.resize(start + static_cast<qsizetype>(read));
    }

    // Errors that mean the device has left; anything else is a passing fault of one call.
    void Note_Failure() {
        switch (GetLastError()) {
            case ERROR_ACCESS_DENIED:
            case ERROR_BAD_COMMAND:
            case ERROR_DEVICE_REMOVED:
            case ERROR_DEV_NOT_EXIST:
            case ERROR_FILE_NOT_FOUND:
            case ERROR_GEN_FAILURE:
            case ERROR_INVALID_HANDLE:
            case ERROR_OPERATION_ABORTED:
                gone_ = true;
                break;
            default:
                break;
        }
    }

    HANDLE port_ = INVALID_HANDLE_VALUE;
    QByteArray received_;  // taken from the driver, not yet read by the link
    bool gone_ = false;
    bool writeTimeoutSet_ = false;
    DWORD writeTimeoutMs_ = 0;
};

}  // namespace

std::unique_ptr<SerialTransport> Make_Serial_Port_Transport() {
    return std::make_unique<Win32CommTransport>();
}
