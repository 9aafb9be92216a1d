// A stand-in updater for the Windows tests of starting and awaiting a program. Copied under
// any name, it writes the command line it received (UTF-8) to "<its path>.command", then
// sleeps as many milliseconds as "<its path>.ms" says (none when that file is missing) and
// ends with the code "<its path>.exit" says (0 when that file is missing).
#include <windows.h>

#include <fstream>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}

}  // namespace

int main() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::string self = Utf8(std::wstring(path, length));
    std::ofstream(self + ".command", std::ios::binary) << Utf8(GetCommandLineW());
    unsigned long sleepMs = 0;
    if (std::ifstream pause(self + ".ms"); pause >> sleepMs) Sleep(sleepMs);
    int exitCode = 0;
    if (std::ifstream code(self + ".exit"); code >> exitCode) return exitCode;
    return 0;
}
