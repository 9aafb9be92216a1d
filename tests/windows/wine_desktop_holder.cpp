// Keeps Wine's desktop open while the Windows tests run. Wine closes a prefix's desktop a few
// seconds after its last program has left it; a program that starts while the desktop process
// is closing can wait in its event loop for ever (seen with Wine 8.0 when several programs start
// at once). Holding one program on the desktop for the whole run keeps it from closing.
// Prints "ready" once it is on the desktop, then waits until it is ended.
#include <windows.h>

#include <cstdio>

int main() {
    // A message-only window puts this thread on the desktop without showing anything.
    const HWND window = CreateWindowExW(0, L"STATIC", L"desktop holder", 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "cannot make a window (error %lu)\n", GetLastError());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}
