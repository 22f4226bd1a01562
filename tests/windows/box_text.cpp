// Prints the caption and the texts of the message boxes of other programs on this desktop, one
// line each ("caption: ...", "text: ..."), for the Windows program's test under Wine.
#include <windows.h>

#include <cstdio>
#include <string>

// The text of a window in UTF-8, its newlines written as \n.
static std::string textOf(HWND window)
{
    wchar_t wide[2048];
    int length = GetWindowTextW(window, wide, 2048);
    char narrow[8192];
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, length, narrow, sizeof narrow, nullptr, nullptr);
    std::string text;
    for (int i = 0; i < bytes; ++i) text += narrow[i] == '\n' ? std::string("\\n") : std::string(1, narrow[i]);
    return text;
}

static BOOL CALLBACK printChild(HWND child, LPARAM)
{
    wchar_t className[64];
    GetClassNameW(child, className, 64);
    if (lstrcmpiW(className, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
        std::printf("text: %s\n", textOf(child).c_str());
    }
    return TRUE;
}

static BOOL CALLBACK printBox(HWND window, LPARAM)
{
    wchar_t className[64];
    GetClassNameW(window, className, 64);
    if (lstrcmpW(className, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    std::printf("caption: %s\n", textOf(window).c_str());
    EnumChildWindows(window, printChild, 0);
    return TRUE;
}

int main()
{
    EnumWindows(printBox, 0);
    return 0;
}
