// The replay player in process: landings by seek, step back and a fresh start draw exactly the
// frames that playing straight through draws, across the melt and the camera's pass through the model.
#include <unistd.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/engine.h"
#include "host/replay_player.h"
#include "math/random.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/vid.h"
#include "replay/replay_checksum.h"
#include "replay/replay_run.h"
#include "scene/demo_scene.h"
#include "fresh_scene.h"
#include "scene/scene_snapshot.h"

// melt.vrp's key changes: SPACE 129-501 (R re-arms at 232), 538-733 (R at 588), 768-885; the
// model passes through the camera near frames 133, 600 and 1067.
static const std::string meltReplay = std::string(VORTAN_REPLAYS) + "/melt.vrp";

struct Player : testing::Test {
    ReplayPlayer player;

    void SetUp() override
    {
        std::string error;
        replayRun = ReplayRun{};
        ASSERT_TRUE(readReplayFile(meltReplay, &replayRun.played, &error)) << error;
        replayRun.playing = true;
        ASSERT_EQ(chdir(VORTAN_ASSETS), 0);
        selectPlatform(platformHeadless);
        headlessReset();
        theEngine.~Engine();
        new (&theEngine) Engine();
        ASSERT_TRUE(theEngine.createWindow("Vortan_C", 0, 0, 0, 640, 480, windowProc, nullptr) && theEngine.createDevice(0, 32));
        freshDemoScene();
        loadScene();
        theEngine.replay = &replayRun;
        theEngine.frameLimit = static_cast<std::int64_t>(replayRun.played.checksums.size());
        theEngine.startLoop();
        player.keyframes.states = demoSceneStates();
        theEngine.player = &player;
    }

    void TearDown() override
    {
        theEngine.player = nullptr;
        theEngine.replay = nullptr;
        sysDestroyWindow(theEngine.window);
        theEngine.releaseInput();
        theEngine.release();
    }

    // The checksum of the picture on the screen.
    static std::uint64_t shownChecksum()
    {
        const std::uint32_t* shown = headlessPresentedFrame(theEngine.graphics.device);
        if (shown == nullptr) return 0;
        return pictureChecksum(BackBuffer{const_cast<std::uint32_t*>(shown), 640, 480, 640 * 4, false});
    }

    // The checksum of the frame as drawn: the picture shown without the player's readout.
    std::uint64_t drawnChecksum() const
    {
        if (!player.readoutOnScreen) return shownChecksum();
        return pictureChecksum(BackBuffer{const_cast<std::uint32_t*>(player.shownPicture.data()), 640, 480, 640 * 4, false});
    }

    static std::uint64_t recorded(std::int64_t frame) { return replayRun.played.checksums[static_cast<std::size_t>(frame - 1)]; }

    // Lands on frame by the loop, as a key would ask, and checks what is shown.
    void land(std::int64_t frame)
    {
        player.seek(&theEngine, frame, true);
        theEngine.runPass(runSceneFrame);
        ASSERT_EQ(theEngine.presentedFrames, frame);
        ASSERT_EQ(drawnChecksum(), recorded(frame)) << "frame " << frame;
        ASSERT_EQ(replayRun.differingFrame, 0);
    }

    void playThrough(std::int64_t last)
    {
        while (theEngine.presentedFrames < last) theEngine.drawFrame(runSceneFrame, false);
    }
};

TEST_F(Player, SeeksAndStepsBackShowTheFramesPlayedStraightThrough)
{
    playThrough(1200);
    ASSERT_EQ(replayRun.differingFrame, 0);
    ASSERT_EQ(replayRun.checkedFrames, 1200);
    // The start, the first snapshot, the pass through the model while melting, R re-armed, SPACE
    // let go and held again, keyframes' own frames and their neighbours, the last frame.
    for (std::int64_t frame : {1, 2, 129, 130, 133, 134, 232, 233, 234, 235, 300, 61, 60, 59, 502, 503, 538, 539, 589, 600,
                               601, 734, 735, 768, 886, 887, 1067, 1068, 1199, 1200, 1, 700}) {
        land(frame);
    }
    // Backwards a frame at a time through a snapshot and the melt's start.
    land(240);
    for (std::int64_t frame = 239; frame >= 120; --frame) land(frame);
}

TEST_F(Player, AFreshLandingChecksEveryFrameOnTheWayAndPlayingGoesOnFromIt)
{
    land(1000);
    EXPECT_EQ(replayRun.checkedFrames, 1000);
    EXPECT_EQ(player.furthest, 1000);
    playThrough(1100);
    EXPECT_EQ(shownChecksum(), recorded(1100));
    land(130);
    playThrough(140);
    EXPECT_EQ(shownChecksum(), recorded(140));
    EXPECT_EQ(replayRun.differingFrame, 0);
}

TEST_F(Player, ASmallBudgetThinsTheMeltsKeyframesAndSeeksStayExact)
{
    // Each keyframe of a moving melt holds 1.2 MB of places (and a snapshot 1.2 MB of colours).
    player.keyframes.budget = std::size_t{6} << 20;
    playThrough(1200);
    EXPECT_LE(player.keyframes.bytes(), player.keyframes.budget);
    EXPECT_GT(player.keyframes.heavyStride, 1);
    EXPECT_EQ(player.keyframes.kept.front().frame, 0);
    for (std::int64_t frame : {450, 130, 735, 500, 1200, 889, 589}) land(frame);
}

