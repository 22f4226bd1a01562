// Finding the folder of the demo's assets: the working directory, then the installed data folders.
#include "run/data_folder.h"

#include "saved_frames/utf8_path.h"
#include "platform/install_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> installedDataFolders(const std::string& executable, const std::vector<std::string>& dataHomes)
{
    std::vector<fs::path> candidates;
    if (!executable.empty()) {
        fs::path folder = pathOfText(executable).parent_path();
        // When dataBesideExecutable is empty the executable's folder is used as it is, because
        // appending an empty path would only add a trailing separator.
        candidates.push_back(dataBesideExecutable[0] != '\0' ? folder / dataBesideExecutable : folder);
    }
    for (const std::string& home : dataHomes) candidates.push_back(pathOfText(home) / "vortan");
    std::vector<std::string> folders;
    for (const fs::path& candidate : candidates) {
        std::string folder = textOfPath(candidate.lexically_normal());
        // lexically_normal keeps a trailing separator, so it is dropped here and equal folders
        // then compare equal in the check below. Requiring a size above 1 leaves a bare root "/"
        // whole.
        if (folder.size() > 1 && folder.back() == fs::path::preferred_separator) folder.pop_back();
        // A duplicate keeps its first place, so the executable's data folder still comes before
        // the data homes.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    return folders;
}

bool holdsAssets(const std::string& folder, const std::vector<std::string>& assets)
{
    for (const std::string& asset : assets) {
        std::error_code failure;
        fs::file_type type = fs::symlink_status(pathOfText(folder) / pathOfText(asset), failure).type();
        // symlink_status does not follow links, so a broken link counts as present. An entry whose
        // status cannot be read gives none and is passed over like a missing one. An empty asset
        // list holds nothing.
        if (type != fs::file_type::none && type != fs::file_type::not_found) return true;
    }
    return false;
}

DataSearch findDataFolder(const std::vector<std::string>& assets, const std::vector<std::string>& installed)
{
    DataSearch search;
    std::error_code failure;
    std::string here = textOfPath(fs::current_path(failure));
    search.places.push_back(failure ? "." : here);
    if (holdsAssets(".", assets)) {
        search.found = search.places.back();
        return search;
    }
    for (const std::string& folder : installed) {
        search.places.push_back(folder);
        if (holdsAssets(folder, assets)) {
            search.found = folder;
            return search;
        }
    }
    return search;
}
