// The loop's pause keys and the smoothed view on the headless platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine_fixture.h"
#include "platform/png_file.h"
#include "replay/replay_run.h"
#include "safety/flash_view.h"
#include "safety/luminance.h"

using EnginePause = HeadlessEngine;

static void noFrame(void*) {}

static std::uint8_t pauseKeysSeen = 0;
static void notePauseKeys(void*)
{
    pauseKeysSeen |= theEngine.input.keyboard.keyState[keyP] | theEngine.input.keyboard.keyState[keyPause];
}

// Takes the posted message, then runs passes; returns the frames drawn by those passes.
static std::int64_t framesAfter(int passes)
{
    std::int64_t before = theEngine.presentedFrames;
    for (int pass = 0; pass < passes; ++pass) theEngine.runPass(noFrame);
    return theEngine.presentedFrames - before;
}

TEST_F(EnginePause, PAndPausePauseAndResumeAndAPausedLoopWaits)
{
    for (int key : {keyP, keyPause}) {
        SetUp();
        ASSERT_TRUE(start());
        theEngine.startLoop();
        ASSERT_TRUE(runUntilFrame(noFrame));
        sysPostMessage(theEngine.window, messageKeyDown, static_cast<std::uintptr_t>(key), 0);
        int waits = headlessWaitCount();
        EXPECT_EQ(framesAfter(4), 0) << key;
        EXPECT_TRUE(theEngine.paused);
        EXPECT_EQ(headlessWaitCount(), waits + 3) << "a paused loop waits for its messages";
        sysPostMessage(theEngine.window, messageKeyDown, static_cast<std::uintptr_t>(key), 1);  // held: repeats
        sysPostMessage(theEngine.window, messageKeyUp, static_cast<std::uintptr_t>(key), 0);
        EXPECT_EQ(framesAfter(4), 0) << "a repeat or a release does not resume";
        sysPostMessage(theEngine.window, messageKeyDown, static_cast<std::uintptr_t>(key), 0);
        EXPECT_EQ(framesAfter(3), 2) << "pressed again, it resumes";
        TearDown();
    }
}

TEST_F(EnginePause, WhereTheHomePausesItselfTheKeysAreTheDemos)
{
    ASSERT_TRUE(start());
    theEngine.pauseKeys = false;
    theEngine.startLoop();
    sysPostMessage(theEngine.window, messageKeyDown, keyP, 0);
    EXPECT_EQ(framesAfter(3), 2);
    EXPECT_FALSE(theEngine.paused);
}

TEST_F(EnginePause, ThePauseKeysNeverReachTheFrames)
{
    // Where they are not the loop's (the page pauses itself), they are keys like any other.
    for (bool loopKeys : {true, false}) {
        SetUp();
        ASSERT_TRUE(start());
        theEngine.pauseKeys = loopKeys;
        headlessSetKey(keyP, true);
        theEngine.input.keyboard.holds = {{keyPause, 1, 2}};
        theEngine.frameLimit = 2;
        pauseKeysSeen = 0;
        ASSERT_EQ(theEngine.run(notePauseKeys), 0);
        EXPECT_EQ(pauseKeysSeen, loopKeys ? 0 : 0x80) << loopKeys;
        TearDown();
    }
}

// A played run whose replay holds P and Pause (taken into memory as they stand, past the file
// reader that drops them), with P held on the keyboard too, recorded: the recording holds the
// demo's keys and neither pause key, and no frame sees them.
TEST_F(EnginePause, ThePauseKeysOfAPlayedRunStayOutOfItsRecording)
{
    ReplayRun run;
    run.playing = true;
    run.recording = true;
    run.played.changes = {{1, keyP, true}, {1, keySpace, true}, {2, keyPause, true}, {2, keyP, false}, {3, keySpace, false}};
    ASSERT_TRUE(start());
    headlessSetKey(keyP, true);
    theEngine.replay = &run;
    theEngine.frameLimit = 3;
    pauseKeysSeen = 0;
    ASSERT_EQ(theEngine.run(notePauseKeys), 0);
    theEngine.replay = nullptr;
    EXPECT_EQ(pauseKeysSeen, 0);
    ASSERT_EQ(run.recorded.changes.size(), 2u) << replayText(run.recorded);
    for (const ReplayKeyChange& change : run.recorded.changes) EXPECT_EQ(change.code, keySpace) << replayText(run.recorded);
}

