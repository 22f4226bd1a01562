// The loop's pause keys and the smoothed view on the headless platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine_fixture.h"
#include "platform/png_file.h"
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
    FlashView view(0.25f);
    theEngine.flashView = &view;
    theEngine.savedFrames = {{2, path, false}};
    theEngine.frameLimit = 2;
    ASSERT_EQ(theEngine.run(blackThenWhite), 0);
    theEngine.flashView = nullptr;

    std::uint32_t level = byteOfLinear(0.25f);
    const std::uint32_t* shown = headlessPresentedFrame(theEngine.graphics.device);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[640 * 479 + 639], 0xFF000000u | level << 16 | level << 8 | level) << "a quarter of the way to white";
    std::vector<std::uint32_t> saved;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(readPng(path.c_str(), &saved, &width, &height, &error)) << error;
    std::remove(path.c_str());
    EXPECT_EQ(saved[640 * 479 + 639], 0xFFFFFFFFu) << "the frame as drawn";
}
