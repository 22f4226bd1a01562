// Debug output where the system has no debugger channel of its own: standard error.
#include <cstdio>
#include <cstring>

#include "platform/sys.h"

void sysDebugOutput(const char* text)
{
    if (text == nullptr) return;
    std::fputs(text, stderr);
    std::size_t length = std::strlen(text);
    if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stderr);
}
