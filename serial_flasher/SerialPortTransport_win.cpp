// The serial port on Windows: the Win32 comm functions, without overlapped I/O. Input that is
// waited for is waited for inside ReadFile, with comm time-outs that end the read at its
// first byte or after the wait's whole time; otherwise the link takes what the driver holds
// at once. No sleeping between looks for input: a Windows sleep lasts at least a timer tick,
// and each look costs the program and Wine's server processor time.
#include <windows.h>
#include <QDeadlineTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "SerialTransport.h"

namespace {

constexpr DWORD kBaudRate = 115200;
constexpr DWORD kDriverQueueBytes = 4096;
constexpr int kFirstWriteTimeoutMs = 1000;  // until a write names its own

// Errors of EscapeCommFunction from a device that has no modem-control lines (a
// pseudo-terminal behind a COM port under Wine, some virtual ports).
bool Has_No_Modem_Lines(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_PARAMETER || error == ERROR_CALL_NOT_IMPLEMENTED;
}

// What the comm functions report once the device has left: a USB serial adapter pulled
// (Windows' drivers answer with any of these), a handle whose device is no more, and
// Wine's answer for a pseudo-terminal whose far end has closed (ERROR_NOT_READY).
constexpr std::array kDeviceGoneErrors{
    DWORD{ERROR_ACCESS_DENIED},     DWORD{ERROR_BAD_COMMAND},    DWORD{ERROR_DEVICE_NOT_CONNECTED},
    DWORD{ERROR_DEVICE_REMOVED},    DWORD{ERROR_DEV_NOT_EXIST},  DWORD{ERROR_FILE_NOT_FOUND},
    DWORD{ERROR_GEN_FAILURE},       DWORD{ERROR_INVALID_HANDLE}, DWORD{ERROR_NOT_READY},
    DWORD{ERROR_OPERATION_ABORTED},
};

// Whole milliseconds left before `deadline`, rounded down so that a wait never outlasts it.
DWORD Whole_Ms_Left(const QDeadlineTimer& deadline) {
    const qint64 nanoseconds = deadline.remainingTimeNSecs();
    return nanoseconds <= 0 ? 0 : static_cast<DWORD>(nanoseconds / 1'000'000);
}

class Win32CommTransport final : public SerialTransport {
  public:
    ~Win32CommTransport() override {
        if (port_ != INVALID_HANDLE_VALUE) CloseHandle(port_);
    }

    bool Open(const QString& device) override {
        port_ = CreateFileW(reinterpret_cast<LPCWSTR>(device.utf16()), GENERIC_READ | GENERIC_WRITE,
                            0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (port_ == INVALID_HANDLE_VALUE) {
            failure_ = Open_Cause(static_cast<int>(GetLastError()), true, true);
            return false;
        }
        failure_ = PortOpenCause::Other;
        SetupComm(port_, kDriverQueueBytes, kDriverQueueBytes);  // a hint; drivers may ignore it
        if (!Set_Line() || !Set_Timeouts(readWaitMs_, kFirstWriteTimeoutMs)) {
            CloseHandle(std::exchange(port_, INVALID_HANDLE_VALUE));
            return false;
        }
        Purge();
        failure_ = PortOpenCause::None;
        return true;
    }

    PortOpenCause Open_Failure() const override { return failure_; }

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
        if (port_ == INVALID_HANDLE_VALUE || gone_ || !Set_Timeouts(readWaitMs_, timeoutMs)) return;
        DWORD written = 0;
        if (!WriteFile(port_, data.constData(), static_cast<DWORD>(data.size()), &written, nullptr))
            Note_Failure();
    }

    bool Wait_For_More(int timeoutMs) override {
        const qint64 before = received_.size();
        const QDeadlineTimer deadline(std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                      Qt::PreciseTimer);
        Pull_Waiting_Bytes();
        while (received_.size() == before && !gone_) {
            const DWORD leftMs = Whole_Ms_Left(deadline);
            if (leftMs == 0) return false;
            if (!Read_First_Byte_Within(leftMs)) break;
        }
        if (received_.size() > before) return true;
        // A port that cannot be read for a passing fault lets the rest of the time pass, so the
        // caller never spins; a device that has gone is reported at once.
        if (const DWORD leftMs = Whole_Ms_Left(deadline); leftMs > 0 && !gone_) Sleep(leftMs);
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

    // A read returns at once with what the driver holds, or else with the first byte that
    // arrives within readMs (the one combination of comm time-outs that does so); a write may
    // take writeMs in all. Both are at least 1 ms: a zero total time-out would mean none at all.
    // The port is told only when they change.
    bool Set_Timeouts(DWORD readMs, int writeMs) {
        readMs = std::max<DWORD>(readMs, 1);
        const DWORD writeTotalMs = static_cast<DWORD>(std::max(writeMs, 1));
        if (timeoutsSet_ && readMs == readWaitMs_ && writeTotalMs == writeTotalMs_) return true;
        COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, readMs, 0, writeTotalMs};
        if (!SetCommTimeouts(port_, &timeouts)) {
            Note_Failure();
            timeoutsSet_ = false;
            return false;
        }
        timeoutsSet_ = true;
        readWaitMs_ = readMs;
        writeTotalMs_ = writeTotalMs;
        return true;
    }

    // Waits in the driver for input, at most waitMs, and appends what came to received_.
    // The read asks for one byte, so that it ends with the first byte on every driver (Wine's
    // waits for the whole time before it returns a longer read); the rest is taken at once.
    // The read time-out is changed (a round trip to the driver) only when it is longer than
    // the wait or much shorter: a shorter one only makes the caller read once more.
    // False when the port could not be read.
    bool Read_First_Byte_Within(DWORD waitMs) {
        if (port_ == INVALID_HANDLE_VALUE) return false;
        if ((readWaitMs_ > waitMs || readWaitMs_ * 2 < waitMs) &&
            !Set_Timeouts(waitMs, static_cast<int>(writeTotalMs_)))
            return false;
        char byte = 0;
        DWORD read = 0;
        if (!ReadFile(port_, &byte, 1, &read, nullptr)) {
            Note_Failure();
            return false;
        }
        if (read == 1) {
            received_.append(byte);
            Pull_Waiting_Bytes();
        }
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
        const DWORD error = GetLastError();
        if (std::find(kDeviceGoneErrors.begin(), kDeviceGoneErrors.end(), error) !=
            kDeviceGoneErrors.end())
            gone_ = true;
    }

    HANDLE port_ = INVALID_HANDLE_VALUE;
    PortOpenCause failure_ = PortOpenCause::Other;
    QByteArray received_;  // taken from the driver, not yet read by the link
    bool gone_ = false;
    bool timeoutsSet_ = false;
    DWORD readWaitMs_ = 10;  // the link's usual wait, so that most waits change nothing
    DWORD writeTotalMs_ = kFirstWriteTimeoutMs;
};

}  // namespace

// A COM port is opened exclusively: access denied means that another program holds it.
PortOpenCause Open_Cause(int systemError, bool, bool) {
    switch (static_cast<DWORD>(systemError)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DEV_NOT_EXIST:
            return PortOpenCause::NoSuchPort;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return PortOpenCause::InUse;
        default:
            return PortOpenCause::Other;
    }
}

std::unique_ptr<SerialTransport> Make_Serial_Port_Transport() {
    return std::make_unique<Win32CommTransport>();
}
