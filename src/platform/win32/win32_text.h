// Text between the program's UTF-8 and the wide characters of Windows' own services.
#pragma once

#include <string>

// The UTF-16 form of UTF-8 text (invalid bytes become U+FFFD).
std::wstring wideOf(const char* text);
// The UTF-8 form of UTF-16 text.
std::string utf8Of(const wchar_t* text);
// The text of a system error code, for messages.
std::string systemErrorText(unsigned long code);
