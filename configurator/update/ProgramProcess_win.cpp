#include <windows.h>

#include <QDir>
#include <string>

#include "update/ProgramProcess.h"

namespace {

HANDLE As_Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool Handle_Running(HANDLE process) {
    DWORD exitCode = 0;
    return GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
}

}  // namespace

StartedProgram::~StartedProgram() {
    // Closing the handle leaves the program running.
    if (handle_) CloseHandle(As_Handle(handle_));
}

bool StartedProgram::Start(const QString& program, const ProgramArguments& arguments, bool hidden,
                           QString* error, ChildOutput) {
    // The program's own path in quotes, then the command-line text exactly as built.
    const QString nativeProgram = QDir::toNativeSeparators(program);
    QString line = QLatin1Char('"') + nativeProgram + QLatin1Char('"');
    if (!arguments.commandLine.isEmpty()) line += QLatin1Char(' ') + arguments.commandLine;
    std::wstring commandLine = line.toStdWString();  // CreateProcessW may write into it

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = WORD(hidden ? SW_HIDE : SW_SHOWNORMAL);
    PROCESS_INFORMATION started{};
    const std::wstring application = nativeProgram.toStdWString();
    // The configurator is a window program without a console; a console program it starts
    // (SerialFlasher) shows its own window and gets no console window beside it.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &started)) {
        if (error) *error = qt_error_string(int(GetLastError()));
        return false;
    }
    CloseHandle(started.hThread);
    handle_ = reinterpret_cast<std::intptr_t>(started.hProcess);
    pid_ = qint64(started.dwProcessId);
    return true;
}

bool StartedProgram::Running() const { return handle_ && Handle_Running(As_Handle(handle_)); }

std::optional<int> StartedProgram::Exit_Code() const {
    DWORD exitCode = 0;
    if (!handle_ || !GetExitCodeProcess(As_Handle(handle_), &exitCode) || exitCode == STILL_ACTIVE)
        return std::nullopt;
    return int(exitCode);
}

bool Process_Running(qint64 pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process) return false;
    const bool running = Handle_Running(process);
    CloseHandle(process);
    return running;
}
