// Where an installed program finds its files, on Windows: the executable's own path; Windows
// has no shared data folders for it (the zip keeps the assets beside vortan.exe).
#include <windows.h>

#include "platform/install_paths.h"
#include "platform/win32/win32_text.h"

std::string sysExecutablePath()
{
    wchar_t path[32768];
    DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    if (length == 0 || length == 32768) return "";
    return utf8Of(path);
}

std::vector<std::string> sysDataHomes() { return {}; }
