#include <windows.h>

#include <string>

#include "cli/CliConsole.h"

namespace {

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The console's output for `which` when the program got no handle of its own.
void Take_Console_Output(DWORD which) {
    if (Usable(GetStdHandle(which))) return;
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (Usable(console)) SetStdHandle(which, console);
}

void Write_All(HANDLE handle, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.constData() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr) ||
            written == 0) {
            return;
        }
        done += written;
    }
}

}  // namespace

void Attach_Console() {
    // A window program gets no console: output led into a file or a pipe keeps its handles;
    // otherwise the console of the prompt that started it, when there is one.
    if (Usable(GetStdHandle(STD_OUTPUT_HANDLE)) && Usable(GetStdHandle(STD_ERROR_HANDLE))) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    Take_Console_Output(STD_OUTPUT_HANDLE);
    Take_Console_Output(STD_ERROR_HANDLE);
}

void Write_Console_Line(const QString& text, bool error) {
    const HANDLE handle = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!Usable(handle)) return;
    const QString line = text + QLatin1Char('\n');
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        // A console shows every character: written as UTF-16.
        const std::wstring wide = line.toStdWString();
        DWORD written = 0;
        WriteConsoleW(handle, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    // A file or a pipe gets UTF-8, as the record and the sheets are.
    Write_All(handle, line.toUtf8());
}
