#include <windows.h>

#include <string>

#include "update/ComPorts.h"

namespace {

constexpr int kHighestComPort = 256;  // Windows NT-family systems

// A port exists when its device opens, or when another program holds it open.
bool Com_Port_Present(int number) {
    const std::wstring device = L"\\\\.\\COM" + std::to_wstring(number);
    HANDLE handle = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return true;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace

QStringList Get_Com_Ports() {
    QStringList numbers;
    for (int n = 1; n <= kHighestComPort; ++n) {
        if (Com_Port_Present(n)) numbers << QString::number(n);
    }
    return numbers;
}

QString Port_Entry_Text(const QString& entry) { return QStringLiteral("COM") + entry; }

bool Port_Choice_Accepts_Typed_Path() { return false; }
