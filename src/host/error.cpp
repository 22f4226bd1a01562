// Error boxes: formatted failures shown to the user.
#include "host/error.h"

#include <cstdarg>
#include <cstdio>

#include "platform/sys.h"

int showError(const char* format, ...)
{
    char text[5000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);  // longer text is cut, never overrun
    va_end(args);
    return sysErrorBox("Error !", text);
}

void Err::show() { sysErrorBox("Unhandled Exception!\n", message.c_str()); }
