// Error boxes (placeholder until the host lands).
#include "host/error.h"

#include <cstdarg>
#include <cstdio>

int showError(const char* format, ...)
{
    char text[5000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "Error !: %s\n", text);
    return 0;
}

void Err::show() { std::fprintf(stderr, "Unhandled Exception!: %s\n", message.c_str()); }
