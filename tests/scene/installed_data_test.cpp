// Starting with no assets in the working directory: the installed data folders, in order, and
// the places named when none has them.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace fs = std::filesystem;

// Members are built in the order they are declared, so scratch must stay above root, and root
// above the three folders made from it.
struct InstalledData : testing::Test {
    ScratchFolder scratch;
    fs::path root = scratch.path;
    fs::path here = root / "here";      // the working directory, without assets unless a test puts them there
    fs::path home = root / "home";      // $XDG_DATA_HOME
    fs::path system = root / "system";  // the one folder of $XDG_DATA_DIRS

    InstalledData()
    {
        // All three folders exist from the start, so each run finds them even when a test copies
        // no assets into them.
        fs::create_directories(here);
        fs::create_directories(home);
        fs::create_directories(system);
    }

    static void copyAssets(const fs::path& folder)
    {
        // create_directories also makes missing parents, such as share in prefix/share/vortan,
        // before the asset tree is copied in whole.
        fs::create_directories(folder);
        fs::copy(VORTAN_ASSETS, folder, fs::copy_options::recursive);
    }

    // Each run starts in here with no display, and XDG_DATA_HOME and XDG_DATA_DIRS name the
    // scratch folders.
    ProgramRun run(const std::string& program, std::vector<std::string> arguments)
    {
        RunSettings settings;
        settings.folder = here.string();
        settings.display = false;
        settings.environment = {"XDG_DATA_HOME=" + home.string(), "XDG_DATA_DIRS=" + system.string()};
        return runProgram(program, arguments, settings);
    }

    // Runs 30 frames and checks that the last is the demo's own frame 30.
    void expectTheDemo(const std::string& program)
    {
        std::string frame = (root / "frame-30.png").string();
        ProgramRun demo = run(program, {"--headless", "--frames", "30", "--save-frame", "30:" + frame});
        ASSERT_EQ(demo.status, 0) << demo.errors;
        EXPECT_EQ(demo.errors, "");
        PngPicture drawn = readPng(frame);
        // The reference is the demo's committed frame 30, so a match shows that a complete,
        // correct asset set was loaded.
        PngPicture golden = readPng(VORTAN_GOLDEN "/frame-30.png");
        ASSERT_EQ(drawn.pixels.size(), 640u * 480u);
        EXPECT_TRUE(drawn.pixels == golden.pixels) << "frame 30 is not the demo's";
    }
};

TEST_F(InstalledData, TheUsersDataHomeBeforeTheSystemsWhenTheWorkingDirectoryHasNone)
{
    copyAssets(home / "vortan");
    fs::create_directories(system / "vortan/img");
    // The symlink makes lsd-1.bmp exist but read as empty, so the demo draws its own frame only if
    // the home folder is taken before the system folder.
    fs::create_symlink("/dev/null", system / "vortan/img/lsd-1.bmp");  // a broken installation, later in the order
    expectTheDemo(VORTAN_PROGRAM);
}

TEST_F(InstalledData, TheWorkingDirectoryComesFirstAndABrokenOneIsReportedAsBefore)
{
    copyAssets(here);
    fs::create_directories(home / "vortan/mesh");
    // A broken file in the data home must not matter once the working directory has the assets.
    fs::create_symlink("/dev/null", home / "vortan/mesh/tank1.plg");
    expectTheDemo(VORTAN_PROGRAM);

    // With lsd-2.bmp gone from the working directory and a full set in the system folder, the
    // expected error shows the working directory is still used and its failure reported.
    fs::remove(here / "img/lsd-2.bmp");
    copyAssets(system / "vortan");
    ProgramRun broken = run(VORTAN_PROGRAM, {"--headless", "--frames", "3"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.errors, "Unhandled Exception!: Error Loading Bitmap: lsd-2.bmp\n");
}

TEST_F(InstalledData, ARelocatedInstallationFindsItsDataBesideItsBinFolder)
{
    // The data is found relative to the copied binary: prefix/bin/vortan looks in
    // prefix/share/vortan.
    fs::path prefix = root / "any/prefix";
    fs::create_directories(prefix / "bin");
    fs::copy_file(VORTAN_PROGRAM, prefix / "bin/vortan");
    copyAssets(prefix / "share/vortan");
    expectTheDemo((prefix / "bin/vortan").string());
}

TEST_F(InstalledData, NoAssetsAnywhereNamesThePlacesThenFailsAsBefore)
{
    // The place the program is expected to list: ../share/vortan beside the real binary,
    // normalised so that a/bin/../share/vortan reads a/share/vortan.
    fs::path installation = (fs::canonical(VORTAN_PROGRAM).parent_path() / "../share/vortan").lexically_normal();
    ProgramRun failed = run(VORTAN_PROGRAM, {"--headless", "--frames", "3"});
    EXPECT_EQ(failed.status, 1);
    // The places are listed in search order: working directory, installation, data home, then each
    // system folder.
    EXPECT_EQ(failed.errors, "Error !: Could not find the demo's assets (img/lsd-1.bmp, img/lsd-2.bmp, mesh/tank1.plg). Looked in:\n"
                             "  " + here.string() + " (the working directory)\n"
                             "  " + installation.string() + "\n"
                             "  " + (home / "vortan").string() + "\n"
                             "  " + (system / "vortan").string() + "\n"
                             "Unhandled Exception!: Error Loading Bitmap: lsd-1.bmp\n");

    copyAssets(home / "vortan");
    // With --data naming a folder without assets, the full set in the data home is not used and no
    // list of places is printed.
    ProgramRun named = run(VORTAN_PROGRAM, {"--headless", "--frames", "3", "--data", here.string()});
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.errors, "Unhandled Exception!: Error Loading Bitmap: lsd-1.bmp\n") << "--data is never searched past";
}

// A box holds 5,000 bytes: a list of folders too long for it ends with how many it leaves out.
TEST_F(InstalledData, AListTooLongForTheBoxSaysHowManyFoldersItLeavesOut)
{
    std::string folders;
    const int count = 200;
    // 200 long paths joined by ':' make a list well past the box's 5,000 bytes.
    for (int i = 0; i < count; ++i) {
        if (i > 0) folders += ':';
        folders += (system / ("folder-" + std::to_string(i))).string();
    }
    RunSettings settings;
    settings.folder = here.string();
    settings.display = false;
    settings.environment = {"XDG_DATA_HOME=" + home.string(), "XDG_DATA_DIRS=" + folders};
    ProgramRun failed = runProgram(VORTAN_PROGRAM, {"--headless", "--frames", "3"}, settings);
    EXPECT_EQ(failed.status, 1);
    std::size_t box = failed.errors.find("\nUnhandled Exception!: ");
    ASSERT_NE(box, std::string::npos) << failed.errors;
    std::string list = failed.errors.substr(0, box);
    EXPECT_LT(list.size(), 4999u) << "the box's text is whole";
    std::size_t listed = 0;
    // Each listed folder is counted once by its "/folder-" text; searching again from at + 1 moves
    // past the match just found.
    for (std::size_t at = list.find("/folder-"); at != std::string::npos; at = list.find("/folder-", at + 1)) ++listed;
    ASSERT_GT(listed, 10u);
    ASSERT_LT(listed, static_cast<std::size_t>(count));
    // The last line counts the rest: with 150 folders listed it reads "  ... and 50 more folders".
    EXPECT_EQ(list.substr(list.rfind('\n') + 1), "  ... and " + std::to_string(count - listed) + " more folders") << list.substr(list.size() - 200);
}
