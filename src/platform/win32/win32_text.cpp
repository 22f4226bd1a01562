// UTF-8 and UTF-16 through MultiByteToWideChar and WideCharToMultiByte.
#include "platform/win32/win32_text.h"

#include <windows.h>

// The length passed as -1 makes the count include the terminating null, so the buffer has room for
// it and pop_back then drops it: "ab" gives length 3, the buffer is filled with "ab" and the null,
// and "ab" is returned.
std::wstring wideOf(const char* text)
{
    if (text == nullptr || *text == '\0') return {};
    int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    // When the conversion fails, the result is an empty string, the same as for empty input.
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.pop_back();  // the terminator
    return wide;
}

std::string utf8Of(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0') return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.pop_back();
    return narrow;
}

std::string systemErrorText(unsigned long code)
{
    wchar_t* message = nullptr;
    DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and writes its address
    // into message, which is why &message is cast; LocalFree releases it.
    DWORD length = FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? utf8Of(message) : "error " + std::to_string(code);
    LocalFree(message);
    // "The system cannot find the file specified.\r\n" ends as "...specified", so the text can sit
    // inside the caller's sentence.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    return text;
}
