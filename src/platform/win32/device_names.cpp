// Recognising the names that Windows keeps for devices.
#include "platform/win32/device_names.h"

#include <cctype>
#include <cstring>
#include <string>

static std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The last part of the path (after a drive letter), up to its first dot or colon, without trailing spaces or dots.
static std::string stemOf(const char* path)
{
    const char* last = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '/' || *at == '\\') last = at + 1;
    }
    if (last == path && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') last += 2;  // C:NUL
    std::string stem(last, std::strcspn(last, ".:"));
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
    return upper(stem);
}

bool isDeviceName(const char* path)
{
    if (path == nullptr) return false;
    if ((path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') && path[2] == '.' &&
        (path[3] == '\\' || path[3] == '/')) {
        return true;
    }
    std::string stem = stemOf(path);
    static const char* const names[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* name : names) {
        if (stem == name) return true;
    }
    bool numbered = stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0);
    return numbered && stem[3] >= '1' && stem[3] <= '9';
}
