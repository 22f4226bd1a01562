// Where an installed program finds its files, on Windows: the folder of the executable, where the
// zip and the installer keep the assets; Windows has no shared data folders for it.
#include <windows.h>

#include "platform/install_paths.h"
#include "platform/win32/win32_text.h"

const char dataBesideExecutable[] = "";
const char dataSearchHelp[] =
    "Without --data the assets come from the working directory or, when it has none, from\n"
    "the folder of vortan.exe.\n";

std::string sysExecutablePath()
{
    wchar_t path[32768];
    DWORD length = GetModuleFileNameW(nullptr, path, 32768);
    if (length == 0 || length == 32768) return "";
    return utf8Of(path);
}

std::vector<std::string> sysDataHomes() { return {}; }
