// Finding the folder of the demo's assets when the working directory has none.
#pragma once

#include <string>
#include <vector>

// The folders an installed program's assets may be in, in the order they are tried: the data
// folder of the installation the executable belongs to (dataBesideExecutable: ../share/vortan
// beside its bin/ on Linux, its own folder on Windows), then vortan/ in each data home. Each folder once, in normal form; a folder that cannot be known
// (an empty executable path) is left out.
std::vector<std::string> installedDataFolders(const std::string& executable, const std::vector<std::string>& dataHomes);

// True when the folder has at least one of the asset files (relative paths), whatever state
// it is in: a broken asset is reported by its load rather than passed over for another folder.
bool holdsAssets(const std::string& folder, const std::vector<std::string>& assets);

// What a search for the data folder found.
struct DataSearch {
    std::string found;                // the first folder that holds assets; empty when none does
    std::vector<std::string> places;  // every folder looked in, in order
};

// Looks in the working directory first, then in the installed data folders.
DataSearch findDataFolder(const std::vector<std::string>& assets, const std::vector<std::string>& installed);