// Frame 1 black, then white.
static void blackThenWhite(void*)
{
    BackBuffer& buffer = *theEngine.graphics.backBuffer;
    if (theEngine.presentedFrames == 0) return;  // cleared to black
    for (int y = 0; y < buffer.height; ++y) std::fill_n(buffer.words + y * (buffer.pitch / 4), buffer.width, 0xFFFFFFFFu);
}

TEST_F(EnginePause, TheViewChangesWhatIsShownNotTheSavedFrames)
{
    std::string path = std::filesystem::temp_directory_path().string() + "/vortan-view-test-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(start());
    FlashView view;
    view.share = 0.25f;
    theEngine.flashView = &view;
    theEngine.savedFrames = {{2, path, false}};
    theEngine.frameLimit = 2;
    ASSERT_EQ(theEngine.run(blackThenWhite), 0);
    theEngine.flashView = nullptr;

    std::uint32_t level = byteOfLinear(0.0625f);  // a quarter of a quarter: two stages
    const std::uint32_t* shown = headlessPresentedFrame(theEngine.graphics.device);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[640 * 479 + 639], 0xFF000000u | level << 16 | level << 8 | level) << "a sixteenth of the way to white";
    std::vector<std::uint32_t> saved;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(readPng(path.c_str(), &saved, &width, &height, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(saved[640 * 479 + 639], 0xFFFFFFFFu) << "the frame as drawn";
}

// The pause's sign is over the picture shown, never in a drawn frame: the frame before it and
// the frame after it are saved as drawn, and the first frame after it is shown without it.
TEST_F(EnginePause, APausedWindowShowsASignOverThePictureAndNoFrameHoldsIt)
{
    std::string path = std::filesystem::temp_directory_path().string() + "/vortan-sign-test-" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(start());
    theEngine.savedFrames = {{2, path, false}};
    theEngine.startLoop();
    ASSERT_TRUE(runUntilFrame(blackThenWhite));
    const std::uint32_t* shown = headlessPresentedFrame(theEngine.graphics.device);
    ASSERT_NE(shown, nullptr);
    const int centre = 640 * 240 + 320;
    const int corner = 640 * (240 - 8) + 320 - pausedSignWidth / 2 + 2;  // inside the box, left of the words
    EXPECT_EQ(shown[centre], 0xFF000000u) << "frame 1, black";
    sysPostMessage(theEngine.window, messageKeyDown, keyP, 0);
    EXPECT_EQ(framesAfter(2), 0);
    ASSERT_TRUE(theEngine.paused);
    shown = headlessPresentedFrame(theEngine.graphics.device);
    EXPECT_EQ(shown[corner], pausedSignBackground);
    int lit = 0;  // the words' pixels, white or blended towards it
    for (int x = 320 - pausedSignWidth / 2; x < 320 + pausedSignWidth / 2; ++x) lit += (shown[640 * 240 + x] & 0xFF) > 0x80;
    EXPECT_GT(lit, 5) << "the words cross the box's middle row";
    EXPECT_EQ(shown[0], 0xFF000000u) << "the picture around it stays";
    EXPECT_EQ(theEngine.presentedFrames, 1) << "the sign is no frame";

    sysPostMessage(theEngine.window, messageKeyDown, keyP, 0);
    for (int pass = 0; pass < 2; ++pass) theEngine.runPass(blackThenWhite);
    EXPECT_EQ(theEngine.presentedFrames, 2);
    shown = headlessPresentedFrame(theEngine.graphics.device);
    EXPECT_EQ(shown[corner], 0xFFFFFFFFu) << "frame 2, white, without the sign";
    std::vector<std::uint32_t> saved;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(readPng(path.c_str(), &saved, &width, &height, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(saved[corner], 0xFFFFFFFFu);
}
