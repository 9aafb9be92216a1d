#include <windows.h>

#include "update/ProgramProcess.h"

void Set_Program_Arguments(QProcess& process, const ProgramArguments& arguments, bool hidden) {
    // The command line reaches the program exactly as built.
    process.setNativeArguments(arguments.commandLine);
    process.setCreateProcessArgumentsModifier([hidden](QProcess::CreateProcessArguments* create) {
        create->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        create->startupInfo->wShowWindow = WORD(hidden ? SW_HIDE : SW_SHOWNORMAL);
    });
}

bool Process_Running(qint64 pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process) return false;
    DWORD exitCode = 0;
    const bool read = GetExitCodeProcess(process, &exitCode);
    CloseHandle(process);
    return read && exitCode == STILL_ACTIVE;
}
