// Debug output on Windows: the debugger's (OutputDebugStringA), which a GUI program started
// from Explorer still has, and standard error for a console or a redirection.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/sys.h"

void sysDebugOutput(const char* text)
{
    if (text == nullptr) return;
    std::string line = text;
    if (line.empty() || line.back() != '\n') line += '\n';
    OutputDebugStringA(line.c_str());
    std::fputs(line.c_str(), stderr);
}
