// The search for the assets' folder: the installed folders in order, and what counts as holding assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run/data_folder.h"
#include "program_run.h"

namespace fs = std::filesystem;

TEST(InstalledDataFolders, TheInstallationOfTheExecutableFirstThenEachDataHomeOnce)
{
    const struct {
        const char* executable;
        std::vector<std::string> homes;
        std::vector<std::string> folders;
    } cases[] = {
        {"/usr/bin/vortan", {"/root/.local/share", "/usr/local/share/", "/usr/share/"},
         {"/usr/share/vortan", "/root/.local/share/vortan", "/usr/local/share/vortan"}},
        {"/opt/v/bin/vortan", {"/usr/share"}, {"/opt/v/share/vortan", "/usr/share/vortan"}},
        {"/home/u/prefix/bin/../bin/./vortan", {}, {"/home/u/prefix/share/vortan"}},
        {"/vortan", {"/a//b/"}, {"/share/vortan", "/a/b/vortan"}},
        {"", {"/usr/share", "/usr/share/"}, {"/usr/share/vortan"}},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(installedDataFolders(test.executable, test.homes), test.folders) << test.executable;
    }
}

// Each test gets its own scratch folder to build folders in.
struct DataFolders : testing::Test {
    ScratchFolder scratch;
    fs::path root = scratch.path;
    fs::path startedIn = fs::current_path();
    const std::vector<std::string> assets = {"img/a.bmp", "mesh/m.plg"};

    // Some tests change the working directory, so it is put back when each test ends.
    ~DataFolders() override { fs::current_path(startedIn); }

    // Creates the folder and, when an asset is named, that file with any folders above it.
    fs::path folder(const std::string& name, const std::string& asset = "")
    {
        fs::path path = root / name;
        fs::create_directories(path);
        if (!asset.empty()) {
            fs::create_directories((path / asset).parent_path());
            std::ofstream(path / asset) << "x";
        }
        return path;
    }
};

TEST_F(DataFolders, AnyAssetMakesAFolderOneEvenABrokenLinkButNotEmptySubfolders)
{
    EXPECT_FALSE(holdsAssets(folder("none").string(), assets));
    fs::create_directories(root / "folders/img");
    fs::create_directories(root / "folders/mesh");
    EXPECT_FALSE(holdsAssets((root / "folders").string(), assets)) << "img/ and mesh/ alone";
    EXPECT_TRUE(holdsAssets(folder("model", "mesh/m.plg").string(), assets));
    fs::create_directories(root / "link/img");
    // The link points at a path that is never created, so it is broken.
    fs::create_symlink(root / "nowhere", root / "link/img/a.bmp");
    EXPECT_TRUE(holdsAssets((root / "link").string(), assets)) << "a broken asset is the load's to report";
    EXPECT_FALSE(holdsAssets((root / "absent").string(), assets));
}

TEST_F(DataFolders, TheWorkingDirectoryComesFirstThenTheFirstInstalledFolderWithAssets)
{
    std::string user = folder("user", "img/a.bmp").string();
    std::string system = folder("system", "img/a.bmp").string();
    std::string empty = folder("empty").string();

    fs::current_path(folder("here", "mesh/m.plg"));
    DataSearch search = findDataFolder(assets, {user, system});
    EXPECT_EQ(search.found, (root / "here").string());
    // The working directory holds an asset, so it is found first, and it is the only place
    // searched.
    EXPECT_EQ(search.places, std::vector<std::string>{(root / "here").string()});

    fs::current_path(folder("elsewhere"));
    search = findDataFolder(assets, {empty, system, user});
    EXPECT_EQ(search.found, system);
    // The places list each folder searched, in order, up to and including the one found, so user
    // is never looked at.
    EXPECT_EQ(search.places, (std::vector<std::string>{(root / "elsewhere").string(), empty, system}));

    search = findDataFolder(assets, {empty});
    // When no folder holds an asset, found is empty and the places list every folder searched.
    EXPECT_EQ(search.found, "");
    EXPECT_EQ(search.places, (std::vector<std::string>{(root / "elsewhere").string(), empty}));
}
