// Start-up with missing or broken assets: one box with its own message, status 1, no frame.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"

namespace fs = std::filesystem;

struct BrokenAssets {
    const char* name;
    const char* file;      // the asset to take away or spoil, relative to the data folder
    const char* contents;  // null: the file is removed; otherwise it is replaced by these bytes
    const char* message;
};

static void PrintTo(const BrokenAssets& broken, std::ostream* out) { *out << broken.name; }

static const BrokenAssets brokenAssetCases[] = {
    {"NoFirstPicture", "img/lsd-1.bmp", nullptr, "Error Loading Bitmap: lsd-1.bmp"},
    {"NoSecondPicture", "img/lsd-2.bmp", nullptr, "Error Loading Bitmap: lsd-2.bmp"},
    {"NoModel", "mesh/tank1.plg", nullptr, "Error Loading Object Mesh!"},
    {"FirstPictureNotABmp", "img/lsd-1.bmp", "PK\3\4 not a picture", "Error Loading Bitmap: lsd-1.bmp"},
    {"SecondPictureCutShort", "img/lsd-2.bmp", "BM", "Error Loading Bitmap: lsd-2.bmp"},
    {"ModelEndsInsideItsVertices", "mesh/tank1.plg", "tank 8 2\n0 0 0\n1 0 0\n", "Error Loading Object Mesh!"},
    {"ModelIndexOutOfRange", "mesh/tank1.plg", "tri 3 1\n0 0 0\n1 0 0\n0 1 0\n1 3 0 1 7\n", "Error Loading Object Mesh!"},
};

class BrokenStart : public testing::TestWithParam<BrokenAssets> {};

TEST_P(BrokenStart, ShowsItsMessageAndEndsWithStatusOneBeforeAnyFrame)
{
    const BrokenAssets& broken = GetParam();
    ScratchFolder data;
    fs::copy(VORTAN_ASSETS, data.path, fs::copy_options::recursive);
    fs::path spoiled = fs::path(data.path) / broken.file;
    if (broken.contents == nullptr) {
        fs::remove(spoiled);
    } else {
        std::ofstream(spoiled, std::ios::binary | std::ios::trunc) << broken.contents;
    }

    std::string frame = data.path + "/frame-1.png";
    ProgramResult run = runProgram({"--headless", "--data", data.path, "--frames", "3", "--save-frame", "1:" + frame});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errorOutput.find("Unhandled Exception!"), std::string::npos) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find(broken.message), std::string::npos) << run.errorOutput;
    EXPECT_FALSE(fs::exists(frame)) << "a frame was drawn";
}

INSTANTIATE_TEST_SUITE_P(Assets, BrokenStart, testing::ValuesIn(brokenAssetCases),
                         [](const testing::TestParamInfo<BrokenAssets>& info) { return std::string(info.param.name); });

TEST(Start, WithItsOwnAssetsRunsAndEndsWithStatusZero)
{
    ProgramResult run = runProgram({"--headless", "--data", VORTAN_ASSETS, "--frames", "5"});
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, "");
}
