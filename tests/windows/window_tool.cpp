// Does one thing to the demo's window "Vortan_C" from outside, as the system or a user would,
// for the Windows program's test under Wine:
//   window_tool client      prints the client area's size ("640x480")
//   window_tool minimize    minimises it (the system menu's Minimize)
//   window_tool restore     restores it
//   window_tool dpi N       tells it that its monitor's DPI is now N (WM_DPICHANGED, with the
//                           window's rectangle scaled as the system would suggest)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    HWND window = FindWindowW(L"Vortan_C", nullptr);
    if (window == nullptr || argc < 2) {
        std::fprintf(stderr, "window_tool: %s\n", window == nullptr ? "no window Vortan_C" : "usage: window_tool COMMAND");
        return 1;
    }
    if (std::strcmp(argv[1], "client") == 0) {
        RECT client;
        GetClientRect(window, &client);
        std::printf("%ldx%ld\n", client.right, client.bottom);
    } else if (std::strcmp(argv[1], "minimize") == 0) {
        SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (std::strcmp(argv[1], "restore") == 0) {
        SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (std::strcmp(argv[1], "dpi") == 0 && argc == 3) {
        int dpi = std::atoi(argv[2]);
        RECT outer;
        GetWindowRect(window, &outer);
        RECT suggested{outer.left, outer.top, outer.left + (outer.right - outer.left) * dpi / 96,
                       outer.top + (outer.bottom - outer.top) * dpi / 96};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    } else {
        std::fprintf(stderr, "window_tool: unknown command %s\n", argv[1]);
        return 1;
    }
    return 0;
}
