// Whole frames of the demo, run headless with its own assets, against committed references.
//
// A change that alters a frame must update the references on purpose: run this test with
// VORTAN_UPDATE_GOLDEN=1 in the environment, look at the new pictures, and say why they
// changed in the commit message.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace fs = std::filesystem;

struct GoldenFrame {
    int frame;
    const char* why;
};

static void PrintTo(const GoldenFrame& golden, std::ostream* out) { *out << "frame " << golden.frame; }

// The keys of the run: SPACE alone from frame 200 (the first snapshot needs no R), then
// R and SPACE together from 300 to 320, which takes a new snapshot every frame.
static const std::vector<std::string> heldKeys = {
    "--hold", "SPACE@200-230", "--hold", "R@300-320", "--hold", "SPACE@300-320",
};

static const GoldenFrame goldenFrames[] = {
    {1, "the first frame: alpha 1, the model at depth 400"},
    {30, "early: the background has begun to saturate and cycle"},
    {134, "the model passes through the camera's plane"},
    {150, "the model behind the camera, projected through the centre"},
    {230, "thirty-one melt steps of the first snapshot"},
    {320, "R and SPACE held: a fresh snapshot and one step every frame"},
    {468, "the model jumps back to depth 400"},
};

class GoldenFrames : public testing::TestWithParam<GoldenFrame> {
protected:
    static void SetUpTestSuite()
    {
        scratch = new ScratchFolder;
        std::vector<std::string> arguments = {"--headless", "--data", VORTAN_ASSETS, "--frames", "470"};
        arguments.insert(arguments.end(), heldKeys.begin(), heldKeys.end());
        for (const GoldenFrame& golden : goldenFrames) {
            arguments.push_back("--save-frame");
            arguments.push_back(std::to_string(golden.frame) + ":" + framePath(scratch->path, golden.frame));
        }
        run = new ProgramResult(runProgram(arguments));
    }

    static void TearDownTestSuite()
    {
        delete run;
        delete scratch;
    }

    static std::string framePath(const std::string& folder, int frame)
    {
        return folder + "/frame-" + std::to_string(frame) + ".png";
    }

    static ScratchFolder* scratch;
    static ProgramResult* run;
};

ScratchFolder* GoldenFrames::scratch = nullptr;
ProgramResult* GoldenFrames::run = nullptr;

TEST_P(GoldenFrames, MatchesTheReferencePixelForPixel)
{
    const GoldenFrame& golden = GetParam();
    ASSERT_EQ(run->exitStatus, 0) << run->errorOutput;

    std::string actualPath = framePath(scratch->path, golden.frame);
    std::string referencePath = framePath(VORTAN_GOLDEN, golden.frame);
    if (std::getenv("VORTAN_UPDATE_GOLDEN") != nullptr) {
        fs::copy_file(actualPath, referencePath, fs::copy_options::overwrite_existing);
    }

    PngPicture actual = readPng(actualPath);
    PngPicture reference = readPng(referencePath);
    ASSERT_EQ(actual.width, 640) << "frame " << golden.frame << " was not written";
    ASSERT_EQ(actual.height, 480);
    ASSERT_EQ(reference.width, 640) << "no reference " << referencePath;
    ASSERT_EQ(reference.height, 480);

    int differing = 0;
    int firstX = -1, firstY = -1;
    for (int i = 0; i < 640 * 480; ++i) {
        if (actual.pixels[i] == reference.pixels[i]) continue;
        if (differing++ == 0) firstX = i % 640, firstY = i / 640;
    }
    if (differing != 0) {
        fs::path kept = fs::path(VORTAN_GOLDEN_ACTUAL) / fs::path(actualPath).filename();
        fs::create_directories(kept.parent_path());
        fs::copy_file(actualPath, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << "frame " << golden.frame << " (" << golden.why << "): " << differing
                      << " pixels differ, the first at (" << firstX << ", " << firstY << "); the frame drawn is kept in "
                      << kept.string();
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, GoldenFrames, testing::ValuesIn(goldenFrames),
                         [](const testing::TestParamInfo<GoldenFrame>& info) {
                             return "Frame" + std::to_string(info.param.frame);
                         });
