// The program's own texts in a box when it was started without a console (a shortcut,
// Explorer) and its output leads nowhere, where they would otherwise be lost.
#include <windows.h>

#include "platform/sys.h"
#include "platform/win32/win32_text.h"

// A standard handle that leads somewhere: a file, a pipe or a console.
static bool leadsSomewhere(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool sysTextBox(const char* text, bool error)
{
    if (GetConsoleWindow() != nullptr || leadsSomewhere(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE)) return false;
    MessageBoxW(nullptr, wideOf(text).c_str(), L"Vortan", MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
    return true;
}
