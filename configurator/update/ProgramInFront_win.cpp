#include <windows.h>

#include <vector>

#include "update/ProgramInFront.h"

namespace {

struct ProgramWindows {
    DWORD pid = 0;
    std::vector<HWND> windows;
};

BOOL CALLBACK Collect_Window(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<ProgramWindows*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == found->pid && IsWindowVisible(window)) found->windows.push_back(window);
    return TRUE;
}

}  // namespace

// The window just clicked belongs to the configurator, which is therefore the foreground
// program and may give the foreground to another program's window.
void Hand_Front_To_Program(qint64 pid) {
    ProgramWindows found;
    found.pid = DWORD(pid);
    EnumWindows(Collect_Window, reinterpret_cast<LPARAM>(&found));
    if (found.windows.empty()) return;
    Lower_Own_Windows();
    // EnumWindows goes from the top down: the program's front window comes first.
    SetForegroundWindow(found.windows.front());
}
