// Where an installed program finds its files, on Linux: /proc/self/exe and the XDG data folders.
#include "platform/install_paths.h"

#include <unistd.h>

#include <cstdlib>

const char dataBesideExecutable[] = "../share/vortan";
const char dataSearchHelp[] =
    "Without --data the assets come from the working directory or, when it has none, from\n"
    "../share/vortan beside the program, then from vortan/ in the XDG data folders.\n";

std::string sysExecutablePath()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path) || path[0] != '/') return "";
    return std::string(path, static_cast<std::size_t>(length));
}

// The variable's value, or fallback when it is unset, empty or (absolute set) not absolute.
static std::string variableOr(const char* name, const std::string& fallback, bool absolute)
{
    const char* value = std::getenv(name);
    bool valid = value != nullptr && value[0] != '\0' && (!absolute || value[0] == '/');
    return valid ? value : fallback;
}

// $XDG_DATA_HOME (~/.local/share when it is unset or not valid), then each folder of
// $XDG_DATA_DIRS (by default /usr/local/share and /usr/share). Relative paths are not valid in
// either and are left out.
std::vector<std::string> sysDataHomes()
{
    std::string home = variableOr("HOME", "", true);
    std::string list = variableOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share", true);
    list.push_back(':');
    list.append(variableOr("XDG_DATA_DIRS", "/usr/local/share/:/usr/share/", false));
    std::vector<std::string> folders;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string folder = list.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}