TEST_F(Player, NoKeyframeAtAllStillLandsByPlayingFromWhereTheRunIs)
{
    // A budget too small for even the first keyframe past the first: every landing goes forward
    // from the first keyframe, and still lands exactly.
    player.keyframes.budget = 1;
    playThrough(300);
    EXPECT_EQ(player.keyframes.kept.size(), 1u);
    land(200);
    land(250);
    land(249);
}

TEST_F(Player, AFrameThatDiffersOnTheWayIsTheOneShown)
{
    replayRun.played.checksums[699] ^= 1;
    player.seek(&theEngine, 900, true);
    theEngine.runPass(runSceneFrame);
    EXPECT_EQ(replayRun.differingFrame, 700);
    EXPECT_EQ(theEngine.presentedFrames, 700);
    EXPECT_EQ(shownChecksum(), recorded(700) ^ 1);
}

TEST_F(Player, ALandingOnTheLastFramePausesThereAndResumingEndsTheRun)
{
    land(1200);
    EXPECT_TRUE(theEngine.paused);
    land(1199);
    theEngine.paused = false;
    theEngine.drawFrame(runSceneFrame);  // playing into the last frame ends the run as always
    EXPECT_TRUE(theEngine.closePosted);
}

// A key pressed in the window, taken by the loop's next passes (which may land on a frame).
static void press(int code, bool shift = false)
{
    headlessSetKey(keyLeftShift, shift);
    sysPostMessage(theEngine.window, messageKeyDown, static_cast<std::uintptr_t>(code), 0);
    theEngine.runPass(runSceneFrame);  // the key
    if (theEngine.player->target != 0) theEngine.runPass(runSceneFrame);  // the landing
    headlessSetKey(keyLeftShift, false);
}

TEST_F(Player, TheKeysLandWhereTheySayAndPauseWhereTheySay)
{
    playThrough(300);
    struct Case {
        int key;
        bool shift;
        std::int64_t frame;
        bool paused;
    };
    const Case cases[] = {
        {keyRight, false, 360, false},  {keyRight, true, 960, false},   {keyLeft, false, 900, false},
        {keyLeft, true, 300, false},    {keyHome, false, 1, false},     {keyLeft, false, 1, false},
        {keyEnd, false, 1200, true},    {keyRight, false, 1200, true},  {key5, false, 600, true},
        {key0, false, 1, true},         {key9, false, 1080, true},      {keyComma, false, 1079, true},
        {keyPeriod, false, 1080, true}, {keyPeriod, false, 1081, true}, {keyP, false, 1081, false},
        {keyComma, false, 1081, true},  {keyComma, false, 1080, true},  {key1, false, 120, true},
    };
    for (const Case& c : cases) {
        press(c.key, c.shift);
        ASSERT_EQ(theEngine.presentedFrames, c.frame) << "key " << c.key << (c.shift ? " with Shift" : "");
        ASSERT_EQ(theEngine.paused, c.paused) << "key " << c.key;
        ASSERT_EQ(replayRun.differingFrame, 0);
    }
    EXPECT_EQ(theEngine.input.keyboard.keyState[keyRight], 0);  // the replay's keys alone reach the demo
}

TEST_F(Player, SpeedKeysDoubleAndHalveThePaceWithinOneEighthToEight)
{
    theEngine.pacer.setRate(60);
    player.baseRate = 60;
    struct Case {
        int key;
        int rate;
        int period;
    };
    const Case cases[] = {{keyRightBracket, 120, 1}, {keyRightBracket, 240, 1}, {keyRightBracket, 480, 1},
                          {keyRightBracket, 480, 1}, {keyBackspace, 60, 1},     {keyLeftBracket, 60, 2},
                          {keyLeftBracket, 60, 4},   {keyLeftBracket, 60, 8},   {keyLeftBracket, 60, 8},
                          {keyEquals, 60, 1}};
    for (const Case& c : cases) {
        press(c.key);
        EXPECT_EQ(theEngine.pacer.rate, c.rate) << "key " << c.key;
        EXPECT_EQ(theEngine.pacer.period, c.period) << "key " << c.key;
    }
    EXPECT_EQ(theEngine.presentedFrames, 0);  // speed changes no frame
}

TEST_F(Player, TheReadoutIsShownOverThePictureNeverInTheDrawnFrame)
{
    playThrough(100);
    EXPECT_EQ(shownChecksum(), recorded(100));  // no key yet: no readout
    press(keyRight);
    ASSERT_EQ(theEngine.presentedFrames, 160);
    EXPECT_NE(shownChecksum(), recorded(160));  // the readout is on the screen...
    EXPECT_EQ(player.readout(&theEngine), "frame 160 of 1200  0:02.66  1x");
    EXPECT_EQ(replayRun.differingFrame, 0);  // ...and the frame checked was the frame drawn
    player.readoutUntil = {};                // two seconds later
    playThrough(161);
    EXPECT_EQ(shownChecksum(), recorded(161));
    press(keyP);
    EXPECT_EQ(player.readout(&theEngine), "frame 161 of 1200  0:02.68  1x  paused");
    EXPECT_NE(shownChecksum(), recorded(161));  // paused: the readout shows
    press(keyP);
    player.readoutUntil = {};
    playThrough(162);
    EXPECT_EQ(shownChecksum(), recorded(162));
    EXPECT_EQ(replayRun.differingFrame, 0);
}
