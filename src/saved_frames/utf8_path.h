// File-system paths to and from the program's UTF-8 text, the same on every home (on Windows
// the standard library's narrow strings are in the system's code page, not UTF-8).
#pragma once

#include <filesystem>
#include <string>

inline std::filesystem::path pathOfText(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string textOfPath(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
