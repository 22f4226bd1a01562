// The demo scene's frame, run in process over a memory back buffer with the demo's assets.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "host/engine.h"
#include "math/random.h"
#include "math/trig.h"
#include "scene/demo_scene.h"
#include "fresh_scene.h"
#include "surface/rasterizer.h"

static std::vector<std::uint32_t> backWords(640 * 480);
static BackBuffer backBuffer{backWords.data(), 640, 480, 640 * 4, false};

// Starts the whole demo again as a fresh process would: state, random sequence, assets.
class SceneFrames : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(VORTAN_ASSETS), 0);
        buildTrigTables();
        theEngine.width = 640;
        theEngine.height = 480;
        theEngine.graphics.backBuffer = &backBuffer;
        theEngine.graphics.width = 640;
        theEngine.graphics.height = 480;
        theEngine.frameSurface.graphics = &theEngine.graphics;
        for (std::uint8_t& key : theEngine.input.keyboard.keyState) key = 0;

        freshDemoScene();
        theScene.load();
    }

    // Clears the buffer as the loop does and runs one frame with the given keys held.
    void frame(std::initializer_list<int> keys = {})
    {
        for (std::uint8_t& key : theEngine.input.keyboard.keyState) key = 0;
        for (int key : keys) theEngine.input.keyboard.keyState[key] = 0x80;
        std::fill(backWords.begin(), backWords.end(), 0xFF000000u);
        runSceneFrame(nullptr);
    }

    // Every record one melt step from where it was, with its colour: 0 to 2 right and 0 to 2 up,
    // about two thirds of them moved along each axis (a step of 0 is one draw in three).
    static void expectOneStepFrom(const std::vector<MeltPixel>& before)
    {
        int movedRight = 0, movedUp = 0;
        for (int i = 0; i < meltPixelCount; ++i) {
            const MeltPixel& was = before[static_cast<std::size_t>(i)];
            const MeltPixel& now = theScene.meltPixels[i];
            ASSERT_TRUE(now.x - was.x >= 0 && now.x - was.x <= 2 && was.y - now.y >= 0 && was.y - now.y <= 2 &&
                        now.colour == was.colour)
                << "record " << i << " went from (" << was.x << ", " << was.y << ") to (" << now.x << ", " << now.y << ")";
            movedRight += now.x != was.x;
            movedUp += now.y != was.y;
        }
        EXPECT_GT(movedRight, meltPixelCount / 2);
        EXPECT_GT(movedUp, meltPixelCount / 2);
    }

    // The largest distance of any melt record from its place in the snapshot, per axis.
    static void meltSpread(int& right, int& up)
    {
        right = 0;
        up = 0;
        for (int i = 0; i < meltColumns * meltRows; ++i) {
            const MeltPixel& record = theScene.meltPixels[i];
            int dx = record.x - i / meltRows;
            int dy = i % meltRows - record.y;
            ASSERT_GE(dx, 0);
            ASSERT_GE(dy, 0);
            right = std::max(right, dx);
            up = std::max(up, dy);
        }
    }
};

TEST_F(SceneFrames, CounterAlphaAndDepthFollowTheirSequences)
{
    for (int k = 1; k <= 470; ++k) {
        float depthShown = theScene.mesh.position.z;
        frame();
        int counterShown = frameCounter == 0 ? 101 : frameCounter;
        ASSERT_EQ(counterShown, (k - 1) % 101 + 1) << "frame " << k;
        ASSERT_EQ(alpha, static_cast<float>(k));
        float expectedDepth = k <= 467 ? 400.0f - 3.0f * static_cast<float>(k - 1) : 400.0f - 3.0f * static_cast<float>(k - 468);
        ASSERT_EQ(depthShown, expectedDepth) << "frame " << k;
    }
}

TEST_F(SceneFrames, UpWinsOverDownAndEachMovesTheCameraOneUnit)
{
    float start = theScene.camera.position.z;
    frame({keyUp, keyDown});
    EXPECT_EQ(theScene.camera.position.z, start + 1.0f);
    frame({keyDown});
    frame({keyDown});
    EXPECT_EQ(theScene.camera.position.z, start - 1.0f);
    frame({keyUp});
    EXPECT_EQ(theScene.camera.position.z, start);
}

TEST_F(SceneFrames, SpaceMeltsOneSnapshotAndRTakesANewOne)
{
    int right = 0, up = 0;
    frame();
    ASSERT_TRUE(captureArmed);

    // The first SPACE frame takes a snapshot without R, then every frame drifts it further.
    frame({keySpace});
    EXPECT_FALSE(captureArmed);
    // Record 481 was taken at (1, 1): at most two columns right of it after one step.
    EXPECT_GE(theScene.meltPixels[481].x, 1);
    EXPECT_LE(theScene.meltPixels[481].x, 1 + 2);
    meltSpread(right, up);
    EXPECT_LE(right, 2);
    EXPECT_LE(up, 2);
    for (int k = 0; k < 9; ++k) frame({keySpace});
    meltSpread(right, up);
    EXPECT_GT(right, 2);
    EXPECT_GT(up, 2);

    // Without SPACE the records stay where they are; with it again they drift on from there.
    std::vector<MeltPixel> kept(theScene.meltPixels, theScene.meltPixels + meltPixelCount);
    for (int k = 0; k < 3; ++k) frame();
    EXPECT_EQ(std::memcmp(kept.data(), theScene.meltPixels, sizeof theScene.meltPixels), 0);
    frame({keySpace});
    expectOneStepFrom(kept);

    // R and SPACE together take a fresh snapshot in every frame: one step from the grid.
    for (int k = 0; k < 3; ++k) {
        frame({keyR, keySpace});
        EXPECT_FALSE(captureArmed);
        meltSpread(right, up);
        EXPECT_LE(right, 2);
        EXPECT_LE(up, 2);
    }

    // R alone arms a snapshot that the next SPACE frame takes.
    frame({keySpace});
    frame({keySpace});
    frame({keyR});
    EXPECT_TRUE(captureArmed);
    frame({keySpace});
    meltSpread(right, up);
    EXPECT_LE(right, 2);
}

TEST_F(SceneFrames, TheSnapshotHoldsTheFrameColumnByColumn)
{
    frame({keySpace});
    // Record x * 480 + y was taken at (x, y): one melt step away at most.
    for (int index : {0, 479, 480, 481, 640 * 480 - 1}) {
        const MeltPixel& record = theScene.meltPixels[index];
        EXPECT_GE(record.x, index / 480);
        EXPECT_LE(record.x, index / 480 + 2);
        EXPECT_LE(record.y, index % 480);
        EXPECT_GE(record.y, index % 480 - 2);
        EXPECT_EQ(record.colour >> 24, 0xFFu);
    }
}
