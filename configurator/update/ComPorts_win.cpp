// clang-format off
#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

#include <QHash>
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

QString Device_Property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text), sizeof text - 2,
                                           nullptr) ||
        type != REG_SZ) {
        return QString();
    }
    return QString::fromWCharArray(text);
}

QString Port_Name_Of(HDEVINFO set, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return QString();
    wchar_t name[64] = {};
    DWORD size = sizeof name - 2;
    DWORD type = 0;
    const LONG read =
        RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? QString::fromWCharArray(name) : QString();
}

// The serial number of a USB device is the last part of its instance path
// (USB\VID_0403&PID_6001\A50285BI), unless Windows made that part up (it holds '&').
QString Serial_Number_Of(HDEVINFO set, SP_DEVINFO_DATA& device) {
    wchar_t id[512] = {};
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id, 511, nullptr)) return QString();
    const QString path = QString::fromWCharArray(id);
    const QString last = path.section(QLatin1Char('\\'), -1);
    return last.contains(QLatin1Char('&')) ? QString() : last;
}

// What the system's device list says of each port, by its name COMn.
QHash<QString, PortInfo> Known_Ports() {
    QHash<QString, PortInfo> known;
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return known;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        const QString name = Port_Name_Of(set, device);
        if (name.isEmpty()) continue;
        const QString enumerator = Device_Property(set, device, SPDRP_ENUMERATOR_NAME);
        PortInfo info;
        info.description = Device_Property(set, device, SPDRP_DEVICEDESC);
        info.manufacturer = Device_Property(set, device, SPDRP_MFG);
        // USB serial adapters sit under USB or their maker's own USB bus (FTDIBUS).
        info.usb = enumerator.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 ||
                   enumerator.compare(QLatin1String("FTDIBUS"), Qt::CaseInsensitive) == 0;
        if (info.usb) info.serialNumber = Serial_Number_Of(set, device);
        known.insert(name.toUpper(), info);
    }
    SetupDiDestroyDeviceInfoList(set);
    return known;
}

}  // namespace

PortList Get_Com_Ports() {
    const QHash<QString, PortInfo> known = Known_Ports();
    PortList ports;
    for (int n = 1; n <= kHighestComPort; ++n) {
        if (!Com_Port_Present(n)) continue;
        PortInfo port = known.value(QStringLiteral("COM") + QString::number(n));
        port.entry = QString::number(n);
        ports.append(port);
    }
    return ports;
}

QString Port_Entry_Text(const QString& entry) { return QStringLiteral("COM") + entry; }

bool Port_Choice_Accepts_Typed_Path() { return false; }
