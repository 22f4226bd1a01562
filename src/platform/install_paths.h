// Where an installed program finds its files: its own executable and the desktop's data folders.
#pragma once

#include <string>
#include <vector>

// The absolute path of the running program's executable file; empty when it cannot be known.
std::string sysExecutablePath();
// The folders that hold installed programs' data, the user's before the system's, most
// preferred first; each program has a folder of its own name in them.
std::vector<std::string> sysDataHomes();
// Where an installation keeps the program's data, relative to the executable's folder: its
// ../share/vortan on Linux; on Windows the executable's own folder (an empty path), where the
// zip and the installer put the assets.
extern const char dataBesideExecutable[];
// The sentences of --help that say where the assets are looked for without --data.
extern const char dataSearchHelp[];
